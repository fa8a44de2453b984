// Real mDNS between two network namespaces this test makes, joined by a
// veth pair (10.77.0.1/24 and 10.77.0.2/24) and nothing else. Each side has
// a private D-Bus daemon and an Avahi daemon limited to its veth, its run
// folder on a private tmpfs. A helper advertises (through the plug-in, or
// through `MdnsSessionAdvertiser`) or browses (`MdnsSessionBrowser`) inside
// a namespace; the browser of this process, on the other side's bus, lists
// what it sees in the device registry. Without the rights to make
// namespaces the test skips.

#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/mdns_sighting_tap.h"
#include "kestrovale/host/avahi_mdns_discovery.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/dial_order.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/discovery_device_provider.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::waitUntil;

namespace {

constexpr std::chrono::seconds kDaemonWait(20);

class EmptyListing final : public KnownDeviceListing
{
public:
    QList<ListedDevice> listedDevices() const override { return {}; }
};

/// Has the process killed when this one dies, even by a signal, so that no
/// daemon outlives a crashed or timed-out run. The signal is kept through
/// the exec chain (ip, unshare, sh, the daemon).
void dieWithThisProcess(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

/// Runs a command to its end; its exit code, -1 when it did not run.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    dieWithThisProcess(process);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

/// Reads the process's output until a line holds `marker`; false at its end
/// or after the limit.
bool waitForLine(QProcess &process, const QString &marker, QString *seen)
{
    const QDeadlineTimer deadline(kDaemonWait);
    while (!deadline.hasExpired()) {
        if (!seen->contains(marker) && process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        *seen += QString::fromUtf8(process.readAll());
        if (seen->contains(marker))
            return true;
    }
    return false;
}

/// One side: a namespace with its end of the veth, its bus and its daemon.
struct Side {
    QString space;
    QString link;
    QString address;
    QString busPath;
    std::unique_ptr<QProcess> bus;
    std::unique_ptr<QProcess> avahi;

    QString busAddress() const { return u"unix:path="_s + busPath; }
};

class MdnsNamespaceTest : public kestrovale::testing::TestFixture
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "making network namespaces needs root";
        for (const char *tool : {"ip", "unshare", "dbus-daemon", "avahi-daemon", "avahi-browse"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
                && QStandardPaths::findExecutable(QString::fromLatin1(tool), {u"/usr/sbin"_s, u"/sbin"_s})
                       .isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(folder.isValid());
        removeStaleNamespaces();
        const QString id = QString::number(getpid());
        a = Side{.space = u"kvmd"_s + id + u'a', .link = u"kvma"_s + id, .address = u"10.77.0.1"_s};
        b = Side{.space = u"kvmd"_s + id + u'b', .link = u"kvmb"_s + id, .address = u"10.77.0.2"_s};
        QString output;
        if (run(u"ip"_s, {u"netns"_s, u"add"_s, a.space}, &output) != 0) {
            // Only a sandbox that forbids namespaces skips; any other
            // trouble is a fault of this host's set-up, and shows.
            if (output.contains(u"Operation not permitted"_s))
                GTEST_SKIP() << "cannot make a network namespace: " << output.toStdString();
            FAIL() << "cannot make a network namespace: " << output.toStdString();
        }
        madeA = true;
        ASSERT_EQ(run(u"ip"_s, {u"netns"_s, u"add"_s, b.space}), 0);
        madeB = true;
        // The veths' link-local addresses are usable at once, not after
        // duplicate address detection: both daemons then start with both
        // families, whatever the load on this host delays.
        for (const Side *side : {&a, &b}) {
            ASSERT_EQ(run(u"ip"_s,
                          {u"netns"_s, u"exec"_s, side->space, u"sh"_s, u"-c"_s,
                           u"echo 0 > /proc/sys/net/ipv6/conf/default/accept_dad"_s},
                          &output),
                      0)
                << output.toStdString();
        }
        // Made inside the namespaces: the pair never shows on this host's network.
        ASSERT_EQ(run(u"ip"_s,
                      {u"link"_s, u"add"_s, a.link, u"netns"_s, a.space, u"type"_s, u"veth"_s, u"peer"_s,
                       u"name"_s, b.link, u"netns"_s, b.space},
                      &output),
                  0)
            << output.toStdString();
        for (const Side *side : {&a, &b}) {
            ASSERT_EQ(run(u"ip"_s,
                          {u"-n"_s, side->space, u"addr"_s, u"add"_s, side->address + u"/24"_s, u"dev"_s,
                           side->link}),
                      0);
            ASSERT_EQ(run(u"ip"_s, {u"-n"_s, side->space, u"link"_s, u"set"_s, side->link, u"up"_s}), 0);
            ASSERT_EQ(run(u"ip"_s, {u"-n"_s, side->space, u"link"_s, u"set"_s, u"lo"_s, u"up"_s}), 0);
        }
        startDaemons(a, u"a"_s);
        startDaemons(b, u"b"_s);
    }

    void TearDown() override
    {
        for (std::unique_ptr<QProcess> &helper : helpers)
            stop(helper);
        stop(advertiser);
        for (Side *side : {&a, &b}) {
            stop(side->avahi);
            stop(side->bus);
            if (!side->busPath.isEmpty())
                QFile::remove(side->busPath);
        }
        if (madeB)
            run(u"ip"_s, {u"netns"_s, u"delete"_s, b.space});
        if (madeA)
            run(u"ip"_s, {u"netns"_s, u"delete"_s, a.space});
    }

    static QString busPathOf(pid_t pid, const QString &tag)
    {
        return QDir::temp().filePath(u"kvmd"_s + QString::number(pid) + u"-bus-"_s + tag);
    }

    /// Deletes the namespaces of runs whose process is gone (or whose pid
    /// this process now has): a killed run never reaches its TearDown.
    static void removeStaleNamespaces()
    {
        QString listing;
        if (run(u"ip"_s, {u"netns"_s, u"list"_s}, &listing) != 0)
            return;
        static const QRegularExpression ours(u"^kvmd(\\d+)[ab]\\b"_s, QRegularExpression::MultilineOption);
        for (auto match = ours.globalMatch(listing); match.hasNext();) {
            const QRegularExpressionMatch name = match.next();
            const pid_t owner = pid_t(name.captured(1).toLongLong());
            if (owner == getpid() || (::kill(owner, 0) != 0 && errno == ESRCH)) {
                run(u"ip"_s, {u"netns"_s, u"delete"_s, name.captured(0)});
                QFile::remove(busPathOf(owner, name.captured(0).right(1)));
            }
        }
    }

    void startDaemons(Side &side, const QString &tag)
    {
        // libdbus reads the system bus address once per process: every run
        // of this process puts a side's bus at the same path.
        side.busPath = busPathOf(getpid(), tag);
        QFile::remove(side.busPath);
        const QString busConfig = folder.filePath(u"bus-"_s + tag + u".conf"_s);
        writeFile(
            busConfig,
            u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>system</type><listen>unix:path="_s
                + side.busPath
                + u"</listen><auth>EXTERNAL</auth>"
                  "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy>"
                  "</busconfig>\n"_s);
        side.bus = std::make_unique<QProcess>();
        dieWithThisProcess(*side.bus);
        side.bus->setProcessChannelMode(QProcess::MergedChannels);
        side.bus->start(u"dbus-daemon"_s,
                        {u"--config-file="_s + busConfig, u"--nofork"_s, u"--nopidfile"_s,
                         u"--print-address"_s});
        QString busOutput;
        ASSERT_TRUE(waitForLine(*side.bus, u"unix:path="_s, &busOutput)) << busOutput.toStdString();

        const QString avahiConfig = folder.filePath(u"avahi-"_s + tag + u".conf"_s);
        writeFile(avahiConfig,
                  u"[server]\nhost-name="_s + side.space
                      + u"\nuse-ipv4=yes\nuse-ipv6=yes\nallow-interfaces="_s + side.link
                      + u"\nenable-dbus=yes\n[wide-area]\nenable-wide-area=no\n"
                        "[publish]\npublish-hinfo=no\npublish-workstation=no\n"_s);
        side.avahi = std::make_unique<QProcess>();
        dieWithThisProcess(*side.avahi);
        side.avahi->setProcessChannelMode(QProcess::MergedChannels);
        side.avahi->setProcessEnvironment(environmentFor(side));
        // The daemon's pid file and socket go to a tmpfs of its own mount
        // namespace; each `exec` keeps the started process the daemon.
        side.avahi->start(
            u"ip"_s,
            {u"netns"_s, u"exec"_s, side.space, u"unshare"_s, u"-m"_s, u"sh"_s, u"-c"_s,
             u"mount -t tmpfs tmpfs /run && mkdir /run/avahi-daemon && exec avahi-daemon -f \"$0\" "
             "--no-drop-root --no-chroot --no-rlimits"_s,
             avahiConfig});
        QString avahiOutput;
        ASSERT_TRUE(waitForLine(*side.avahi, u"Server startup complete"_s, &avahiOutput))
            << avahiOutput.toStdString();
    }

    /// Starts the helper advertising "Studio" in side A, until established.
    void startStudioInA()
    {
        advertiser = std::make_unique<QProcess>();
        dieWithThisProcess(*advertiser);
        advertiser->setProcessEnvironment(environmentFor(a));
        advertiser->start(u"ip"_s,
                          {u"netns"_s, u"exec"_s, a.space, QStringLiteral(KESTROVALE_MDNS_ADVERTISER),
                           u"Studio"_s, u"dev-studio"_s, u"4040"_s, u"s1"_s});
        QString output;
        ASSERT_TRUE(waitForLine(*advertiser, u"established Studio [session]"_s, &output))
            << output.toStdString();
    }

    /// Runs the helper in the side's namespace with these arguments; it is
    /// stopped in the tear-down.
    QProcess &startHelper(const Side &side, const QStringList &arguments)
    {
        auto helper = std::make_unique<QProcess>();
        dieWithThisProcess(*helper);
        helper->setProcessEnvironment(environmentFor(side));
        helper->start(u"ip"_s,
                      QStringList{u"netns"_s, u"exec"_s, side.space,
                                  QStringLiteral(KESTROVALE_MDNS_ADVERTISER)}
                          + arguments);
        helpers.push_back(std::move(helper));
        return *helpers.back();
    }

    /// What `avahi-browse -rtp` lists from the side's namespace.
    QString oracleIn(const Side &side)
    {
        QProcess oracle;
        dieWithThisProcess(oracle);
        oracle.setProcessEnvironment(environmentFor(side));
        oracle.start(u"ip"_s,
                     {u"netns"_s, u"exec"_s, side.space, u"avahi-browse"_s, u"-rtp"_s,
                      u"_kestrovale._tcp"_s});
        if (!oracle.waitForFinished(30'000))
            return {};
        return QString::fromUtf8(oracle.readAllStandardOutput());
    }

    QProcessEnvironment environmentFor(const Side &side) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, side.busAddress());
        return environment;
    }

    static void writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    static void stop(std::unique_ptr<QProcess> &process)
    {
        if (!process)
            return;
        if (process->state() != QProcess::NotRunning) {
            ::kill(pid_t(process->processId()), SIGTERM);
            if (!process->waitForFinished(10'000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        process.reset();
    }

    QTemporaryDir folder;
    Side a;
    Side b;
    bool madeA = false;
    bool madeB = false;
    std::unique_ptr<QProcess> advertiser;
    std::vector<std::unique_ptr<QProcess>> helpers;
};

/// The host lines of the last "hosts" block a browsing helper printed.
QStringList lastHostLines(const QString &output)
{
    const QStringList lines = output.split(u'\n');
    QStringList hosts;
    for (const QString &line : lines) {
        if (line.startsWith(u"hosts "_s))
            hosts.clear();
        else if (line.startsWith(u"host "_s))
            hosts.append(line.mid(5));
    }
    return hosts;
}

QString recordLine(const TxtAttributes &txt)
{
    QStringList entries;
    for (const TxtAttribute &attribute : txt)
        entries.append(attribute.key + u'=' + attribute.value);
    return entries.join(u';');
}

TEST_F(MdnsNamespaceTest, TheSessionAdvertiserIsBrowsedAcrossTheLinkWithEveryAddressAndItsRecordUntilItStops)
{
    QProcess &studio = startHelper(a, {u"--session"_s, u"Studio"_s, u"dev-studio"_s, u"4040"_s, u"s1"_s});
    QString advertised;
    ASSERT_TRUE(waitForLine(studio, u"state running"_s, &advertised)) << advertised.toStdString();
    EXPECT_TRUE(advertised.contains(u"advertise ok"_s)) << advertised.toStdString();
    EXPECT_TRUE(advertised.contains(u"established Studio [session]"_s)) << advertised.toStdString();

    const QString seen = oracleIn(b);
    EXPECT_TRUE(seen.contains(u";4040;"_s)) << seen.toStdString();
    EXPECT_TRUE(seen.contains(u"\"hid=dev-studio\""_s)) << seen.toStdString();
    EXPECT_TRUE(seen.contains(u"\"sid=s1\""_s)) << seen.toStdString();

    // The browser in B: the IPv4 address first, then the link-local one
    // with B's end of the link as its zone, and the record as written.
    QProcess &browser = startHelper(b, {u"--browse"_s});
    QString browsed;
    // Each family resolves on its own; the list with both comes last.
    ASSERT_TRUE(waitForLine(browser, u"|10.77.0.1,fe80:"_s, &browsed)) << browsed.toStdString();
    EXPECT_TRUE(browsed.contains(u"state running"_s)) << browsed.toStdString();
    const QStringList hosts = lastHostLines(browsed);
    ASSERT_EQ(hosts.size(), 1) << browsed.toStdString();
    const QStringList fields = hosts.first().split(u'|');
    ASSERT_EQ(fields.size(), 4) << hosts.first().toStdString();
    EXPECT_EQ(fields[0], u"Studio [session]"_s);
    const QStringList addresses = fields[1].split(u',');
    ASSERT_EQ(addresses.size(), 2) << fields[1].toStdString();
    EXPECT_EQ(addresses[0], u"10.77.0.1"_s);
    EXPECT_TRUE(addresses[1].startsWith(u"fe80:"_s) && addresses[1].endsWith(u"%"_s + b.link))
        << addresses[1].toStdString();
    EXPECT_EQ(fields[3],
              recordLine(SessionTxt::record({DeviceCapability::display, DeviceCapability::control},
                                            u"dev-studio"_s, DeviceKind::desktop, u"Studio"_s, u"s1"_s)));

    // Stopping the advert withdraws it from the network.
    studio.write("stop\n");
    QString stopping;
    ASSERT_TRUE(waitForLine(studio, u"stopped"_s, &stopping)) << stopping.toStdString();
    EXPECT_TRUE(stopping.contains(u"state stopped"_s)) << stopping.toStdString();
    QString gone;
    EXPECT_TRUE(waitForLine(browser, u"hosts 0"_s, &gone)) << gone.toStdString();
}

TEST_F(MdnsNamespaceTest, ASessionAdvertWhoseNameIsTakenAcrossTheLinkGoesOnUnderANewName)
{
    QProcess &first = startHelper(a, {u"--session"_s, u"Studio"_s, u"dev-first"_s, u"4040"_s, u"s1"_s});
    QString firstOutput;
    ASSERT_TRUE(waitForLine(first, u"state running"_s, &firstOutput)) << firstOutput.toStdString();

    QProcess &second = startHelper(b, {u"--session"_s, u"Studio"_s, u"dev-second"_s, u"4041"_s, u"s2"_s});
    QString secondOutput;
    ASSERT_TRUE(waitForLine(second, u"established Studio [session] #2"_s, &secondOutput))
        << secondOutput.toStdString();
    EXPECT_TRUE(secondOutput.contains(u"failed nameExists name already exists"_s))
        << secondOutput.toStdString();
    EXPECT_TRUE(waitForLine(second, u"state running"_s, &secondOutput)) << secondOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains(u"state failed"_s)) << secondOutput.toStdString();
    const QString seen = oracleIn(a);
    EXPECT_TRUE(seen.contains(u"\"hid=dev-second\""_s)) << seen.toStdString();
}

TEST_F(MdnsNamespaceTest, ABrowserAcrossTheLinkListsTheAdvertisedShowUntilItLeaves)
{
    advertiser = std::make_unique<QProcess>();
    dieWithThisProcess(*advertiser);
    advertiser->setProcessEnvironment(environmentFor(a));
    advertiser->start(u"ip"_s,
                      {u"netns"_s, u"exec"_s, a.space, QStringLiteral(KESTROVALE_MDNS_ADVERTISER),
                       u"Studio"_s, u"dev-studio"_s, u"4040"_s, u"s1"_s});
    QString advertiserOutput;
    ASSERT_TRUE(waitForLine(*advertiser, u"established Studio [session]"_s, &advertiserOutput))
        << advertiserOutput.toStdString();

    // The oracle: Avahi's own browser on the other side's bus.
    QProcess oracle;
    dieWithThisProcess(oracle);
    QProcessEnvironment oracleEnvironment = environmentFor(b);
    oracle.setProcessEnvironment(oracleEnvironment);
    oracle.start(u"ip"_s,
                 {u"netns"_s, u"exec"_s, b.space, u"avahi-browse"_s, u"-rtp"_s, u"_kestrovale._tcp"_s});
    ASSERT_TRUE(oracle.waitForFinished(30'000));
    const QString seen = QString::fromUtf8(oracle.readAllStandardOutput());
    // Avahi's resolver answers whichever address it holds first, the IPv4 or
    // the link-local one; the registry's check below wants both.
    EXPECT_TRUE(seen.contains(u".local;10.77.0.1;4040;"_s) || seen.contains(u".local;fe80:"_s))
        << seen.toStdString();
    EXPECT_TRUE(seen.contains(u";4040;"_s)) << seen.toStdString();
    EXPECT_TRUE(seen.contains(u"\"hid=dev-studio\""_s)) << seen.toStdString();

    // This process browses through the other side's daemon. The system bus
    // address is read once, when the first client is made.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", b.busAddress().toUtf8());
    host::AvahiMdnsDiscovery mdns;
    MdnsSessionBrowser browser(&mdns, TimerSource::system());
    MdnsSightingTap tap(&browser);
    DiscoveryDeviceProvider provider(&tap);
    EmptyListing store;
    DeviceRegistry registry(&store, {&provider});
    const auto started = QCoro::waitFor(registry.start());
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();

    const auto studio = [&registry]() -> std::optional<KnownDevice> {
        for (const KnownDevice &device : registry.devices()) {
            if (device.id == u"dev-studio"_s)
                return device;
        }
        return std::nullopt;
    };
    // Both families resolved: the IPv4 address and the veth's link-local one.
    const auto lanAddresses = [&studio]() -> QStringList {
        const std::optional<KnownDevice> device = studio();
        const auto *lan = device ? std::get_if<LanReachable>(&device->presence.reachability) : nullptr;
        return lan ? lan->addresses : QStringList{};
    };
    ASSERT_TRUE(waitUntil([&] { return lanAddresses().size() == 2; }, kDaemonWait))
        << (studio() ? "the show was listed at " : "the show was never listed ")
        << lanAddresses().join(u", "_s).toStdString();
    const KnownDevice device = *studio();
    EXPECT_EQ(device.name, u"Studio"_s);
    EXPECT_EQ(device.kind, DeviceKind::desktop);
    EXPECT_EQ(device.capabilities,
              (DeviceCapabilities{DeviceCapability::display, DeviceCapability::control}));
    EXPECT_TRUE(device.presence.sighted);
    EXPECT_FALSE(device.paired);
    const LanReachable lan = std::get<LanReachable>(device.presence.reachability);
    EXPECT_EQ(lan.primary, u"10.77.0.1"_s);
    EXPECT_EQ(lan.port, 4040);
    EXPECT_EQ(lan.addresses.first(), u"10.77.0.1"_s);
    EXPECT_TRUE(lan.addresses.at(1).startsWith(u"fe80:"_s)) << lan.addresses.at(1).toStdString();
    EXPECT_EQ(lan.addresses, orderDialAddresses(lan.addresses));
    // The record arrives as written, in its order.
    const QList<DiscoveredHost> visible = tap.hosts();
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible[0].txt,
              SessionTxt::record({DeviceCapability::display, DeviceCapability::control}, u"dev-studio"_s,
                                 DeviceKind::desktop, u"Studio"_s, u"s1"_s));

    // A second show of that name across the link: the newcomer's responder
    // finds the name taken, and the plug-in registers under the next one.
    std::unique_ptr<QProcess> rival = std::make_unique<QProcess>();
    dieWithThisProcess(*rival);
    rival->setProcessEnvironment(environmentFor(b));
    rival->start(u"ip"_s,
                 {u"netns"_s, u"exec"_s, b.space, QStringLiteral(KESTROVALE_MDNS_ADVERTISER), u"Studio"_s,
                  u"dev-rival"_s, u"4041"_s, u"s2"_s});
    QString rivalOutput;
    EXPECT_TRUE(waitForLine(*rival, u"established Studio [session] #2"_s, &rivalOutput))
        << rivalOutput.toStdString();
    EXPECT_TRUE(rivalOutput.contains(u"failed nameExists name already exists"_s))
        << rivalOutput.toStdString();
    // This side's own advert stays among what it browses.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<KnownDevice> devices = registry.devices();
            return std::any_of(devices.cbegin(), devices.cend(),
                               [](const KnownDevice &known) { return known.id == u"dev-rival"_s; });
        },
        kDaemonWait));
    stop(rival);

    // The advertiser goes; its daemon withdraws the service.
    stop(advertiser);
    EXPECT_TRUE(waitUntil([&] { return !studio().has_value(); }, kDaemonWait));

    // The daemon goes: browsing fails as such.
    std::optional<MdnsFailure> browsingFailure;
    QObject::connect(&mdns, &MdnsDiscovery::browsingFailed,
                     [&browsingFailure](const MdnsFailure &failure) { browsingFailure = failure; });
    stop(b.avahi);
    ASSERT_TRUE(waitUntil([&] { return browsingFailure.has_value(); }, kDaemonWait));
    EXPECT_EQ(browsingFailure->kind, MdnsFailureKind::daemonGone);
}

TEST_F(MdnsNamespaceTest, ASlotMayStopBrowsingWhenAServiceIsFound)
{
    ASSERT_NO_FATAL_FAILURE(startStudioInA());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", b.busAddress().toUtf8());
    host::AvahiMdnsDiscovery mdns;
    int found = 0;
    QObject::connect(&mdns, &MdnsDiscovery::serviceFound, [&](const MdnsService &) {
        ++found;
        mdns.stopBrowsing();
    });
    ASSERT_TRUE(mdns.startBrowsing(u"_kestrovale._tcp"_s).ok());
    ASSERT_TRUE(waitUntil([&] { return found > 0; }, kDaemonWait));
    // Browsing again finds it again: the stop left nothing half freed.
    ASSERT_TRUE(mdns.startBrowsing(u"_kestrovale._tcp"_s).ok());
    EXPECT_TRUE(waitUntil([&] { return found > 1; }, kDaemonWait));
}

TEST_F(MdnsNamespaceTest, ASlotMayWithdrawAnAdvertWhoseNameIsTakenAcrossTheLink)
{
    ASSERT_NO_FATAL_FAILURE(startStudioInA());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", b.busAddress().toUtf8());
    host::AvahiMdnsDiscovery mdns;
    std::optional<MdnsFailure> renamed;
    QObject::connect(&mdns, &MdnsDiscovery::advertFailed, [&](int id, const MdnsFailure &failure) {
        renamed = failure;
        mdns.withdraw(id);
    });
    const Result<int, MdnsFailure> advertised = mdns.advertise({.serviceType = u"_kestrovale._tcp"_s,
                                                                .instanceName = u"Studio [session]"_s,
                                                                .port = 4041,
                                                                .txt = {}});
    ASSERT_TRUE(advertised.ok()) << advertised.error().message.toStdString();
    ASSERT_TRUE(waitUntil([&] { return renamed.has_value(); }, kDaemonWait));
    EXPECT_EQ(renamed->kind, MdnsFailureKind::nameExists);
    EXPECT_EQ(renamed->details, u"Studio [session] #2"_s);
}

TEST_F(MdnsNamespaceTest, LocalNameClashesRenameUntilNoNameIsLeft)
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", b.busAddress().toUtf8());
    host::AvahiMdnsDiscovery mdns;
    QList<std::pair<int, MdnsFailure>> failures;
    QList<int> withdrawing;
    QObject::connect(&mdns, &MdnsDiscovery::advertFailed, [&](int id, const MdnsFailure &failure) {
        failures.append({id, failure});
        if (withdrawing.contains(id))
            mdns.withdraw(id);
    });
    std::optional<int> established;
    QObject::connect(&mdns, &MdnsDiscovery::advertEstablished,
                     [&](int id, const QString &) { established = established.value_or(id); });
    // Each on its own port: a record the same as one held is no clash.
    int port = 4040;
    const auto advertise = [&mdns, &port](const QString &name) {
        return mdns.advertise(
            {.serviceType = u"_kestrovale._tcp"_s, .instanceName = name, .port = port++, .txt = {}});
    };
    const Result<int, MdnsFailure> first = advertise(u"Studio"_s);
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    ASSERT_TRUE(waitUntil([&] { return established.has_value(); }, kDaemonWait));

    // A second advert of the name here takes the next one, said once the
    // caller holds its id; withdrawing it from that slot is safe.
    const Result<int, MdnsFailure> second = advertise(u"Studio"_s);
    ASSERT_TRUE(second.ok()) << second.error().message.toStdString();
    withdrawing.append(*second);
    EXPECT_TRUE(failures.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }, kDaemonWait));
    EXPECT_EQ(failures[0].first, *second);
    EXPECT_EQ(failures[0].second.kind, MdnsFailureKind::nameExists);
    EXPECT_EQ(failures[0].second.details, u"Studio #2"_s);

    // With "Studio" and "Studio #2" to "#16" taken, every name tried is
    // taken: that is a failure, not a rename.
    for (int number = 2; number <= 16; ++number)
        ASSERT_TRUE(advertise(u"Studio #"_s + QString::number(number)).ok()) << number;
    failures.clear();
    const Result<int, MdnsFailure> last = advertise(u"Studio"_s);
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error().kind, MdnsFailureKind::failed) << last.error().message.toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(MdnsNamespaceTest, AfterTheDaemonWentAwayTheNextAdvertGetsANewClient)
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", b.busAddress().toUtf8());
    host::AvahiMdnsDiscovery mdns;
    QList<std::pair<int, MdnsFailure>> failures;
    QObject::connect(&mdns, &MdnsDiscovery::advertFailed, [&](int id, const MdnsFailure &failure) {
        failures.append({id, failure});
    });
    QList<int> established;
    QObject::connect(&mdns, &MdnsDiscovery::advertEstablished,
                     [&](int id, const QString &) { established.append(id); });
    const MdnsAdvert studio{.serviceType = u"_kestrovale._tcp"_s,
                            .instanceName = u"Studio"_s,
                            .port = 4040,
                            .txt = {}};
    const Result<int, MdnsFailure> first = mdns.advertise(studio);
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    ASSERT_TRUE(waitUntil([&] { return established.contains(*first); }, kDaemonWait));

    stop(b.avahi);
    stop(b.bus);
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }, kDaemonWait));
    EXPECT_EQ(failures,
              (QList<std::pair<int, MdnsFailure>>{
                  {*first, {MdnsFailureKind::daemonGone, u"the mDNS daemon went away"_s, {}}}}));

    ASSERT_NO_FATAL_FAILURE(startDaemons(b, u"b"_s));
    const Result<int, MdnsFailure> second = mdns.advertise(studio);
    ASSERT_TRUE(second.ok()) << second.error().message.toStdString();
    EXPECT_TRUE(waitUntil([&] { return established.contains(*second); }, kDaemonWait));
    EXPECT_EQ(failures.size(), 1);
}

class MdnsPluginTest : public kestrovale::testing::TestFixture
{};

TEST_F(MdnsPluginTest, ADaemonThatIsNotThereIsUnavailable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A bus address where nothing listens: Avahi reads it anew for each client.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", (u"unix:path="_s + folder.filePath(u"no-bus"_s)).toUtf8());
    host::AvahiMdnsDiscovery mdns;
    const Result<int, MdnsFailure> advertised = mdns.advertise(
        {.serviceType = u"_kestrovale._tcp"_s, .instanceName = u"Studio"_s, .port = 1, .txt = {}});
    ASSERT_FALSE(advertised.ok());
    EXPECT_EQ(advertised.error().kind, MdnsFailureKind::unavailable)
        << advertised.error().message.toStdString();
    const Result<void, MdnsFailure> browsing = mdns.startBrowsing(u"_kestrovale._tcp"_s);
    ASSERT_FALSE(browsing.ok());
    EXPECT_EQ(browsing.error().kind, MdnsFailureKind::unavailable);
}

TEST_F(MdnsPluginTest, WithoutADaemonTheSessionAdvertiserAndBrowserFailCleanly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", (u"unix:path="_s + folder.filePath(u"no-bus"_s)).toUtf8());
    host::AvahiMdnsDiscovery mdns;
    MdnsSessionAdvertiser advertiser(&mdns, TimerSource::system());
    const Result<void, MdnsFailure> advertised = QCoro::waitFor(advertiser.advertise({}, u"Studio"_s, 1));
    ASSERT_FALSE(advertised.ok());
    EXPECT_EQ(advertised.error().kind, MdnsFailureKind::unavailable)
        << advertised.error().message.toStdString();
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::failed);

    MdnsSessionBrowser browser(&mdns, TimerSource::system());
    const Result<void, MdnsFailure> browsing = QCoro::waitFor(browser.start());
    ASSERT_FALSE(browsing.ok());
    EXPECT_EQ(browsing.error().kind, MdnsFailureKind::unavailable);
    EXPECT_EQ(browser.state().value(), MdnsServiceState::failed);
    EXPECT_TRUE(browser.hosts().isEmpty());
}

TEST_F(MdnsPluginTest, AThreadWithoutTheGlibLoopIsUnavailable)
{
    std::optional<MdnsFailure> failure;
    std::thread worker([&failure] {
        host::AvahiMdnsDiscovery mdns;
        const Result<void, MdnsFailure> browsing = mdns.startBrowsing(u"_kestrovale._tcp"_s);
        if (!browsing)
            failure = browsing.error();
    });
    worker.join();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, MdnsFailureKind::unavailable);
}

TEST_F(MdnsPluginTest, MapsAvahiErrorsToTheirFailures)
{
    const struct {
        int error;
        MdnsFailureKind kind;
        const char *details;
    } rows[] = {
        {-20, MdnsFailureKind::platform, "-65570"}, // AVAHI_ERR_ACCESS_DENIED, D-Bus AccessDenied too
        {-50, MdnsFailureKind::platform, "-65570"}, // AVAHI_ERR_NOT_PERMITTED
        {-26, MdnsFailureKind::unavailable, ""},    // AVAHI_ERR_NO_DAEMON
        {-23, MdnsFailureKind::daemonGone, ""},     // AVAHI_ERR_DISCONNECTED
        {-8, MdnsFailureKind::failed, ""},          // AVAHI_ERR_COLLISION: no name was left
        {-22, MdnsFailureKind::failed, ""},         // AVAHI_ERR_DBUS_ERROR
    };
    for (const auto &row : rows) {
        const MdnsFailure failure = host::AvahiMdnsDiscovery::failureOf(row.error);
        EXPECT_EQ(failure.kind, row.kind) << row.error;
        EXPECT_EQ(failure.details, QString::fromLatin1(row.details)) << row.error;
    }
}

} // namespace
