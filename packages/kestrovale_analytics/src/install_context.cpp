#include "kestrovale/analytics/install_context.h"

#include "kestrovale/analytics/analytics.h"

#include <QRegularExpression>

namespace kestrovale {

std::optional<AnalyticsOsName> analyticsOsNameFromPlatformName(const QString &platformName)
{
    return enumFromName<AnalyticsOsName>(platformName);
}

AnalyticsInstallContext AnalyticsInstallContext::of(
    const std::optional<QString> &country, std::optional<AnalyticsCpuArch> cpuArch,
    std::optional<bool> emulated, std::optional<AnalyticsFormFactor> formFactor,
    std::optional<AnalyticsOsName> osName, const std::optional<QString> &osMajorVersion,
    const std::optional<QString> &language)
{
    static const QRegularExpression countryShape(QStringLiteral("^[A-Za-z]{2}$"));
    static const QRegularExpression versionShape(QStringLiteral("^[0-9]{1,3}$"));
    AnalyticsInstallContext context;
    context.osName = osName;
    context.formFactor = formFactor;
    context.cpuArch = cpuArch;
    if (cpuArch)
        context.emulated = emulated;
    if (country && countryShape.match(*country).hasMatch())
        context.country = country->toUpper();
    if (osMajorVersion && versionShape.match(*osMajorVersion).hasMatch())
        context.osVersion = *osMajorVersion;
    if (language) {
        const QString canonical = canonicalLanguageTag(*language);
        if (canonical != u"unknown")
            context.language = canonical;
    }
    return context;
}

} // namespace kestrovale
