#include "kestrovale/media_pool/media_names.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

std::optional<icu::Locale> icuLocaleOf(const QString &localeName)
{
    if (localeName.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    QByteArray tag = localeName.toUtf8();
    tag.replace('_', '-');
    icu::Locale locale = icu::Locale::forLanguageTag(tag.constData(), status);
    if (U_FAILURE(status) || locale.isBogus() || locale.getLanguage()[0] == '\0')
        return std::nullopt;
    // A well-formed name of a language ICU has no data for would quietly
    // take ICU's own default ("en_US_POSIX"); that counts as a failure.
    UErrorCode dataStatus = U_ZERO_ERROR;
    UResourceBundle *const data = ures_open(nullptr, locale.getName(), &dataStatus);
    ures_close(data);
    if (U_FAILURE(dataStatus) || dataStatus == U_USING_DEFAULT_WARNING)
        return std::nullopt;
    return locale;
}

/// `wallMs` formatted with the locale's best pattern for `skeleton`.
std::optional<QString> formatSkeleton(const icu::Locale &locale, icu::DateTimePatternGenerator &generator,
                                      const char16_t *skeleton, UDate wallMs)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = generator.getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The wall time is handed over as if it were UTC, so the local zone is
    // the one DateTime reads (TZ as it is now), not the zone ICU read once.
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format(wallMs, out, status);
    if (U_FAILURE(status) || out.isEmpty())
        return std::nullopt;
    return fromIcu(out);
}

std::optional<QString> dateAndTime(const QString &localeName, UDate wallMs, bool withYear)
{
    const std::optional<icu::Locale> locale = icuLocaleOf(localeName);
    if (!locale)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(*locale, status));
    if (U_FAILURE(status) || !generator)
        return std::nullopt;
    const std::optional<QString> date = formatSkeleton(*locale, *generator, withYear ? u"yMMMd" : u"MMMd",
                                                       wallMs);
    const std::optional<QString> time = formatSkeleton(*locale, *generator, u"jm", wallMs);
    if (!date || !time)
        return std::nullopt;
    return *date + u", "_s + *time;
}

} // namespace

QString mediaDate(const DateTime &at, const QString &localeName, const WallClock &clock)
{
    const DateTime::Fields local = at.toLocal().fields();
    const bool thisYear = local.year == clock.currentUtc().toLocal().fields().year;
    // Local fields of a valid instant always make a UTC one; the fallback
    // only guards the type.
    const UDate wallMs = UDate(
        DateTime::fromFields(local, true).value_or(at.toUtc()).millisecondsSinceEpoch());
    if (std::optional<QString> text = dateAndTime(localeName, wallMs, !thisYear))
        return *text;
    if (std::optional<QString> text = dateAndTime(QLocale().bcp47Name(), wallMs, !thisYear))
        return *text;
    return dateAndTime(u"en-US"_s, wallMs, !thisYear).value_or(at.toLocal().toIsoString());
}

} // namespace kestrovale
