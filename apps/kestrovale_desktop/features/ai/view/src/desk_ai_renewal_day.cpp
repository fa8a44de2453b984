#include "kestrovale/desktop_ai_view/desk_ai_texts.h"

#include "kestrovale/core/date_time.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

/// The month's name and the day, in the locale's own order; none when ICU
/// does not know the locale or cannot make the pattern.
std::optional<QString> monthAndDay(const QString &localeName, const DateTime &at)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(localeName.toUtf8().replace('_', '-').constData(),
                                                           status);
    if (U_FAILURE(status) || locale.isBogus() || localeName.isEmpty())
        return std::nullopt;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMMd"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The service gives the time in UTC; the day is the one it names there.
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format(UDate(at.millisecondsSinceEpoch()), out, status);
    if (U_FAILURE(status) || out.isEmpty())
        return std::nullopt;
    return fromIcu(out);
}

} // namespace

QString deskAiRenewalDay(const QString &localeName, const std::optional<DateTime> &resetsAt)
{
    if (!resetsAt)
        return u"—"_s;
    if (std::optional<QString> day = monthAndDay(localeName, *resetsAt))
        return *day;
    const DateTime::Fields fields = resetsAt->toUtc().fields();
    return u"%1-%2-%3"_s.arg(fields.year, 4, 10, QChar(u'0'))
        .arg(fields.month, 2, 10, QChar(u'0'))
        .arg(fields.day, 2, 10, QChar(u'0'));
}

} // namespace kestrovale
