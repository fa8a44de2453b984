#pragma once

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

/// The badge of `source`, its label from the catalog of the window `context`
/// belongs to (a widget outside any window with a catalog stops the program,
/// as `l10n` does).
SourceBadge sourceMeta(const QWidget *context, ScriptSource source);
SourceBadge sourceMeta(const l10n::AppLocalizations &localizations, ScriptSource source);

/// Only the label of `source`'s badge.
QString sourceLabel(const QWidget *context, ScriptSource source);
QString sourceLabel(const l10n::AppLocalizations &localizations, ScriptSource source);

} // namespace kestrovale
