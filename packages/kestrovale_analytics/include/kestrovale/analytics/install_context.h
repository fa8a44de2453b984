#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The class of the measured device; this app only ever runs on a desktop.
enum class AnalyticsDeviceClass { desktop };
constexpr auto enumNamesOf(AnalyticsDeviceClass)
{
    return enumNameList(u"AnalyticsDeviceClass", {u"desktop"});
}

enum class AnalyticsOsName { ios, android, macos, windows, linux };
constexpr auto enumNamesOf(AnalyticsOsName)
{
    return enumNameList(u"AnalyticsOsName", {u"ios", u"android", u"macos", u"windows", u"linux"});
}
/// The member whose name is the platform's operating-system name, or none.
std::optional<AnalyticsOsName> analyticsOsNameFromPlatformName(const QString &platformName);

enum class AnalyticsFormFactor { desktop, laptop, convertible, tablet };
constexpr auto enumNamesOf(AnalyticsFormFactor)
{
    return enumNameList(u"AnalyticsFormFactor", {u"desktop", u"laptop", u"convertible", u"tablet"});
}

enum class AnalyticsCpuArch { x64, arm64 };
constexpr auto enumNamesOf(AnalyticsCpuArch)
{
    return enumNameList(u"AnalyticsCpuArch", {u"x64", u"arm64"});
}

/// The install facts stamped on every usage event. Texts from the system are
/// taken only in their expected shape, so nothing else (a host or user name,
/// a path) can ride on them.
struct AnalyticsInstallContext {
    /// The facts as the system reports them; each text fact is dropped
    /// unless it has its shape: a country of two letters (then upper
    /// case), an OS version of 1 to 3 digits, a language that is a tag.
    static AnalyticsInstallContext of(const std::optional<QString> &country,
                                      std::optional<AnalyticsCpuArch> cpuArch, std::optional<bool> emulated,
                                      std::optional<AnalyticsFormFactor> formFactor,
                                      std::optional<AnalyticsOsName> osName,
                                      const std::optional<QString> &osMajorVersion,
                                      const std::optional<QString> &language);

    AnalyticsDeviceClass deviceClass = AnalyticsDeviceClass::desktop;
    std::optional<AnalyticsOsName> osName;
    std::optional<AnalyticsFormFactor> formFactor;
    std::optional<AnalyticsCpuArch> cpuArch;
    /// Absent whenever the CPU architecture is.
    std::optional<bool> emulated;
    std::optional<QString> country;
    std::optional<QString> osVersion;
    std::optional<QString> language;

    friend bool operator==(const AnalyticsInstallContext &, const AnalyticsInstallContext &) = default;
};

} // namespace kestrovale
