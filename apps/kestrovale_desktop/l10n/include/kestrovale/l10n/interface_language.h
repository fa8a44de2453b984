#pragma once

#include "kestrovale/engine/preference_store.h"
#include "kestrovale/l10n/desk_locale.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kestrovale {

/// The user's choice of the interface language, a language code; absent
/// while the system's preferred locales are followed.
inline constexpr QStringView deskLocaleOverrideKey = u"desk.locale";

/// The language code the interface speaks, for services that need it
/// without a window: the user's choice when one is stored (in its current
/// code: "iw" is "he"), else the catalog's locale resolved from the system's
/// preferred locales.
QString deskInterfaceLanguage(const PreferenceStore &preferences,
                              const QList<l10n::DeskLocale> &systemPreferred);

} // namespace kestrovale
