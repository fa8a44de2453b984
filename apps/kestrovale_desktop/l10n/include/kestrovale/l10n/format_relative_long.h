#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace kestrovale {

/// How long ago a time was, in the catalog's language: "just now" under 45
/// seconds (and for a time in the future), then minutes, hours, "yesterday"
/// for one whole day, days up to 29, and beyond that the date in the
/// catalog's locale (month abbreviation, day and year). Units are cut
/// toward zero.
QString formatRelativeLong(const l10n::AppLocalizations &catalog, const QDateTime &time,
                           const QDateTime &now);

/// The same in the language of the window the widget belongs to, as of
/// the wall clock's time.
QString formatRelativeLong(const QWidget *context, const QDateTime &time, const WallClock &wallClock);

} // namespace kestrovale
