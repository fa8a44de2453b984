#pragma once

#include "kestrovale/design/colors/brightness.h"
#include "kestrovale/domain/script_parts.h"

#include <QRgb>
#include <QString>

class QWidget;

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// How a script's source is marked on cards and rails: its colour, the name of
/// its desk icon and its label in the window's language.
struct SourceBadge {
    QRgb color = 0;
    QString icon;
    QString label;

    friend bool operator==(const SourceBadge &, const SourceBadge &) = default;
};

/// The badge of `source` in the palette and with the label of the window
/// `context` belongs to (a widget outside any window with a palette and a
/// catalog stops the program, as `desk` and `l10n` do). Every badge stands out
/// at 3:1 from the page and the cards of its palette.
SourceBadge sourceMeta(const QWidget *context, ScriptSource source);
SourceBadge sourceMeta(const l10n::AppLocalizations &localizations, Brightness brightness,
                       ScriptSource source);

/// Only the label of `source`'s badge.
QString sourceLabel(const QWidget *context, ScriptSource source);
QString sourceLabel(const l10n::AppLocalizations &localizations, ScriptSource source);

} // namespace kestrovale
