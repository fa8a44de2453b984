#include "kestrovale/desktop/testing/lifecycle_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_engine/desktop_engine_host_lifecycle.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Pack = LifecyclePackStore::Pack;

class DesktopEngineHostLifecycleTest : public TestFixture
{
protected:
    DesktopEngineHostLifecycleTest()
    {
        store->packs[alpha.id] = Pack{.installed = true, .version = older.version, .outdated = true};
        manager = std::make_shared<SpeechModelManager>(QList<SpeechModelSpec>{alpha, beta}, store,
                                                       SpeechModelManagerSettings{.runStartupCleanup = false,
                                                                                  .timers = clock});
        lifecycle = std::make_unique<DesktopEngineHostLifecycle>(manager, scope);
    }

    /// The pack's upgrade to the newer release lands.
    void upgradeAlpha()
    {
        detach(manager->upgrade(alpha));
        store->finish(alpha.id, Pack{.installed = true, .version = newer.version});
    }
    qsizetype cleanups(const QString &id) const { return store->calls.count(u"removeSuperseded "_s + id); }

    const ModelRelease newer{.version = u"2026-01-01"_s,
                             .files = {RemoteModelFile{.name = u"m"_s, .bytes = 1000}}};
    const ModelRelease older{.version = u"2025-01-01"_s,
                             .files = {RemoteModelFile{.name = u"m"_s, .bytes = 900}}};
    const SpeechModelSpec alpha{.id = u"alpha"_s,
                                .displayName = u"alpha"_s,
                                .languages = {u"de"_s},
                                .releases = {newer, older}};
    const SpeechModelSpec beta{.id = u"beta"_s,
                               .displayName = u"beta"_s,
                               .languages = {u"eu"_s},
                               .releases = {newer, older}};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    std::shared_ptr<FakeResidentHost> host = std::make_shared<FakeResidentHost>();
    EngineScope scope{[this] { return host; }};
    std::shared_ptr<SpeechModelManager> manager;
    std::unique_ptr<DesktopEngineHostLifecycle> lifecycle;
};

TEST_F(DesktopEngineHostLifecycleTest, TakesTheProcessHostFromTheScope)
{
    EXPECT_EQ(scope.residentModelHost(), host);
}

TEST_F(DesktopEngineHostLifecycleTest, AnUpgradeWhileAReadUsesThePackWaitsForTheBusyWorker)
{
    host->workers = {{.packId = u"alpha"_s, .busy = true}, {.packId = u"alpha"_s}};
    upgradeAlpha();
    EXPECT_EQ(host->events, QStringList{u"evictIdle replaced alpha"_s});
    EXPECT_EQ(lifecycle->pending(), QSet<QString>{u"alpha"_s});
    // The idle worker quits; the busy one still holds the old release.
    host->quitAsked();
    clock->advance(std::chrono::minutes(10));
    EXPECT_EQ(cleanups(u"alpha"_s), 0);
    // The read ends and its worker exits: the old release goes, once.
    host->exitBusy(u"alpha"_s);
    EXPECT_EQ(cleanups(u"alpha"_s), 1);
    EXPECT_TRUE(lifecycle->pending().isEmpty());
    Q_EMIT host->residentExited(u"alpha"_s);
    EXPECT_EQ(cleanups(u"alpha"_s), 1);
}

TEST_F(DesktopEngineHostLifecycleTest, AnUpgradeWithNoWorkerLeftCleansUpAtOnce)
{
    upgradeAlpha();
    EXPECT_EQ(host->events, QStringList{u"evictIdle replaced alpha"_s});
    EXPECT_EQ(cleanups(u"alpha"_s), 1);
    EXPECT_TRUE(lifecycle->pending().isEmpty());
}

TEST_F(DesktopEngineHostLifecycleTest, APackRemovedWhilePendingIsNeverCleanedUp)
{
    host->workers = {{.packId = u"alpha"_s, .busy = true}};
    upgradeAlpha();
    ASSERT_EQ(lifecycle->pending(), QSet<QString>{u"alpha"_s});
    const auto removing = manager->remove(alpha);
    clock->advance(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return !manager->isInstalled(alpha); }));
    EXPECT_EQ(host->events, (QStringList{u"evictIdle replaced alpha"_s, u"evictIdle removed alpha"_s}));
    EXPECT_TRUE(lifecycle->pending().isEmpty());
    host->exitBusy(u"alpha"_s);
    EXPECT_EQ(cleanups(u"alpha"_s), 0);
}

TEST_F(DesktopEngineHostLifecycleTest, ANewlyInstalledPackCausesNoEvictionAndNoCleanUp)
{
    detach(manager->download(beta));
    store->finish(beta.id, Pack{.installed = true, .version = newer.version});
    ASSERT_TRUE(manager->isInstalled(beta));
    EXPECT_TRUE(host->events.isEmpty());
    EXPECT_EQ(cleanups(u"beta"_s), 0);
}

TEST_F(DesktopEngineHostLifecycleTest, AnExitOfAPackNotPendingDoesNothing)
{
    host->workers = {{.packId = u"alpha"_s}};
    host->exitBusy(u"alpha"_s);
    Q_EMIT host->residentExited(u"alpha"_s);
    EXPECT_EQ(cleanups(u"alpha"_s), 0);
}

TEST_F(DesktopEngineHostLifecycleTest, WithoutAHostAReplacedPackIsCleanedUpAtOnce)
{
    EngineScope bare;
    DesktopEngineHostLifecycle alone(manager, bare);
    upgradeAlpha();
    // Both watchers saw the upgrade: the one over the fake host and this one.
    EXPECT_EQ(cleanups(u"alpha"_s), 2);
}

} // namespace
