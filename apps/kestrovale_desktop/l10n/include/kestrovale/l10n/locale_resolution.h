#pragma once

#include "kestrovale/l10n/desk_locale.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace kestrovale::l10n {

/// The supported locale a window speaks, given the system's preferred locales in
/// order (none counts as empty). Per preferred locale, its canonical language
/// ("nb" and "nn" read as "no") picks the supported locale with that language and
/// the same country (retired country codes replaced), else the first with that
/// language. Without a match: "en" when supported, else the first supported
/// locale; "en" as well when nothing is supported. Cannot fail.
DeskLocale resolveDeskLocale(const QList<DeskLocale> &preferred, const QList<DeskLocale> &supported);

/// The language a secondary window was started with: its "locale=" item, when
/// present and not empty, as a locale of that language code alone.
std::optional<DeskLocale> startArgumentLocale(const QStringList &keyValueItems);

/// The locale a window loads: the user's chosen language when there is one,
/// otherwise the system's preferred locales, each resolved against `supported`
/// (an unsupported choice resolves like any preferred locale that matches nothing).
DeskLocale resolveWindowLocale(const std::optional<DeskLocale> &chosen,
                               const QList<DeskLocale> &systemPreferred, const QList<DeskLocale> &supported);

/// The system's preferred locales, read from the UI languages of the system locale.
QList<DeskLocale> systemPreferredLocales();

} // namespace kestrovale::l10n
