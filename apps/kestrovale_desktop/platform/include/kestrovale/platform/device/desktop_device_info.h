#pragma once

#include "kestrovale/core/enum_names.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

enum class DesktopFormFactor { desktop, laptop, convertible, tablet };
constexpr auto enumNamesOf(DesktopFormFactor)
{
    return enumNameList(u"DesktopFormFactor", {u"desktop", u"laptop", u"convertible", u"tablet"});
}

enum class DesktopCpuArch { x64, arm64, x86 };
constexpr auto enumNamesOf(DesktopCpuArch)
{
    return enumNameList(u"DesktopCpuArch", {u"x64", u"arm64", u"x86"});
}

/// The power platform role a Windows machine reports, by its index.
enum class WindowsPlatformRole {
    unspecified,
    desktop,
    mobile,
    workstation,
    enterpriseServer,
    sohoServer,
    appliancePc,
    performanceServer,
    slate,
};
constexpr auto enumNamesOf(WindowsPlatformRole)
{
    return enumNameList(u"WindowsPlatformRole",
                        {u"unspecified", u"desktop", u"mobile", u"workstation", u"enterpriseServer",
                         u"sohoServer", u"appliancePc", u"performanceServer", u"slate"});
}

/// The facts as a probe read them; every field but `os` may be absent.
struct DesktopDeviceFacts {
    /// "windows" or "linux".
    QString os;
    /// Windows: major.minor.build; Linux: the kernel's release numbers.
    std::optional<QString> osVersion;
    /// The distribution's own name ("Debian GNU/Linux 12 (bookworm)"); Linux only.
    std::optional<QString> osName;
    std::optional<QString> manufacturer; ///< unfiltered, as the firmware gives it
    std::optional<QString> productName;  ///< unfiltered
    std::optional<int> chassisType;      ///< the SMBIOS chassis type, 0..127
    std::optional<WindowsPlatformRole> platformRole;
    /// Digitizer capability bits: 0x01 integrated touch, 0x04 integrated pen, 0x08 external pen.
    std::optional<int> digitizer;
    std::optional<int> maxTouches;
    /// 0 while a convertible is in slate posture.
    std::optional<int> slateMode;
    std::optional<DesktopCpuArch> nativeArch;
    std::optional<DesktopCpuArch> processArch;
};

/// What callers read about this computer, interpreted from the facts.
struct DesktopDeviceInfo {
    QString os;
    std::optional<QString> osVersion;
    std::optional<QString> osName;
    std::optional<QString> maker; ///< the cleaned manufacturer
    std::optional<QString> model; ///< the cleaned product name
    std::optional<DesktopFormFactor> formFactor;
    /// The machine's architecture, else the app's own when that cannot be read.
    std::optional<DesktopCpuArch> cpuArch;
    std::optional<DesktopCpuArch> appArch;
    /// Only when both architectures are known: they differ.
    std::optional<bool> emulated;
    std::optional<bool> hasTouch;
    std::optional<int> touchPoints;
    std::optional<bool> hasPen;
    /// Only on portable machines: in slate posture now.
    std::optional<bool> tabletPosture;

    static DesktopDeviceInfo fromFacts(const DesktopDeviceFacts &facts);

    /// The maker, shortened, and the model, without saying the maker twice.
    std::optional<QString> modelLine() const;
    /// One line for the feedback message: model, system, architecture,
    /// form factor, touch and pen, joined with " · ".
    QString supportLine() const;

    friend bool operator==(const DesktopDeviceInfo &, const DesktopDeviceInfo &) = default;
};

/// "10.0.22631" from a system version text holding "10.0 (Build 22631)".
std::optional<QString> windowsVersionOf(const QString &systemVersionText);
/// "11" for 10.0 with a build of 22000 or more, else the major; none
/// without three dotted numbers.
std::optional<QString> windowsMajorOf(const QString &version);
/// The chassis type from raw SMBIOS data (an 8-byte header holding the
/// table length, then the structures); none when the data ends first.
std::optional<int> smbiosChassisType(QByteArrayView raw);
/// The architecture of a compiled target or machine name ("x86_64",
/// "arm64", "i386", ...); none for any other.
std::optional<DesktopCpuArch> archOfAbi(QStringView abi);
/// The architecture this build was compiled for.
std::optional<DesktopCpuArch> currentProcessArch();

/// Reads the raw facts afresh on every call; never throws.
class DeviceProbe
{
public:
    virtual ~DeviceProbe();
    virtual DesktopDeviceFacts read() const = 0;
};

/// The device facts service: runs its probe and interprets what it read.
class DesktopDeviceInfoSource
{
public:
    static constexpr QStringView serviceKey = u"DesktopDeviceInfoSource";

    explicit DesktopDeviceInfoSource(std::unique_ptr<DeviceProbe> probe = platformProbe());

    /// The probe of this platform.
    static std::unique_ptr<DeviceProbe> platformProbe();

    /// Reads afresh; a probe that fails leaves only `os`.
    DesktopDeviceInfo read() const;

private:
    std::unique_ptr<DeviceProbe> m_probe;
};

} // namespace kestrovale
