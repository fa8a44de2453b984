#include "kestrovale/l10n/format_relative_long.h"

#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace kestrovale {

namespace {

// The date as the locale writes the skeleton "yMMMd" (English: Dec 17, 2026).
// The day is the local one as Qt sees it; ICU only writes it, at noon UTC,
// so that its own idea of the time zone plays no part.
QString mediumDate(const QString &localeName, const QDateTime &time)
{
    const QDate day = time.toLocalTime().date();
    const icu::Locale locale(localeName.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return QLocale(localeName).toString(day, QLocale::ShortFormat);
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"yMMMd"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QLocale(localeName).toString(day, QLocale::ShortFormat);
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    icu::UnicodeString written;
    format.format(UDate(QDateTime(day, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), written);
    return QString(reinterpret_cast<const QChar *>(written.getBuffer()), written.length());
}

} // namespace

QString formatRelativeLong(const l10n::AppLocalizations &catalog, const QDateTime &time, const QDateTime &now)
{
    // Cut toward zero: 59.9 seconds is 59 seconds, a future time is negative.
    const qint64 seconds = (now.toMSecsSinceEpoch() - time.toMSecsSinceEpoch()) / 1000;
    if (seconds < 45)
        return catalog.relJustNow();
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return catalog.relMinutesAgo(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return catalog.relHoursAgo(hours);
    const qint64 days = hours / 24;
    if (days == 1)
        return catalog.relYesterday();
    if (days < 30)
        return catalog.relDaysAgo(days);
    return mediumDate(catalog.localeName(), time);
}

QString formatRelativeLong(const QWidget *context, const QDateTime &time, const WallClock &wallClock)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(wallClock.currentUtc().millisecondsSinceEpoch());
    return formatRelativeLong(l10n::l10n(context), time, now);
}

} // namespace kestrovale
