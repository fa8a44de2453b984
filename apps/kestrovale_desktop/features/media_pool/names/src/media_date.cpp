#include "kestrovale/media_pool/media_names.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <cstddef>
#include <map>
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

/// The formats of one locale. Making ICU's pattern generator costs about
/// a third of a millisecond, and a media list words hundreds of dates at a
/// time, so each thread keeps the formats of the locales it met.
struct LocaleFormats {
    std::unique_ptr<icu::SimpleDateFormat> monthDay;
    std::unique_ptr<icu::SimpleDateFormat> yearMonthDay;
    std::unique_ptr<icu::SimpleDateFormat> hourMinute;
};

std::unique_ptr<icu::SimpleDateFormat> formatFor(const icu::Locale &locale,
                                                 icu::DateTimePatternGenerator &generator,
                                                 const char16_t *skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = generator.getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The wall time is handed over as if it were UTC, so the local zone is
    // the one DateTime reads (TZ as it is now), not the zone ICU read once.
    format->setTimeZone(*icu::TimeZone::getGMT());
    return format;
}

/// None when ICU cannot read the name or make one of its formats.
std::shared_ptr<const LocaleFormats> makeFormats(const QString &localeName)
{
    const std::optional<icu::Locale> locale = icuLocaleOf(localeName);
    if (!locale)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(*locale, status));
    if (U_FAILURE(status) || !generator)
        return nullptr;
    auto formats = std::make_shared<LocaleFormats>();
    formats->monthDay = formatFor(*locale, *generator, u"MMMd");
    formats->yearMonthDay = formatFor(*locale, *generator, u"yMMMd");
    formats->hourMinute = formatFor(*locale, *generator, u"jm");
    if (!formats->monthDay || !formats->yearMonthDay || !formats->hourMinute)
        return nullptr;
    return formats;
}

std::shared_ptr<const LocaleFormats> formatsOf(const QString &localeName)
{
    // A screen asks in one or two locales; the bound only guards against a
    // caller that invents names.
    constexpr std::size_t maxLocales = 16;
    thread_local std::map<QString, std::shared_ptr<const LocaleFormats>> known;
    if (const auto found = known.find(localeName); found != known.end())
        return found->second;
    if (known.size() >= maxLocales)
        known.clear();
    return known.emplace(localeName, makeFormats(localeName)).first->second;
}

std::optional<QString> formatted(const icu::SimpleDateFormat &format, UDate wallMs)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    format.format(wallMs, out, status);
    if (U_FAILURE(status) || out.isEmpty())
        return std::nullopt;
    return fromIcu(out);
}

std::optional<QString> dateAndTime(const QString &localeName, UDate wallMs, bool withYear)
{
    const std::shared_ptr<const LocaleFormats> formats = formatsOf(localeName);
    if (!formats)
        return std::nullopt;
    const std::optional<QString> date = formatted(withYear ? *formats->yearMonthDay : *formats->monthDay,
                                                  wallMs);
    const std::optional<QString> time = formatted(*formats->hourMinute, wallMs);
    if (!date || !time)
        return std::nullopt;
    return *date + u", "_s + *time;
}

} // namespace

QString mediaDate(const DateTime &at, const QString &localeName, const WallClock &clock)
{
    const DateTime::Fields local = at.toLocal().fields();
    const bool thisYear = local.year == clock.currentUtc().toLocal().fields().year;
    // Only at the very ends of the range (a peer's huge creation time) can
    // the local wall time fall outside it; the UTC instant stands in there.
    const UDate wallMs = UDate(
        DateTime::fromFields(local, true).value_or(at.toUtc()).millisecondsSinceEpoch());
    if (std::optional<QString> text = dateAndTime(localeName, wallMs, !thisYear))
        return *text;
    if (std::optional<QString> text = dateAndTime(QLocale().bcp47Name(), wallMs, !thisYear))
        return *text;
    return dateAndTime(u"en-US"_s, wallMs, !thisYear).value_or(at.toLocal().toIsoString());
}

} // namespace kestrovale
