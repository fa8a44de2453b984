#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <gmock/gmock.h>

#include <cerrno>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace kestrovale::testing {
namespace {

class RecordingAnalytics final : public Analytics
{
public:
    void track(const AnalyticsEvent &event) override { events.append(event); }
    QStringList outcomes() const
    {
        QStringList list;
        for (const AnalyticsEvent &event : events)
            list.append(event.properties.value(u"outcome"_qs).toString());
        return list;
    }
    QList<AnalyticsEvent> events;
};

using Pack = FakePackStore::Pack;

class ManagerTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    const ModelRelease newer{.version = u"2026-01-01"_qs,
                             .files = {RemoteModelFile{.name = u"m"_qs, .bytes = 1000}}};
    const ModelRelease older{.version = u"2025-01-01"_qs,
                             .files = {RemoteModelFile{.name = u"m"_qs, .bytes = 900}}};
    const SpeechModelSpec alpha = testPack(u"alpha"_qs, {newer, older});
    const SpeechModelSpec beta = testPack(u"beta"_qs, {newer, older}, {u"eu"_qs, u"es"_qs});
    std::unique_ptr<SpeechModelManager> manager;
    int changes = 0;
    int landings = 0;

    void make(bool startupCleanup = false)
    {
        manager = std::make_unique<SpeechModelManager>(
            QList<SpeechModelSpec>{alpha, beta}, store,
            SpeechModelManagerSettings{.analytics = analytics,
                                       .runStartupCleanup = startupCleanup,
                                       .timers = clock});
        QObject::connect(manager.get(), &SpeechModelManager::changes, [this] { ++changes; });
        QObject::connect(manager.get(), &SpeechModelManager::landed, [this] { ++landings; });
    }

    static Pack installed(const char *version, bool outdated = false)
    {
        return Pack{.installed = true, .version = QString::fromLatin1(version), .outdated = outdated};
    }

    void installOutdated(const SpeechModelSpec &pack)
    {
        store->packs[pack.id] = installed("2025-01-01", true);
    }

    ModelState state(const SpeechModelSpec &pack) const { return manager->stateOf(pack); }

    // The fake keeps every transfer for the test to inspect, and a transfer's
    // callbacks hold the manager's shared state, which holds the store: let
    // them go, or the two keep each other alive past the test.
    // A transfer a test left running is ended first, so that no coroutine of
    // the manager stays suspended on it.
    void TearDown() override
    {
        for (int round = 0; round < 10; ++round) {
            const auto running = store->transfers; // ending one may start another
            bool ended = false;
            for (const auto &transfer : running) {
                if (!transfer->result) {
                    store->finish(transfer, StoreFailure::cancelled());
                    ended = true;
                }
            }
            if (!ended)
                break;
        }
        manager.reset();
        store->transfers.clear();
        store->lastStillFailed = {};
    }
};

TEST_F(ManagerTest, ADownloadRunsFromNotInstalledThroughDownloadingToInstalled)
{
    store->packs[alpha.id] = Pack{.partial = 0.25};
    make();
    EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{0.25}));
    EXPECT_EQ(state(testPack(u"unknown"_qs, {})), ModelState(ModelNotInstalled{}));

    auto downloading = manager->download(alpha, u"de-AT"_qs);
    EXPECT_EQ(state(alpha), ModelState(ModelDownloading{0.25}));
    EXPECT_TRUE(manager->transferring());
    store->last()->progress(0.5);
    EXPECT_EQ(state(alpha), ModelState(ModelDownloading{0.5}));
    EXPECT_FALSE(store->last()->stop());

    store->finish(store->last(), TransferResult{}, installed("2026-01-01"));
    ASSERT_TRUE(downloading.isReady());
    EXPECT_EQ(state(alpha), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));
    EXPECT_FALSE(manager->transferring());
    EXPECT_EQ(analytics->outcomes(), (QStringList{u"started"_qs, u"finished"_qs}));
    EXPECT_EQ(analytics->events[0].properties.value(u"lang"_qs), u"de"_qs);
    EXPECT_EQ(analytics->events[0].properties.value(u"bytes"_qs), 1000);
    EXPECT_EQ(analytics->events[0].onComputer().properties.size(), 1);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(changes, 3);
}

TEST_F(ManagerTest, DownloadOfAnInstalledPackChangesNothingAndOfAnOutdatedOneUpgradesBesideIt)
{
    store->packs[alpha.id] = installed("2026-01-01");
    installOutdated(beta);
    make();
    auto nothing = manager->download(alpha);
    EXPECT_TRUE(nothing.isReady());
    EXPECT_TRUE(store->transfers.empty());
    EXPECT_EQ(changes, 0);

    auto upgrading = manager->download(beta);
    ASSERT_TRUE(store->last());
    EXPECT_EQ(store->last()->kind, u"upgradeInstalled");
    EXPECT_EQ(
        state(beta),
        ModelState(ModelInstalled{.version = u"2025-01-01"_qs, .outdated = true, .upgradeProgress = 0.0}));
    store->finish(store->last(), TransferResult{}, installed("2026-01-01"));
    EXPECT_EQ(state(beta), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));
}

TEST_F(ManagerTest, DownloadOfAFailedPackWhoseFilesAreCompleteOnlyRestoresIt)
{
    store->packs[alpha.id] = installed("2026-01-01");
    make();
    manager->markFailed(alpha);
    EXPECT_EQ(state(alpha), ModelState(ModelFailed{ModelFailureKind::load}));
    const auto failure = SpeechPackFailure::of(state(alpha));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->onDevice());
    EXPECT_EQ(failure->text(), u"SpeechPackFailure(load)");
    EXPECT_FALSE(SpeechPackFailure::of(ModelInstalled{}));

    auto restoring = manager->download(alpha);
    EXPECT_TRUE(restoring.isReady());
    EXPECT_TRUE(store->transfers.empty());
    EXPECT_EQ(state(alpha), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));
}

TEST_F(ManagerTest, APausedFirstDownloadKeepsItsFractionAndALaterDownloadResumes)
{
    make();
    auto first = manager->download(alpha);
    manager->pause(alpha);
    EXPECT_TRUE(store->last()->stop());
    store->packs[alpha.id] = Pack{.partial = 0.4};
    store->finish(store->last(), StoreFailure::cancelled());
    EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{0.4}));
    EXPECT_EQ(analytics->outcomes(), QStringList{u"started"_qs});

    auto second = manager->download(alpha);
    EXPECT_EQ(state(alpha), ModelState(ModelDownloading{0.4}));
    EXPECT_EQ(store->transfers.size(), 2u);
    EXPECT_FALSE(store->last()->stop());
}

struct FailureCase {
    const char *name;
    StoreFailure failure;
    ModelFailureKind kind;
};

FileError fileError(int code)
{
    return FileError{std::error_code(code, std::generic_category()), u"append"_qs, u"/x"_qs};
}

TEST_F(ManagerTest, TransferFailuresBecomeFailedStatesOfTheirKind)
{
    const FailureCase cases[] = {
        {"network", StoreFailure::downloadFailed(u"network-interrupted"_qs, true),
         ModelFailureKind::connection},
        {"status", StoreFailure::downloadFailed(u"HTTP 404"_qs, false), ModelFailureKind::server},
        {"full disk", StoreFailure::fromFile(fileError(ENOSPC)), ModelFailureKind::space},
        {"quota", StoreFailure::fromFile(fileError(EDQUOT)), ModelFailureKind::space},
        {"other file error", StoreFailure::fromFile(fileError(EIO)), ModelFailureKind::server},
        {"digest", StoreFailure::state(u"m does not match its pinned hash"_qs), ModelFailureKind::server},
    };
    make();
    for (const FailureCase &c : cases) {
        auto downloading = manager->download(alpha);
        store->finish(store->last(), c.failure);
        EXPECT_EQ(state(alpha), ModelState(ModelFailed{c.kind})) << c.name;
        EXPECT_EQ(analytics->outcomes().last(), u"failed") << c.name;
        manager->clearFailure(alpha);
        EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{}));
    }
}

TEST_F(ManagerTest, ASideBySideUpgradeShowsItsProgressAndAFailureLeavesTheReleaseUsable)
{
    installOutdated(alpha);
    store->packs[alpha.id].partial = 0.1;
    make();
    EXPECT_THAT(manager->outdated(), ElementsAre(alpha));
    auto upgrading = manager->upgrade(alpha);
    EXPECT_EQ(
        state(alpha),
        ModelState(ModelInstalled{.version = u"2025-01-01"_qs, .outdated = true, .upgradeProgress = 0.1}));
    EXPECT_TRUE(manager->transferring());
    store->last()->progress(0.6);
    EXPECT_EQ(std::get<ModelInstalled>(state(alpha)).upgradeProgress, 0.6);

    // A second upgrade of the same pack does not start.
    auto again = manager->upgrade(alpha);
    EXPECT_TRUE(again.isReady());
    EXPECT_EQ(store->transfers.size(), 1u);

    store->finish(store->last(), StoreFailure::state(u"m does not match its pinned hash"_qs));
    EXPECT_EQ(state(alpha),
              ModelState(ModelInstalled{.version = u"2025-01-01"_qs,
                                        .outdated = true,
                                        .upgradeFailure = ModelFailureKind::server}));
    EXPECT_EQ(analytics->outcomes(), (QStringList{u"started"_qs, u"failed"_qs}));
    EXPECT_FALSE(manager->upgradePaused(alpha));
}

TEST_F(ManagerTest, AnAutomaticUpgradeReportsNothing)
{
    installOutdated(alpha);
    make();
    auto upgrading = manager->upgrade(alpha, {.automatic = true});
    store->finish(store->last(), TransferResult{}, installed("2026-01-01"));
    EXPECT_TRUE(analytics->events.isEmpty());
    EXPECT_EQ(state(alpha), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));
}

TEST_F(ManagerTest, APausedUpgradeIsRememberedUntilTheUserUpgradesAgainButAnInterruptionIsNot)
{
    installOutdated(alpha);
    make();
    auto first = manager->upgrade(alpha);
    manager->pause(alpha);
    store->finish(store->last(), StoreFailure::cancelled());
    EXPECT_TRUE(manager->upgradePaused(alpha));
    EXPECT_EQ(state(alpha), ModelState(ModelInstalled{.version = u"2025-01-01"_qs, .outdated = true}));

    auto automatic = manager->upgrade(alpha, {.automatic = true});
    EXPECT_TRUE(manager->upgradePaused(alpha)); // the upgrader does not override a user's pause
    manager->interrupt(alpha);
    store->finish(store->last(), StoreFailure::cancelled());
    EXPECT_TRUE(manager->upgradePaused(alpha));

    auto byUser = manager->upgrade(alpha);
    EXPECT_FALSE(manager->upgradePaused(alpha));
    manager->interrupt(alpha);
    store->finish(store->last(), StoreFailure::downloadFailed(u"network-interrupted"_qs, true));
    EXPECT_FALSE(manager->upgradePaused(alpha));
    EXPECT_EQ(state(alpha), ModelState(ModelInstalled{.version = u"2025-01-01"_qs, .outdated = true}));

    // An interrupt outside an upgrade is ignored.
    manager->interrupt(beta);
    auto download = manager->download(beta);
    EXPECT_FALSE(store->last()->stop());
}

TEST_F(ManagerTest, ADeleteFirstUpgradeDownloadsAfreshAndItsFailureIsAFailedPack)
{
    installOutdated(alpha);
    installOutdated(beta);
    make();
    auto upgrading = manager->upgrade(alpha, {.deleteFirst = true});
    EXPECT_EQ(store->last()->kind, u"replaceInstalled");
    EXPECT_EQ(state(alpha), ModelState(ModelDownloading{0}));
    store->finish(store->last(), StoreFailure::fromFile(fileError(ENOSPC)));
    EXPECT_EQ(state(alpha), ModelState(ModelFailed{ModelFailureKind::space}));

    auto second = manager->upgrade(beta, {.deleteFirst = true});
    store->finish(store->last(), TransferResult{}, installed("2026-01-01"));
    EXPECT_EQ(state(beta), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));

    // An automatic upgrade never deletes first.
    installOutdated(beta);
    manager->runStartupCleanup();
    auto automatic = manager->upgrade(beta, {.automatic = true, .deleteFirst = true});
    EXPECT_EQ(store->last()->kind, u"upgradeInstalled");
}

TEST_F(ManagerTest, RemoveWaitsAtMostFiveSecondsForAnUpgradeThatDoesNotStop)
{
    installOutdated(alpha);
    make();
    auto upgrading = manager->upgrade(alpha);
    const auto transfer = store->last();
    auto removing = manager->remove(alpha);
    EXPECT_TRUE(transfer->stop());
    EXPECT_FALSE(removing.isReady());
    EXPECT_FALSE(store->calls.contains(u"remove alpha"_qs));

    const qint64 started = clock->nowMicroseconds();
    drive(removing, *clock);
    EXPECT_EQ(clock->nowMicroseconds() - started, 5000000);
    EXPECT_TRUE(store->calls.contains(u"remove alpha"_qs));
    EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{}));

    store->finish(transfer, StoreFailure::cancelled());
    EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{}));
}

TEST_F(ManagerTest, RemoveGoesOnAsSoonAsTheUpgradeStops)
{
    installOutdated(alpha);
    make();
    auto upgrading = manager->upgrade(alpha);
    auto removing = manager->remove(alpha);
    store->finish(store->last(), StoreFailure::cancelled());
    const qint64 started = clock->nowMicroseconds();
    drive(removing, *clock);
    EXPECT_EQ(clock->nowMicroseconds(), started);
    EXPECT_TRUE(store->calls.contains(u"remove alpha"_qs));
    EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{}));
}

TEST_F(ManagerTest, ReverifyOnlyTouchesAFailedPackAndLeavesItFailed)
{
    store->packs[alpha.id] = installed("2026-01-01");
    make();
    auto notFailed = manager->reverify(alpha);
    EXPECT_FALSE(store->calls.contains(u"discardDamaged alpha"_qs));

    manager->markFailed(alpha);
    const int before = changes;
    auto reverifying = manager->reverify(alpha);
    drive(reverifying, *clock);
    EXPECT_TRUE(store->calls.contains(u"discardDamaged alpha"_qs));
    EXPECT_TRUE(store->lastStillFailed());
    EXPECT_EQ(state(alpha), ModelState(ModelFailed{ModelFailureKind::load}));
    EXPECT_EQ(changes, before + 1);
    manager->clearFailure(alpha);
    EXPECT_FALSE(store->lastStillFailed());
}

TEST_F(ManagerTest, AnOverlayRecomputesThePacksNotInFlightWithOneChange)
{
    make();
    auto downloading = manager->download(alpha);
    store->packs[beta.id] = installed("2026-01-01");
    store->packs[alpha.id] = installed("2026-01-01");
    SpeechModelSpec replaced = beta;
    replaced.displayName = u"Beta 2"_qs;
    const int before = changes;
    manager->applyOverlay({{beta.id, replaced}});
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(manager->effectiveSpec(beta).displayName, u"Beta 2");
    EXPECT_EQ(manager->effectiveSpecById(u"beta"_qs)->displayName, u"Beta 2");
    EXPECT_EQ(manager->effectiveSpecById(u"tessmere"_qs)->id, u"tessmere"); // from the desktop catalog
    EXPECT_FALSE(manager->effectiveSpecById(u"nothing"_qs));
    EXPECT_EQ(state(beta), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));
    EXPECT_TRUE(std::holds_alternative<ModelDownloading>(state(alpha)));
    EXPECT_EQ(landings, 1);
}

TEST_F(ManagerTest, TheStartUpCleanUpSweepsEveryPackInOrderAndSignalsOnlyARealChange)
{
    make(false);
    EXPECT_TRUE(store->calls.isEmpty());
    manager->runStartupCleanup();
    EXPECT_EQ(store->calls,
              (QStringList{u"removeSuperseded alpha"_qs, u"sweepStalePartials alpha"_qs,
                           u"removeSuperseded beta"_qs, u"sweepStalePartials beta"_qs}));
    EXPECT_EQ(changes, 0);
    store->packs[beta.id] = Pack{.partial = 0.5};
    manager->runStartupCleanup();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state(beta), ModelState(ModelNotInstalled{0.5}));

    // Constructed with the clean-up, it runs at once.
    store->calls.clear();
    make(true);
    EXPECT_EQ(store->calls.size(), 4);
}

TEST_F(ManagerTest, BundledPacksAreCheckingUntilTheirDigestsAreKnown)
{
    store->packs[alpha.id] = Pack{.installed = true,
                                  .version = u"2026-01-01"_qs,
                                  .bundled = true,
                                  .checkGives = BundledVerdict{u"2026-01-01"_qs}};
    store->packs[beta.id] = Pack{.installed = true, .version = u"2026-01-01"_qs, .bundled = true};
    make(false);
    EXPECT_EQ(manager->trustOf(alpha), PackTrust::checking);
    manager->runStartupCleanup();
    EXPECT_EQ(manager->trustOf(alpha), PackTrust::verified);
    EXPECT_EQ(manager->trustOf(beta), PackTrust::untrusted);
    store->packs[alpha.id].bundled = false;
    EXPECT_EQ(manager->trustOf(alpha), PackTrust::verified);
}

TEST_F(ManagerTest, UpgradeAllStopsAtThePackTheUserPaused)
{
    installOutdated(alpha);
    installOutdated(beta);
    make();
    QStringList asked;
    auto all = manager->upgradeAll(
        {alpha, beta},
        [](const SpeechModelSpec &pack) {
            return std::optional<QString>(pack.id == u"beta" ? u"eu"_qs : u"de"_qs);
        },
        [&asked](SpeechModelSpec pack) -> QCoro::Task<bool> {
            asked.append(pack.id);
            co_return false;
        });
    EXPECT_TRUE(manager->upgradingAll());
    ASSERT_EQ(store->transfers.size(), 1u);
    manager->pause(alpha);
    store->finish(store->last(), StoreFailure::cancelled());
    EXPECT_TRUE(all.isReady());
    EXPECT_FALSE(manager->upgradingAll());
    EXPECT_EQ(asked, QStringList{u"alpha"_qs});
    EXPECT_EQ(store->transfers.size(), 1u);
}

TEST_F(ManagerTest, UpgradeAllUpgradesEachOutdatedPackInOrder)
{
    installOutdated(alpha);
    installOutdated(beta);
    make();
    auto all = manager->upgradeAll({alpha, beta}, {}, {});
    store->finish(store->last(), TransferResult{}, installed("2026-01-01"));
    ASSERT_EQ(store->transfers.size(), 2u);
    EXPECT_EQ(store->last()->id, u"beta");
    store->finish(store->last(), TransferResult{}, installed("2026-01-01"));
    EXPECT_TRUE(all.isReady());
    EXPECT_TRUE(manager->outdated().isEmpty());
}

TEST_F(ManagerTest, WritesPunctuationFollowsTheInstalledRelease)
{
    SpeechModelSpec pack = testPack(u"alpha"_qs, {newer, older});
    pack.writesPunctuation = true;
    pack.releases[1].writesPunctuation = false;
    store->packs[pack.id] = installed("2025-01-01", true);
    manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{pack}, store,
                                                   SpeechModelManagerSettings{.runStartupCleanup = false});
    EXPECT_FALSE(manager->writesPunctuation(pack));
    store->packs[pack.id] = Pack{};
    manager->runStartupCleanup();
    EXPECT_TRUE(manager->writesPunctuation(pack));
}

// The language of a download event: the given tag's base language, else the
// pack's only language, else "mul".
TEST(ModelDownloadEvents, NameTheLanguageByTheRule)
{
    struct Case {
        const char *pack;
        std::optional<QString> language;
        const char *lang;
    };
    const Case cases[] = {{"nemotron-3.5-streaming", u"de-AT"_qs, "de"},
                          {"nemotron-3.5-streaming", std::nullopt, "mul"},
                          {"nemotron-3.5-streaming", u""_qs, "mul"},
                          {"eu-conformer-ctc", std::nullopt, "eu"},
                          {"gigaam-multilingual-ctc", u"kk_KZ"_qs, "kk"}};
    for (const Case &c : cases) {
        auto store = std::make_shared<FakePackStore>();
        auto analytics = std::make_shared<RecordingAnalytics>();
        SpeechModelManager manager(SpeechModelCatalog::desktopCatalog(), store,
                                   SpeechModelManagerSettings{.analytics = analytics,
                                                              .runStartupCleanup = false});
        SpeechModelSpec pack = *manager.effectiveSpecById(QString::fromLatin1(c.pack));
        auto downloading = manager.download(pack, c.language);
        ASSERT_EQ(analytics->events.size(), 1);
        EXPECT_EQ(analytics->events[0].name, u"model_download");
        EXPECT_EQ(analytics->events[0].properties.value(u"lang"_qs).toString(), QString::fromLatin1(c.lang))
            << c.pack;
        EXPECT_EQ(analytics->events[0].properties.value(u"bytes"_qs).toLongLong(), pack.totalByteCount());
        store->finish(store->last(), StoreFailure::cancelled());
        store->transfers.clear(); // see ManagerTest::TearDown
    }
}

} // namespace
} // namespace kestrovale::testing

namespace kestrovale::testing {
namespace {

TEST_F(ManagerTest, UpgradeAllEndsQuietlyWhenTheManagerGoesWhileTheUserChooses)
{
    installOutdated(alpha);
    make();
    auto all = manager->upgradeAll({alpha}, {}, [this](SpeechModelSpec) -> QCoro::Task<bool> {
        auto thinking = delay(*clock, std::chrono::seconds(1));
        co_await thinking;
        co_return true;
    });
    manager.reset();
    clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(all.isReady());
    EXPECT_TRUE(store->transfers.empty());
}

} // namespace
} // namespace kestrovale::testing

namespace kestrovale::testing {
namespace {

// A removal deletes the folder under a running first download, whose next
// write then fails: that failure is the removal's doing, not the pack's.
TEST_F(ManagerTest, AFirstDownloadThatFailsBecauseItWasRemovedIsNoFailedPack)
{
    make();
    auto downloading = manager->download(alpha);
    const auto transfer = store->last();
    auto removing = manager->remove(alpha);
    drive(removing, *clock);
    EXPECT_TRUE(transfer->stop());
    store->finish(transfer, StoreFailure::fromFile(fileError(ENOENT)));
    EXPECT_EQ(state(alpha), ModelState(ModelNotInstalled{}));
    EXPECT_EQ(analytics->outcomes(), QStringList{u"started"_qs});
}

} // namespace
} // namespace kestrovale::testing
