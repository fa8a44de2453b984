#include "kestrovale/connectivity/mdns_sighting_tap.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QCoroTask>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

class FakeMdns final : public MdnsDiscovery
{
public:
    Result<int, MdnsFailure> advertise(const MdnsAdvert &) override { return 1; }
    void withdraw(int) override {}
    Result<void, MdnsFailure> startBrowsing(const QString &serviceType) override
    {
        browsed = serviceType;
        if (failure)
            return *failure;
        return {};
    }
    void stopBrowsing() override { browsed.clear(); }

    void find(const QString &name, const QStringList &addresses)
    {
        Q_EMIT serviceFound(
            MdnsService{.instanceName = name,
                        .serviceType = u"_kestrovale._tcp"_s,
                        .port = 4040,
                        .txt = {{u"sid"_s, u"s"_s}, {u"hid"_s, u"d1"_s}, {u"name"_s, u"Studio"_s}},
                        .addresses = addresses});
    }
    void lose(const QString &name) { Q_EMIT serviceLost(name); }
    void fail() { Q_EMIT browsingFailed({MdnsFailureKind::daemonGone, u"gone"_s, {}}); }

    QString browsed;
    std::optional<MdnsFailure> failure;
};

class MdnsSightingTapTest : public kestrovale::testing::TestFixture
{
protected:
    void SetUp() override
    {
        QObject::connect(&tap, &SightingSource::hostsChanged,
                         [this](const QList<DiscoveredHost> &hosts) { published.append(hosts); });
    }
    QStringList lastNames() const
    {
        QStringList names;
        for (const DiscoveredHost &host : published.last())
            names.append(host.instanceName);
        return names;
    }

    FakeMdns mdns;
    MdnsSightingTap tap{&mdns};
    QList<QList<DiscoveredHost>> published;
};

TEST_F(MdnsSightingTapTest, PublishesTheVisibleServicesWithTheirAddressesInDialOrder)
{
    ASSERT_TRUE(QCoro::waitFor(tap.start()).ok());
    EXPECT_EQ(mdns.browsed, u"_kestrovale._tcp"_s);
    mdns.find(u"Studio [session]"_s, {u"fe80::1"_s, u"10.77.0.1"_s});
    ASSERT_EQ(published.size(), 1);
    ASSERT_EQ(published.last().size(), 1);
    EXPECT_EQ(published.last()[0].addresses, (QStringList{u"10.77.0.1"_s, u"fe80::1"_s}));
    EXPECT_EQ(published.last()[0].displayName, u"Studio"_s);

    mdns.find(u"Studio [session] #2"_s, {u"10.77.0.1"_s});
    mdns.find(u"Studio [session] (2)"_s, {u"10.77.0.1"_s});
    EXPECT_EQ(lastNames(), QStringList{u"Studio [session] (2)"_s}) << "the renamed registration shows";
    const qsizetype before = published.size();
    mdns.find(u"Studio [session] #2"_s, {u"10.77.0.1"_s});
    EXPECT_EQ(published.size(), before) << "a hidden entry again publishes nothing";

    mdns.find(u"Studio [session] (2)"_s, {u" "_s});
    EXPECT_EQ(lastNames(), QStringList{u"Studio [session] #2"_s}) << "no usable address: as good as lost";
    mdns.lose(u"Studio [session] #2"_s);
    mdns.lose(u"Studio [session]"_s);
    EXPECT_TRUE(published.last().isEmpty());
}

TEST_F(MdnsSightingTapTest, ABrowserThatStopsClearsTheSightings)
{
    ASSERT_TRUE(QCoro::waitFor(tap.start()).ok());
    mdns.find(u"Studio [session]"_s, {u"10.77.0.1"_s});
    mdns.fail();
    EXPECT_TRUE(published.last().isEmpty());
    mdns.find(u"Late [session]"_s, {u"10.77.0.1"_s});
    EXPECT_TRUE(published.last().isEmpty()) << "nothing is sighted until started again";
}

TEST_F(MdnsSightingTapTest, StartFailsWithoutAWorkingPlugin)
{
    mdns.failure = MdnsFailure{MdnsFailureKind::unavailable, u"the event loop is not GLib's"_s, {}};
    const auto started = QCoro::waitFor(tap.start());
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message, u"unavailable: the event loop is not GLib's"_s);
    mdns.find(u"Studio [session]"_s, {u"10.77.0.1"_s});
    EXPECT_TRUE(published.isEmpty());

    MdnsSightingTap without(nullptr);
    EXPECT_FALSE(QCoro::waitFor(without.start()).ok());
}

TEST_F(MdnsSightingTapTest, ARestartForgetsWhatTheOldBrowseShowedSilently)
{
    ASSERT_TRUE(QCoro::waitFor(tap.start()).ok());
    mdns.find(u"Studio [session]"_s, {u"10.77.0.1"_s});
    ASSERT_EQ(tap.hosts().size(), 1);
    int changes = 0;
    QObject::connect(&tap, &SightingSource::hostsChanged, [&changes] { ++changes; });
    ASSERT_TRUE(QCoro::waitFor(tap.start()).ok());
    EXPECT_TRUE(tap.hosts().isEmpty());
    EXPECT_EQ(changes, 0);
    // What the new browse finds is shown again.
    mdns.find(u"Studio [session]"_s, {u"10.77.0.1"_s});
    EXPECT_EQ(tap.hosts().size(), 1);
}

} // namespace
