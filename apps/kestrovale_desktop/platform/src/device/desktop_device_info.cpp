#include "kestrovale/platform/device/desktop_device_info.h"

#include "kestrovale/platform/device/linux_device_probe.h"

#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int kDigitizerIntegratedTouch = 0x01;
constexpr int kDigitizerIntegratedPen = 0x04;
constexpr int kDigitizerExternalPen = 0x08;

std::optional<QString> cleaned(const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    const QString text = raw->trimmed();
    // Placeholders that board makers leave in the firmware.
    static const QStringList placeholders{
        u"to be filled by o.e.m."_s,
        u"system product name"_s,
        u"system manufacturer"_s,
        u"default string"_s,
        u"not applicable"_s,
        u"none"_s,
        u"o.e.m."_s,
    };
    if (text.isEmpty() || placeholders.contains(text.toLower()))
        return std::nullopt;
    return text;
}

bool chassisIn(const std::optional<int> &chassis, std::initializer_list<int> types)
{
    return chassis && std::find(types.begin(), types.end(), *chassis) != types.end();
}

bool roleIn(const std::optional<WindowsPlatformRole> &role, std::initializer_list<WindowsPlatformRole> roles)
{
    return role && std::find(roles.begin(), roles.end(), *role) != roles.end();
}

bool isPortable(const DesktopDeviceFacts &facts)
{
    return chassisIn(facts.chassisType, {8, 9, 10, 14, 30, 31, 32})
        || roleIn(facts.platformRole, {WindowsPlatformRole::slate, WindowsPlatformRole::mobile});
}

std::optional<DesktopFormFactor> formFactorOf(const DesktopDeviceFacts &facts, std::optional<bool> slate,
                                              std::optional<bool> touch)
{
    using Role = WindowsPlatformRole;
    const auto &chassis = facts.chassisType;
    const auto &role = facts.platformRole;
    if (chassisIn(chassis, {30}))
        return DesktopFormFactor::tablet;
    if (chassisIn(chassis, {31, 32}))
        return DesktopFormFactor::convertible;
    if (roleIn(role, {Role::slate}))
        return DesktopFormFactor::convertible;
    if (chassisIn(chassis, {8, 9, 10, 14}) || roleIn(role, {Role::mobile}))
        return touch.value_or(false) && slate.value_or(false) ? DesktopFormFactor::convertible
                                                              : DesktopFormFactor::laptop;
    if (chassisIn(chassis, {3, 4, 5, 6, 7, 13, 15, 16, 24, 35, 36})
        || roleIn(role,
                  {Role::desktop, Role::workstation, Role::appliancePc, Role::enterpriseServer,
                   Role::sohoServer, Role::performanceServer}))
        return DesktopFormFactor::desktop;
    return std::nullopt;
}

QString shortMaker(const QString &maker)
{
    static const QRegularExpression suffix(
        uR"(,?\s+(Corporation|Corp\.?|Inc\.?|Co\.?,? Ltd\.?|Ltd\.?|GmbH)$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString shortened = maker;
    shortened.remove(suffix);
    shortened = shortened.trimmed();
    return shortened.isEmpty() ? maker : shortened;
}

QString osLineOf(const DesktopDeviceInfo &info)
{
    if (info.os == u"linux") {
        const QString name = info.osName.value_or(u"Linux"_s);
        return info.osVersion ? name + u" ("_s + *info.osVersion + u')' : name;
    }
    if (!info.osVersion)
        return u"Windows"_s;
    if (const auto major = windowsMajorOf(*info.osVersion))
        return u"Windows "_s + *major + u" ("_s + *info.osVersion + u')';
    return u"Windows "_s + *info.osVersion;
}

} // namespace

DesktopDeviceInfo DesktopDeviceInfo::fromFacts(const DesktopDeviceFacts &facts)
{
    DesktopDeviceInfo info;
    info.os = facts.os;
    info.osVersion = facts.osVersion;
    info.osName = facts.osName;
    if (facts.digitizer) {
        info.hasTouch = (*facts.digitizer & kDigitizerIntegratedTouch) != 0;
        info.hasPen = (*facts.digitizer & (kDigitizerIntegratedPen | kDigitizerExternalPen)) != 0;
    }
    std::optional<bool> slate;
    if (facts.slateMode)
        slate = *facts.slateMode == 0;
    info.maker = cleaned(facts.manufacturer);
    info.model = cleaned(facts.productName);
    info.formFactor = formFactorOf(facts, slate, info.hasTouch);
    info.cpuArch = facts.nativeArch ? facts.nativeArch : facts.processArch;
    info.appArch = facts.processArch;
    if (facts.nativeArch && facts.processArch)
        info.emulated = *facts.nativeArch != *facts.processArch;
    info.touchPoints = facts.maxTouches;
    if (isPortable(facts))
        info.tabletPosture = slate;
    return info;
}

std::optional<QString> DesktopDeviceInfo::modelLine() const
{
    const std::optional<QString> shortened = maker ? std::optional(shortMaker(*maker)) : std::nullopt;
    if (!model)
        return shortened;
    if (!shortened)
        return model;
    const QString firstWord = shortened->split(u' ').first().toLower();
    if (model->toLower().startsWith(firstWord))
        return model;
    return *shortened + u' ' + *model;
}

QString DesktopDeviceInfo::supportLine() const
{
    QStringList parts;
    if (const auto line = modelLine())
        parts.append(*line);
    parts.append(osLineOf(*this));
    if (cpuArch) {
        QString arch = enumName(*cpuArch);
        if (emulated.value_or(false) && appArch)
            arch += u", app "_s + enumName(*appArch) + u" (emulated)"_s;
        parts.append(arch);
    }
    if (formFactor) {
        QString form = enumName(*formFactor);
        if (tabletPosture.value_or(false))
            form += u", in tablet posture now"_s;
        parts.append(form);
    }
    if (hasTouch.value_or(false)) {
        if (!touchPoints || *touchPoints < 1)
            parts.append(u"touch"_s);
        else
            parts.append(u"touch ("_s + QString::number(*touchPoints) + u" points)"_s);
    }
    if (hasPen.value_or(false))
        parts.append(u"pen"_s);
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

std::optional<QString> windowsVersionOf(const QString &systemVersionText)
{
    static const QRegularExpression pattern(uR"((\d+)\.(\d+)\s*\(Build (\d+)\))"_s);
    const QRegularExpressionMatch match = pattern.match(systemVersionText);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + u'.' + match.captured(2) + u'.' + match.captured(3);
}

std::optional<QString> windowsMajorOf(const QString &version)
{
    const QStringList parts = version.split(u'.');
    if (parts.size() < 3)
        return std::nullopt;
    bool majorParsed = false;
    bool buildParsed = false;
    const int major = parts[0].toInt(&majorParsed);
    const qint64 build = parts[2].toLongLong(&buildParsed);
    if (!majorParsed || !buildParsed)
        return std::nullopt;
    if (major == 10 && build >= 22000)
        return u"11"_s;
    return QString::number(major);
}

std::optional<int> smbiosChassisType(QByteArrayView raw)
{
    const qsizetype count = raw.size();
    if (count < 8)
        return std::nullopt;
    const auto byteAt = [&](qsizetype at) { return quint8(raw[at]); };
    const quint64 tableLength = quint64(byteAt(4)) | quint64(byteAt(5)) << 8 | quint64(byteAt(6)) << 16
        | quint64(byteAt(7)) << 24;
    const qsizetype end = qsizetype(std::clamp<quint64>(tableLength + 8, 8, quint64(count)));
    qsizetype offset = 8;
    for (;;) {
        if (offset + 4 > end)
            return std::nullopt;
        const int type = byteAt(offset);
        const int length = byteAt(offset + 1);
        if (length < 4 || offset + length > end)
            return std::nullopt;
        if (type == 3 && length > 5)
            return byteAt(offset + 5) & 0x7F; // the top bit is the chassis lock
        if (type == 127)
            return std::nullopt;
        // The structure's strings end with two zero bytes.
        qsizetype at = offset + length;
        while (at + 1 < end && !(byteAt(at) == 0 && byteAt(at + 1) == 0))
            ++at;
        offset = at + 2;
    }
}

std::optional<DesktopCpuArch> archOfAbi(QStringView abi)
{
    const QString lower = abi.toString().toLower();
    if (lower.contains(u"x86_64") || lower.contains(u"x64") || lower.contains(u"amd64"))
        return DesktopCpuArch::x64;
    if (lower.contains(u"arm64") || lower.contains(u"aarch64"))
        return DesktopCpuArch::arm64;
    if (lower.contains(u"ia32") || lower == u"i386" || lower == u"i686" || lower == u"x86")
        return DesktopCpuArch::x86;
    return std::nullopt;
}

std::optional<DesktopCpuArch> currentProcessArch()
{
    return archOfAbi(QSysInfo::buildCpuArchitecture());
}

DeviceProbe::~DeviceProbe() = default;

DesktopDeviceInfoSource::DesktopDeviceInfoSource(std::unique_ptr<DeviceProbe> probe)
    : m_probe(std::move(probe))
{
}

std::unique_ptr<DeviceProbe> DesktopDeviceInfoSource::platformProbe()
{
    return std::make_unique<LinuxDeviceProbe>();
}

DesktopDeviceInfo DesktopDeviceInfoSource::read() const
{
    try {
        if (m_probe)
            return DesktopDeviceInfo::fromFacts(m_probe->read());
    } catch (const std::exception &) {
    }
    return DesktopDeviceInfo{.os = u"linux"_s};
}

} // namespace kestrovale
