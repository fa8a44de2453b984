#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/date_time.h"
#include "kestrovale/session/session_media_messages.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace kestrovale {

// The texts a media item is shown with. A locale name is the screen's
// current one as Qt names it ("de", "en_US"; "de-DE" reads the same). The
// clock says which year is the current one, so a date of this year leaves
// its year out.

/// The moment a recorder wrote into a file name: a stem (the name without
/// its last extension) that is exactly "2024-03-05_14-07-09", optionally
/// followed by "-" and one to three digits, in ASCII digits. Read as a
/// local time; a day beyond the month's last carries into the next month
/// ("2024-02-30" is 1 March). None for any other name or a field out of
/// range (month 13, hour 24, minute or second 60).
std::optional<DateTime> captureTimeOf(QStringView fileName);

/// The item's capture time as `mediaDate` words it, else the stem of its
/// name ("holiday.clip.mp4" gives "holiday.clip"; ".hidden" stays whole).
QString mediaTitle(const SessionMediaItem &item, const QString &localeName, const WallClock &clock);

/// The local date and time of `at` in the locale's own order: the month's
/// short name and the day (and the year, unless it is the clock's current
/// local year), ", ", and the time of day in the locale's hours ("Mar 5,
/// 3:04 PM" in en_US, "5. März, 15:04" in de). A locale name ICU cannot
/// read gives the text of Qt's default locale.
QString mediaDate(const DateTime &at, const QString &localeName, const WallClock &clock);

/// A duration as "m:ss" below an hour and "h:mm:ss" from one on; the
/// fraction of a second is dropped and a negative duration shows "0:00".
QString mediaClock(std::chrono::microseconds duration);

/// A size in B, KB, MB or GB (units of 1024, "." as the decimal point):
/// "1023 B", "2 KB", "5.5 MB", "100 MB", "1.00 GB". A negative size, which
/// only a faulty peer sends, shows "0 B".
QString mediaSize(qint64 bytes);

/// The item's detail line: its creation date (when its name carries no
/// capture time and it has a creation time after the epoch), then its
/// size, joined by " · ".
QString mediaDetails(const SessionMediaItem &item, const QString &localeName, const WallClock &clock);

} // namespace kestrovale
