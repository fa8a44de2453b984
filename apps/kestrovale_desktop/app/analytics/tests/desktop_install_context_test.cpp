/*
 * Checks the install facts and the screen kinds against known inputs. One sample laptop serves as
 * the base: the first test expects each of its facts to arrive, the second takes facts away or
 * makes them unnameable and expects none. Tables then cover the distribution names, the region
 * codes and the device kinds row by row.
 */
#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/desktop_analytics/desktop_install_context.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Every fact is filled in here, so a test only has to change the ones it is about. Maker and model
// are set as well, though no test expects them in the context.
DesktopDeviceInfo linuxLaptop()
{
    DesktopDeviceInfo device;
    device.os = u"linux"_s;
    device.osName = u"Debian GNU/Linux 12 (bookworm)"_s;
    device.maker = u"Someone's Laptops Ltd"_s;
    device.model = u"someone-laptop"_s;
    device.formFactor = DesktopFormFactor::laptop;
    device.cpuArch = DesktopCpuArch::x64;
    device.emulated = false;
    return device;
}

TEST(DesktopInstallContext, NamesThisComputerByItsClosedFactsAlone)
{
    // The system locale and the interface language differ on purpose: the country must come from
    // the first ("DE") and the language from the second, with its underscore turned into a hyphen.
    const auto context = desktopInstallContext(linuxLaptop(), QLocale(u"de_DE"_s), u"pt_BR"_s);
    EXPECT_EQ(context.osName, AnalyticsOsName::linux);
    EXPECT_EQ(context.osVersion, u"12"_s);
    EXPECT_EQ(context.formFactor, AnalyticsFormFactor::laptop);
    EXPECT_EQ(context.cpuArch, AnalyticsCpuArch::x64);
    EXPECT_EQ(context.emulated, false);
    EXPECT_EQ(context.country, u"DE"_s);
    EXPECT_EQ(context.language, u"pt-BR"_s);
}

TEST(DesktopInstallContext, LeavesOutWhatItCannotName)
{
    DesktopDeviceInfo device = linuxLaptop();
    // The device facts can name `x86`, but the context has no value for it. That also drops the
    // emulation flag, although it is set to true on the next line.
    device.cpuArch = DesktopCpuArch::x86;
    device.emulated = true;
    // A distribution name without a digit, so there is no major version to find.
    device.osName = u"Arch Linux"_s;
    device.formFactor.reset();
    // The tag is not a language, and the context must leave it out instead of passing the text on.
    const auto context = desktopInstallContext(device, QLocale::c(), u"not a language"_s);
    EXPECT_EQ(context.cpuArch, std::nullopt);
    EXPECT_EQ(context.emulated, std::nullopt) << "no architecture, no emulation flag";
    EXPECT_EQ(context.osVersion, std::nullopt);
    EXPECT_EQ(context.formFactor, std::nullopt);
    EXPECT_EQ(context.language, std::nullopt);
}

TEST(DesktopInstallContext, DistributionsAndRegionsByTable)
{
    const std::pair<const char *, std::optional<QString>> distributions[] = {
        {"Debian GNU/Linux 12 (bookworm)", u"12"_s},
        {"Ubuntu 22.04.3 LTS", u"22"_s},
        {"Fedora Linux 39 (Workstation Edition)", u"39"_s},
        {"Arch Linux", std::nullopt},
    };
    for (const auto &[name, major] : distributions)
        EXPECT_EQ(distributionMajorOf(QString::fromLatin1(name)), major) << name;
    EXPECT_EQ(distributionMajorOf(std::nullopt), std::nullopt);
    // The last two rows are not retired codes: "de" shows that the result is in upper case, "NO"
    // that a current code comes back unchanged.
    const std::pair<const char *, const char *> regions[] = {{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                             {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
                                                             {"de", "DE"}, {"NO", "NO"}};
    for (const auto &[retired, current] : regions)
        EXPECT_EQ(currentRegionCode(QString::fromLatin1(retired)), QString::fromLatin1(current)) << retired;
}

TEST(ScreenKindOf, MapsEachDeviceKindAndAnUnknownDevice)
{
    // The last two rows share a token: a device that reports an unknown kind and a device with no
    // kind at all are counted alike.
    const std::pair<std::optional<DeviceKind>, const char *> rows[] = {
        {DeviceKind::phone, "phone"}, {DeviceKind::tablet, "tablet"}, {DeviceKind::desktop, "desktop"},
        {DeviceKind::watch, "watch"}, {DeviceKind::tv, "tv"},         {DeviceKind::unknown, "unknown"},
        {std::nullopt, "unknown"},
    };
    // The expectation goes through the finished event, so the token written under "from_kind" is
    // checked along with the mapping.
    for (const auto &[kind, token] : rows) {
        EXPECT_EQ(castReceivedEvent(screenKindOf(kind)).properties.value(u"from_kind"_s).toString(),
                  QString::fromLatin1(token));
    }
}

} // namespace
} // namespace kestrovale
