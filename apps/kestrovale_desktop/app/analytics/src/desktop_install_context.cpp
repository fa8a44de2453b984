/*
 * Gathers the install facts that usage measurement reports about a computer.
 * `desktopInstallContext` draws on three sources: the device facts for system and hardware, the
 * system locale for the country, and the interface tag for the language. The helpers turn what
 * they cannot name into none, so a missing fact stays missing instead of becoming an empty string.
 */
#include "kestrovale/desktop_analytics/desktop_install_context.h"

#include <QRegularExpression>

namespace kestrovale {
namespace {

std::optional<AnalyticsFormFactor> formFactorOf(std::optional<DesktopFormFactor> formFactor)
{
    if (!formFactor)
        return std::nullopt;
    return enumFromName<AnalyticsFormFactor>(enumName(*formFactor));
}

// The two enums are matched by name, not by number, so their order may differ: `x64` arrives as
// `x64`, while `x86` ends up as none.
std::optional<AnalyticsCpuArch> cpuArchOf(std::optional<DesktopCpuArch> arch)
{
    if (!arch)
        return std::nullopt;
    return enumFromName<AnalyticsCpuArch>(enumName(*arch));
}

} // namespace

std::optional<QString> distributionMajorOf(const std::optional<QString> &distributionName)
{
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    if (!distributionName)
        return std::nullopt;
    // Only the first run of digits counts, and the dot ends it: "Ubuntu 22.04.3 LTS" gives "22".
    const QRegularExpressionMatch match = number.match(*distributionName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

QString currentRegionCode(const QString &regionCode)
{
    static const QHash<QString, QString> successors = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    const QString upper = regionCode.toUpper();
    // The lookup ignores case and falls back to the upper-case code itself: "bu" gives "MM", "de"
    // gives "DE".
    return successors.value(upper, upper);
}

AnalyticsInstallContext desktopInstallContext(const DesktopDeviceInfo &device, const QLocale &systemLocale,
                                              const QString &interfaceLanguageTag)
{
    const QString territory = QLocale::territoryToCode(systemLocale.territory());
    // `territoryToCode` gives an empty string for a locale without a territory; the country then
    // stays none.
    std::optional<QString> country;
    if (!territory.isEmpty())
        country = currentRegionCode(territory);
    return AnalyticsInstallContext::of(country, cpuArchOf(device.cpuArch), device.emulated,
                                       formFactorOf(device.formFactor),
                                       analyticsOsNameFromPlatformName(device.os),
                                       distributionMajorOf(device.osName), interfaceLanguageTag);
}

} // namespace kestrovale
