#include "kestrovale/platform/device/connectivity_hint.h"
#include "kestrovale/platform/device/delete_first.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/platform/device/device_name.h"
#include "kestrovale/platform/device/linux_device_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

DesktopDeviceFacts windowsFacts()
{
    return DesktopDeviceFacts{.os = u"windows"_s};
}

TEST(DeviceFactsTest, WindowsVersionsAndTheSystemPart)
{
    EXPECT_EQ(windowsVersionOf(u"Windows 10 Version 23H2 (OS Build 10.0 (Build 22631))"_s), u"10.0.22631"_s);
    EXPECT_EQ(windowsVersionOf(u"10.0(Build 19045)"_s), u"10.0.19045"_s);
    EXPECT_EQ(windowsVersionOf(u"Windows 10"_s), std::nullopt);

    struct Row {
        const char *version;
        std::optional<QString> major;
        QString osPart;
    };
    const Row rows[] = {
        {"10.0.22631", u"11"_s, u"Windows 11 (10.0.22631)"_s},
        {"10.0.22000", u"11"_s, u"Windows 11 (10.0.22000)"_s},
        {"10.0.19045", u"10"_s, u"Windows 10 (10.0.19045)"_s},
        {"6.3.9600", u"6"_s, u"Windows 6 (6.3.9600)"_s},
        {"10.0", std::nullopt, u"Windows 10.0"_s},
        {"10.x.19045", u"10"_s, u"Windows 10 (10.x.19045)"_s},
        {"ten.0.19045", std::nullopt, u"Windows ten.0.19045"_s},
        {"10.0.build", std::nullopt, u"Windows 10.0.build"_s},
    };
    for (const Row &row : rows) {
        const QString version = QString::fromLatin1(row.version);
        EXPECT_EQ(windowsMajorOf(version), row.major) << row.version;
        DesktopDeviceFacts facts = windowsFacts();
        facts.osVersion = version;
        EXPECT_EQ(DesktopDeviceInfo::fromFacts(facts).supportLine(), row.osPart) << row.version;
    }
    EXPECT_EQ(DesktopDeviceInfo::fromFacts(windowsFacts()).supportLine(), u"Windows"_s);
}

TEST(DeviceFactsTest, MakerAndModelMakeOneModelLine)
{
    struct Row {
        std::optional<QString> maker;
        std::optional<QString> model;
        std::optional<QString> line;
    };
    const Row rows[] = {
        {u"Dell Inc."_s, u"Dell XPS 13"_s, u"Dell XPS 13"_s},
        {u"LENOVO"_s, u"20XW0055GE"_s, u"LENOVO 20XW0055GE"_s},
        {u"ASUSTeK COMPUTER INC."_s, std::nullopt, u"ASUSTeK COMPUTER"_s},
        {u"Microsoft Corporation"_s, u"Surface Pro 9"_s, u"Microsoft Surface Pro 9"_s},
        {u"Hewlett-Packard Co., Ltd."_s, u"hewlett-packard Elite"_s, u"hewlett-packard Elite"_s},
        {u"Siemens GmbH"_s, u"Celsius"_s, u"Siemens Celsius"_s},
        {u" Inc."_s, u"Box"_s, u"Inc. Box"_s}, // nothing left after the suffix: the maker unchanged
        {std::nullopt, u"Surface Pro 9"_s, u"Surface Pro 9"_s},
        {u"  To be filled by O.E.M.  "_s, u"System Product Name"_s, std::nullopt},
        {u"Default string"_s, u"  "_s, std::nullopt},
        {u"o.e.m."_s, u"NONE"_s, std::nullopt},
        {u"Not Applicable"_s, u"Q7"_s, u"Q7"_s},
    };
    for (const Row &row : rows) {
        DesktopDeviceFacts facts = windowsFacts();
        facts.manufacturer = row.maker;
        facts.productName = row.model;
        EXPECT_EQ(DesktopDeviceInfo::fromFacts(facts).modelLine(), row.line)
            << row.maker.value_or(u"-"_s).toStdString() << " / " << row.model.value_or(u"-"_s).toStdString();
    }
}

TEST(DeviceFactsTest, FormFactorRulesInOrder)
{
    using Role = WindowsPlatformRole;
    struct Row {
        std::optional<int> chassis;
        std::optional<Role> role;
        std::optional<int> digitizer;
        std::optional<int> slateMode;
        std::optional<DesktopFormFactor> form;
        std::optional<bool> tabletPosture;
    };
    const Row rows[] = {
        {10, std::nullopt, 0x01, 0, DesktopFormFactor::convertible, true},
        {10, std::nullopt, 0x00, 0, DesktopFormFactor::laptop, true},
        {10, std::nullopt, 0x01, 1, DesktopFormFactor::laptop, false},
        {10, std::nullopt, std::nullopt, std::nullopt, DesktopFormFactor::laptop, std::nullopt},
        {3, std::nullopt, 0x01, 0, DesktopFormFactor::desktop, std::nullopt},
        {30, Role::desktop, std::nullopt, std::nullopt, DesktopFormFactor::tablet, std::nullopt},
        {32, std::nullopt, std::nullopt, 1, DesktopFormFactor::convertible, false},
        {2, Role::slate, std::nullopt, std::nullopt, DesktopFormFactor::convertible, std::nullopt},
        {2, Role::mobile, 0x01, 0, DesktopFormFactor::convertible, true},
        {2, Role::workstation, std::nullopt, 0, DesktopFormFactor::desktop, std::nullopt},
        {2, Role::unspecified, std::nullopt, 0, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        DesktopDeviceFacts facts = windowsFacts();
        facts.chassisType = row.chassis;
        facts.platformRole = row.role;
        facts.digitizer = row.digitizer;
        facts.slateMode = row.slateMode;
        const DesktopDeviceInfo info = DesktopDeviceInfo::fromFacts(facts);
        EXPECT_EQ(info.formFactor, row.form) << row.chassis.value_or(-1);
        EXPECT_EQ(info.tabletPosture, row.tabletPosture) << row.chassis.value_or(-1);
    }
}

TEST(DeviceFactsTest, ArchitecturesTouchAndPen)
{
    DesktopDeviceFacts facts = windowsFacts();
    facts.nativeArch = DesktopCpuArch::arm64;
    facts.processArch = DesktopCpuArch::x64;
    facts.digitizer = 0x08;
    DesktopDeviceInfo info = DesktopDeviceInfo::fromFacts(facts);
    EXPECT_EQ(info.emulated, true);
    EXPECT_EQ(info.supportLine(), u"Windows · arm64, app x64 (emulated) · pen"_s);

    facts.nativeArch.reset();
    facts.digitizer = 0xC5;
    info = DesktopDeviceInfo::fromFacts(facts);
    EXPECT_EQ(info.cpuArch, DesktopCpuArch::x64);
    EXPECT_EQ(info.emulated, std::nullopt);
    EXPECT_EQ(info.supportLine(), u"Windows · x64 · touch · pen"_s);

    facts.digitizer = 0;
    info = DesktopDeviceInfo::fromFacts(facts);
    EXPECT_EQ(info.hasTouch, false);
    EXPECT_EQ(info.hasPen, false);
    EXPECT_EQ(info.supportLine(), u"Windows · x64"_s);

    facts.digitizer.reset();
    EXPECT_EQ(DesktopDeviceInfo::fromFacts(facts).hasTouch, std::nullopt);

    EXPECT_EQ(archOfAbi(u"x86_64"), DesktopCpuArch::x64);
    EXPECT_EQ(archOfAbi(u"windows_x64"), DesktopCpuArch::x64);
    EXPECT_EQ(archOfAbi(u"aarch64"), DesktopCpuArch::arm64);
    EXPECT_EQ(archOfAbi(u"windows_arm64"), DesktopCpuArch::arm64);
    EXPECT_EQ(archOfAbi(u"windows_ia32"), DesktopCpuArch::x86);
    EXPECT_EQ(archOfAbi(u"i386"), DesktopCpuArch::x86);
    EXPECT_EQ(archOfAbi(u"riscv64"), std::nullopt);
}

TEST(DeviceFactsTest, TheSupportLineOfASurfaceInTabletPosture)
{
    const DesktopDeviceFacts facts{.os = u"windows"_s,
                                   .osVersion = u"10.0.22631"_s,
                                   .manufacturer = u"Microsoft Corporation"_s,
                                   .productName = u"Surface Pro 9"_s,
                                   .chassisType = 32,
                                   .digitizer = 0xC5,
                                   .maxTouches = 10,
                                   .slateMode = 0,
                                   .nativeArch = DesktopCpuArch::x64,
                                   .processArch = DesktopCpuArch::x64};
    EXPECT_EQ(
        DesktopDeviceInfo::fromFacts(facts).supportLine(),
        u"Microsoft Surface Pro 9 · Windows 11 (10.0.22631) · x64 · convertible, in tablet posture now · "
        u"touch (10 points) · pen"_s);
}

QByteArray smbios(QByteArray structures, std::optional<quint32> tableLength = std::nullopt)
{
    const quint32 length = tableLength.value_or(quint32(structures.size()));
    QByteArray header(4, '\0');
    for (int shift = 0; shift < 32; shift += 8)
        header.append(char((length >> shift) & 0xFF));
    return header + structures;
}

TEST(DeviceFactsTest, TheSmbiosWalkFindsTheChassis)
{
    // Type 0 (BIOS) with two strings, then type 3 (chassis), then the end.
    const QByteArray bios = QByteArray::fromHex("0004"
                                                "0000")
        + QByteArray("Vendor\0Ver\0\0", 12);
    const QByteArray chassis = QByteArray::fromHex("03060100"
                                                   "0189")
        + QByteArray("\0\0", 2);
    const QByteArray end = QByteArray::fromHex("7f040000") + QByteArray("\0\0", 2);
    struct Row {
        const char *name;
        QByteArray raw;
        std::optional<int> chassisType;
    };
    const Row rows[] = {
        {"after a structure with strings, lock bit cleared", smbios(bios + chassis + end), 9},
        {"shorter than the header", QByteArray(7, '\0'), std::nullopt},
        {"a structure length below 4", smbios(QByteArray::fromHex("03030100") + chassis), std::nullopt},
        {"the end before any chassis", smbios(bios + end + chassis), std::nullopt},
        {"the data ends first", smbios(bios), std::nullopt},
        {"a chassis of only five bytes", smbios(QByteArray::fromHex("0305010001") + QByteArray("\0\0", 2)),
         std::nullopt},
        {"the table length cuts the chassis off", smbios(bios + chassis, quint32(bios.size() + 4)),
         std::nullopt},
        {"a table length beyond the data is clamped", smbios(chassis, 100000), 9},
    };
    for (const Row &row : rows)
        EXPECT_EQ(smbiosChassisType(row.raw), row.chassisType) << row.name;
}

TEST(DeviceFactsTest, ConnectivityHints)
{
    const auto hint = [](qint32 level, qint32 cost, char approaching, char over, char roaming) {
        QByteArray bytes(12, '\0');
        bytes[0] = char(level);
        bytes[4] = char(cost);
        bytes[8] = approaching;
        bytes[9] = over;
        bytes[10] = roaming;
        return WindowsConnectivityHint::fromBytes(bytes);
    };
    EXPECT_TRUE(hintIsUnmetered(hint(3, 1, 0, 0, 0)));
    EXPECT_FALSE(hintIsUnmetered(hint(3, 2, 0, 0, 0)));
    EXPECT_FALSE(hintIsUnmetered(hint(3, 1, 0, 0, 7)));
    EXPECT_FALSE(hintIsUnmetered(hint(3, 1, 1, 0, 0)));
    EXPECT_FALSE(hintIsUnmetered(hint(3, 1, 0, 1, 0)));
    EXPECT_FALSE(hintIsUnmetered(hint(2, 1, 0, 0, 0)));
    EXPECT_FALSE(hintIsUnmetered(std::nullopt));
    EXPECT_EQ(WindowsConnectivityHint::fromBytes(QByteArray(11, '\0')), std::nullopt);
    EXPECT_EQ(
        hint(3, 2, 0, 0, 1)->toString(),
        u"WindowsConnectivityHint(level: 3, cost: 2, approaching: false, over: false, roaming: true)"_s);
}

TEST(DeviceFactsTest, HostNamesAndTheDeleteFirstMargin)
{
    EXPECT_EQ(hostnameDeviceNameOf(u" studio-pc.office "_s), u"studio-pc"_s);
    EXPECT_EQ(hostnameDeviceNameOf(u".hidden"_s), u".hidden"_s);
    EXPECT_EQ(hostnameDeviceNameOf(u"stage"_s), u"stage"_s);

    EXPECT_TRUE(shouldDeleteFirst(false, 1'000'000'000, 600'000'000));
    EXPECT_FALSE(shouldDeleteFirst(false, 1'136'870'912, 600'000'000));
    EXPECT_TRUE(shouldDeleteFirst(false, 1'136'870'911, 600'000'000));
    EXPECT_TRUE(shouldDeleteFirst(false, std::nullopt, 0));
    EXPECT_FALSE(shouldDeleteFirst(true, std::nullopt, 600'000'000));
}

void writeFixture(const QTemporaryDir &root, const QString &name, const QByteArray &bytes)
{
    QDir(root.path()).mkpath(u"sys/class/dmi/id"_s);
    QFile file(root.filePath(u"sys/class/dmi/id/"_s + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DeviceFactsTest, TheLinuxProbeReadsSysfsAndTheToolkit)
{
    QTemporaryDir root;
    writeFixture(root, u"sys_vendor"_s, "LENOVO\n");
    writeFixture(root, u"product_name"_s, "20XW0055GE\n");
    writeFixture(root, u"chassis_type"_s, "137\n"); // 0x89: a notebook with the lock bit

    QList<ProbedInputDevice> devices{{.kind = ProbedInputDevice::Kind::other},
                                     {.kind = ProbedInputDevice::Kind::touchScreen, .maximumPoints = 10},
                                     {.kind = ProbedInputDevice::Kind::pen}};
    LinuxDeviceProbe probe({.root = root.path(),
                            .kernelVersion = [] { return u"6.1.0-18-amd64"_s; },
                            .productName = [] { return u"Debian GNU/Linux 12 (bookworm)"_s; },
                            .machineArchitecture = [] { return u"arm64"_s; },
                            .inputDevices = [&] { return devices; }});
    const DesktopDeviceFacts facts = probe.read();
    EXPECT_EQ(facts.os, u"linux"_s);
    EXPECT_EQ(facts.chassisType, 9);
    EXPECT_EQ(facts.digitizer, 0x05);
    EXPECT_EQ(facts.platformRole, std::nullopt);
    EXPECT_EQ(facts.slateMode, std::nullopt);
    DesktopDeviceInfo info = DesktopDeviceInfo::fromFacts(facts);
    EXPECT_EQ(info.formFactor, DesktopFormFactor::laptop);
    EXPECT_EQ(info.emulated, currentProcessArch() != DesktopCpuArch::arm64);
    const QString arch = info.emulated.value_or(false)
        ? u"arm64, app "_s + enumName(*currentProcessArch()) + u" (emulated)"_s
        : u"arm64"_s;
    EXPECT_EQ(info.supportLine(),
              u"LENOVO 20XW0055GE · Debian GNU/Linux 12 (bookworm) (6.1.0) · "_s + arch
                  + u" · laptop · touch (10 points) · pen"_s);

    // Placeholders, a chassis that is no number, missing files, a kernel without numbers.
    writeFixture(root, u"sys_vendor"_s, "System manufacturer");
    writeFixture(root, u"chassis_type"_s, "notebook");
    QFile::remove(root.filePath(u"sys/class/dmi/id/product_name"_s));
    devices = {};
    LinuxDeviceProbe bare({.root = root.path(),
                           .kernelVersion = [] { return u"custom"_s; },
                           .productName = [] { return QString(); },
                           .machineArchitecture = [] { return u"riscv64"_s; },
                           .inputDevices = [&] { return devices; }});
    info = DesktopDeviceInfo::fromFacts(bare.read());
    EXPECT_EQ(info.maker, std::nullopt);
    EXPECT_EQ(info.model, std::nullopt);
    EXPECT_EQ(info.formFactor, std::nullopt);
    EXPECT_EQ(info.hasTouch, false);
    EXPECT_EQ(info.cpuArch, currentProcessArch());
    EXPECT_EQ(info.supportLine(), u"Linux · "_s + enumName(*currentProcessArch()));
}

} // namespace
