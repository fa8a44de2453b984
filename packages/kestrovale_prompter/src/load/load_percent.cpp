#include "kestrovale/prompter/load/load_percent.h"

#include <QLocale>
#include <QWidget>

#include <cmath>

namespace kestrovale {

namespace {

// Where the sign goes in each reading language's percent pattern; QLocale
// gives the digits and the sign but not the pattern.
enum class PercentPlacement { after, afterSpaced, afterNarrowSpaced, before, beforeSpaced };

PercentPlacement placementOf(const QString &language)
{
    // clang-format off
    static const QStringList afterSpaced{
        QStringLiteral("ca"), QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"),
        QStringLiteral("es"), QStringLiteral("fi"), QStringLiteral("hr"), QStringLiteral("no"),
        QStringLiteral("ro"), QStringLiteral("ru"), QStringLiteral("sk"), QStringLiteral("sv")};
    // clang-format on
    if (afterSpaced.contains(language))
        return PercentPlacement::afterSpaced;
    if (language == u"fr")
        return PercentPlacement::afterNarrowSpaced;
    if (language == u"tr")
        return PercentPlacement::before;
    if (language == u"eu")
        return PercentPlacement::beforeSpaced;
    return PercentPlacement::after;
}

QString baseLanguage(const QLocale &locale)
{
    const QString code = QLocale::languageToCode(locale.language());
    if (code == u"nb" || code == u"nn")
        return QStringLiteral("no");
    return code;
}

} // namespace

QString loadPercent(const QLocale &locale, double fraction)
{
    const double percent = std::isfinite(fraction) ? std::round(fraction * 100.0) : 0.0;
    const QString digits = locale.toString(static_cast<qlonglong>(percent));
    const QString sign = locale.percent();
    switch (placementOf(baseLanguage(locale))) {
    case PercentPlacement::after:
        return digits + sign;
    case PercentPlacement::afterSpaced:
        return digits + QChar(0x00A0) + sign;
    case PercentPlacement::afterNarrowSpaced:
        return digits + QChar(0x202F) + sign;
    case PercentPlacement::before:
        return sign + digits;
    case PercentPlacement::beforeSpaced:
        return sign + QChar(0x00A0) + digits;
    }
    return digits + sign;
}

QString loadPercent(const QWidget *context, double fraction)
{
    return loadPercent(context ? context->locale() : QLocale(), fraction);
}

} // namespace kestrovale
