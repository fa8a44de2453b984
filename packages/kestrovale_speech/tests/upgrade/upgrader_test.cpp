/*
 * Drives the automatic upgrader through a real SpeechModelManager, with a fake store and a virtual
 * clock in place of downloads and time. A test marks packs as outdated in the store, builds the
 * objects with make() and runs a pass; the transfer that the pass starts stays open until the test
 * finishes it, which lets the pass go on. The upgrader's conditions are callbacks that read the
 * fixture's fields at each call, so a test can change one in the middle of an upgrade. Store
 * records must be in place before make(), or be read again through runStartupCleanup().
 */
#include "kestrovale/speech/speech_pack_upgrader.h"

#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace kestrovale::testing {
namespace {

using Pack = FakePackStore::Pack;

// A QCoro task runs at once up to its first real wait, and this one has none. A pass that asks for
// free space or the network therefore goes on within the same call, with no event loop.
QCoro::Task<std::optional<qint64>> answer(std::optional<qint64> value)
{
    co_return value;
}

QCoro::Task<bool> answerBool(bool value)
{
    co_return value;
}

class TickingCadence final : public ForegroundCadence
{
public:
    ListenerId addListener(std::function<void()> listener) override
    {
        listeners.push_back(std::move(listener));
        // The size after the insertion serves as the id, so the first listener gets 1 and no id is
        // 0.
        return listeners.size();
    }
    void removeListener(ListenerId) override {}
    void tick()
    {
        for (const auto &listener : listeners)
            listener();
    }
    std::vector<std::function<void()>> listeners;
};

class UpgraderTest : public ::testing::Test
{
public:
    // The least free space that lets the 1000-byte release start; one byte less holds it back.
    static constexpr qint64 roomFor1000 = 1000 + SpeechPackUpgrader::headroomBytes;

    const ModelRelease newer{.version = u"2026-01-01"_qs,
                             .files = {RemoteModelFile{.name = u"m"_qs, .bytes = 1000}}};
    const ModelRelease older{.version = u"2025-01-01"_qs,
                             .files = {RemoteModelFile{.name = u"m"_qs, .bytes = 900}}};
    const SpeechModelSpec alpha = testPack(u"alpha"_qs, {newer, older});
    const SpeechModelSpec beta = testPack(u"beta"_qs, {newer, older});

    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<SpeechModelManager> manager;
    std::unique_ptr<SpeechPackUpgrader> upgrader;
    bool enabled = true;
    bool busy = false;
    bool unmetered = true;
    int unmeteredAsked = 0;
    std::optional<qint64> freeBytes = roomFor1000;
    QStringList logLines;

    void make()
    {
        // The manager and the upgrader take the store and clock of this moment, so a test that
        // replaces either must do so before make(). In a repeated call the old upgrader would
        // still refer to the manager destroyed here, which is why endEverything() comes first.
        manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{alpha, beta}, store,
                                                       SpeechModelManagerSettings{.runStartupCleanup = false,
                                                                                  .timers = clock});
        upgrader = std::make_unique<SpeechPackUpgrader>(
            *manager,
            SpeechPackUpgraderSettings{.enabled = [this] { return enabled; },
                                       .freeBytes = [this] { return answer(freeBytes); },
                                       .busy = [this] { return busy; },
                                       .unmetered =
                                           [this] {
                                               ++unmeteredAsked;
                                               return answerBool(unmetered);
                                           },
                                       .log = [this](const QString &line) { logLines.append(line); },
                                       .timers = clock});
    }

    void installOutdated(const SpeechModelSpec &pack)
    {
        // The version is that of the older release. Only the store's record changes; a manager
        // that already exists has to read the states again to see it.
        store->packs[pack.id] = Pack{.installed = true, .version = u"2025-01-01"_qs, .outdated = true};
    }

    /// Runs a pass; true when it started an upgrade (which it then waits for).
    bool passStartsUpgrade()
    {
        // The count can be compared right after run(), since the fixture's answers do not suspend
        // and a transfer is thus started before run() returns.
        const size_t before = store->transfers.size();
        pass = std::make_unique<QCoro::Task<void>>(upgrader->run());
        return store->transfers.size() > before;
    }

    // A successful upgrade passes the pack's new record in after, without the outdated mark;
    // failures and interruptions leave it empty, and the old version stays installed.
    void finishLast(TransferResult result, std::optional<Pack> after = {})
    {
        store->finish(store->last(), std::move(result), std::move(after));
    }

    /// Ends every transfer still running (ending one may start another),
    /// then lets go of the upgrader, the manager and the fake's callbacks,
    /// which hold the manager's state and would keep it alive in a cycle.
    void endEverything()
    {
        // The limit keeps a pass that starts a new transfer at each ending from looping forever.
        for (int round = 0; round < 10; ++round) {
            // A copy, because finish() may append a transfer to the store's own list, which would
            // invalidate the iterators of the loop below.
            const auto running = store->transfers;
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
        pass.reset();
        // The upgrader holds a reference to the manager and so has to go before it.
        upgrader.reset();
        manager.reset();
        store->transfers.clear();
        store->lastStillFailed = {};
    }

    // GoogleTest calls this also after a failed ASSERT, when a transfer may still be open.
    void TearDown() override { endEverything(); }

    std::unique_ptr<QCoro::Task<void>> pass;
};

TEST_F(UpgraderTest, EachConditionHoldsBackTheUpgrade)
{
    // Each later row breaks one condition. The first breaks none and must start, otherwise an
    // upgrader that never starts anything would pass the whole table.
    const struct {
        const char *why;
        std::function<void(UpgraderTest &)> arrange;
        bool starts;
    } cases[] = {
        {"every condition holds", [](UpgraderTest &) {}, true},
        {"automatic updates off", [](UpgraderTest &t) { t.enabled = false; }, false},
        {"a read is open", [](UpgraderTest &t) { t.busy = true; }, false},
        {"metered or unknown network", [](UpgraderTest &t) { t.unmetered = false; }, false},
        {"free space unknown", [](UpgraderTest &t) { t.freeBytes.reset(); }, false},
        {"one byte short of the headroom", [](UpgraderTest &t) { t.freeBytes = roomFor1000 - 1; }, false},
        {"release forbids automatic upgrades",
         [](UpgraderTest &t) {
             ModelRelease pinned = t.newer;
             pinned.autoUpgrade = false;
             t.store->overlay.insert(t.alpha.id, t.alpha.withReleases({pinned, t.older}));
         },
         false},
        {"release above 1 GiB",
         [](UpgraderTest &t) {
             ModelRelease large = t.newer;
             large.files[0].bytes = (qint64(1) << 30) + 1;
             t.store->overlay.insert(t.alpha.id, t.alpha.withReleases({large, t.older}));
             // Far more space than the release needs, so that its size alone, one byte above the
             // limit, can hold it back.
             t.freeBytes = qint64(1) << 40;
         },
         false},
        {"another pack downloads",
         [](UpgraderTest &t) { [[maybe_unused]] const auto downloading = t.manager->download(t.beta); },
         false},
        {"the user paused this pack's upgrade",
         [](UpgraderTest &t) {
             [[maybe_unused]] const auto byUser = t.manager->upgrade(t.alpha);
             t.manager->pause(t.alpha);
             t.finishLast(StoreFailure::cancelled());
         },
         false},
    };
    for (const auto &c : cases) {
        // Each case on a store, manager and upgrader of its own.
        endEverything();
        store = std::make_shared<FakePackStore>();
        clock = std::make_shared<VirtualClock>();
        enabled = true;
        busy = false;
        unmetered = true;
        freeBytes = roomFor1000;
        installOutdated(alpha);
        make();
        c.arrange(*this);
        // Counted after arrange(), because two of the cases start a transfer of their own there,
        // which must not pass for the upgrader's.
        const size_t before = store->transfers.size();
        pass = std::make_unique<QCoro::Task<void>>(upgrader->run());
        const bool started = store->transfers.size() > before;
        EXPECT_EQ(started, c.starts) << c.why;
        if (started) {
            EXPECT_EQ(store->last()->kind, u"upgradeInstalled") << "side by side";
            finishLast(TransferResult{}, Pack{.installed = true, .version = u"2026-01-01"_qs});
        }
        // A pass that was held back is over at once; one that started is over now that its
        // transfer has finished.
        EXPECT_TRUE(pass->isReady()) << c.why;
    }
}

TEST_F(UpgraderTest, MeteredNetworkEndsThePassBeforeAnyPack)
{
    installOutdated(alpha);
    installOutdated(beta);
    unmetered = false;
    make();
    EXPECT_FALSE(passStartsUpgrade());
    // Two packs are outdated, so a pass that went on to beta would have asked twice.
    EXPECT_EQ(unmeteredAsked, 1) << "the pass ended at the first pack";
}

TEST_F(UpgraderTest, PacksAreUpgradedOneAfterAnotherInCatalogOrder)
{
    installOutdated(alpha);
    installOutdated(beta);
    make();
    ASSERT_TRUE(passStartsUpgrade());
    EXPECT_EQ(store->last()->id, u"alpha");
    // The first pass is still waiting for alpha here, so this call returns a finished task and
    // starts nothing.
    auto second = upgrader->run();
    EXPECT_TRUE(second.isReady()) << "passes never overlap";
    EXPECT_EQ(store->transfers.size(), 1u);
    finishLast(TransferResult{}, Pack{.installed = true, .version = u"2026-01-01"_qs});
    // Beta starts inside the finish of alpha, with no new call of run() and no clock step.
    ASSERT_EQ(store->transfers.size(), 2u);
    EXPECT_EQ(store->last()->id, u"beta");
    finishLast(TransferResult{}, Pack{.installed = true, .version = u"2026-01-01"_qs});
    EXPECT_TRUE(pass->isReady());
}

TEST_F(UpgraderTest, ReadOpeningDuringAnUpgradeInterruptsItWithinFiveSeconds)
{
    installOutdated(alpha);
    make();
    ASSERT_TRUE(passStartsUpgrade());
    // The conditions are checked again every 5 s. The check at 5 s finds them met; busy is set
    // after it, so nothing happens up to 9.999 s, and the check at 10 s asks the transfer to stop.
    clock->advance(5s);
    EXPECT_FALSE(store->last()->stop()) << "conditions still hold";
    busy = true;
    clock->advance(4999ms);
    EXPECT_FALSE(store->last()->stop());
    clock->advance(1ms);
    EXPECT_TRUE(store->last()->stop());
    // stop() only asks; the transfer ends when the test reports it as cancelled.
    finishLast(StoreFailure::cancelled());
    EXPECT_TRUE(pass->isReady());
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "the re-check stops with the upgrade";
    EXPECT_EQ(manager->stateOf(alpha),
              ModelState(ModelInstalled{.version = u"2025-01-01"_qs, .outdated = true}));
    EXPECT_EQ(upgrader->failedAttempts(alpha.id), 0) << "an interruption is no failure";
    EXPECT_FALSE(manager->upgradePaused(alpha));

    busy = false;
    EXPECT_TRUE(passStartsUpgrade()) << "a later pass tries again";
}

TEST_F(UpgraderTest, NetworkTurningMeteredInterruptsTheUpgrade)
{
    installOutdated(alpha);
    make();
    ASSERT_TRUE(passStartsUpgrade());
    unmetered = false;
    clock->advance(5s);
    EXPECT_TRUE(store->last()->stop());
}

TEST_F(UpgraderTest, PackThatFailedTwiceIsSkipped)
{
    installOutdated(alpha);
    make();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(passStartsUpgrade()) << attempt;
        finishLast(StoreFailure::state(u"m does not match its pinned hash"_qs));
        EXPECT_EQ(upgrader->failedAttempts(alpha.id), attempt);
    }
    // Alpha is still outdated and all conditions hold, so only its two failures keep this third
    // pass from starting.
    EXPECT_FALSE(passStartsUpgrade());
    installOutdated(beta);
    manager->runStartupCleanup(); // the states are read again
    EXPECT_TRUE(passStartsUpgrade()) << "other packs still upgrade";
    EXPECT_EQ(store->last()->id, u"beta");
}

TEST_F(UpgraderTest, StartPassesAfterThirtySecondsAndOnEveryTick)
{
    installOutdated(alpha);
    make();
    auto cadence = std::make_shared<TickingCadence>();
    upgrader->overlayChanged();
    EXPECT_TRUE(store->transfers.empty()) << "not armed before start";

    upgrader->start(cadence);
    upgrader->start(cadence);
    // The second start() has no effect; a second listener would run two passes per tick.
    ASSERT_EQ(cadence->listeners.size(), 1u);
    upgrader->overlayChanged();
    clock->advance(29s);
    EXPECT_TRUE(store->transfers.empty()) << "overlay changes wait for the first delayed pass";

    enabled = false;
    cadence->tick(); // ticks run passes also within the first 30 s
    enabled = true;
    EXPECT_TRUE(store->transfers.empty());
    cadence->tick();
    ASSERT_EQ(store->transfers.size(), 1u);
    finishLast(StoreFailure::state(u"broken"_qs));

    // This reaches 30 s after start(). Alpha has failed once, which is below the limit of two, so
    // the delayed pass tries it again.
    clock->advance(1s);
    EXPECT_EQ(store->transfers.size(), 2u) << "the delayed pass";
    finishLast(TransferResult{}, Pack{.installed = true, .version = u"2026-01-01"_qs});

    installOutdated(beta);
    manager->runStartupCleanup();
    upgrader->overlayChanged();
    // No clock step is needed: once the delayed pass has run, an overlay change runs a pass at
    // once.
    ASSERT_EQ(store->transfers.size(), 3u) << "armed now";
    EXPECT_EQ(store->last()->id, u"beta");
}

TEST_F(UpgraderTest, AnUpgraderThatGoesBeforeItsFirstPassLeavesNoTimerBehind)
{
    make();
    // Compared with the count before start() and not with zero, since the manager shares this
    // clock and may have timers of its own.
    const int before = clock->pendingTimerCount();
    upgrader->start(std::make_shared<TickingCadence>());
    ASSERT_TRUE(clock->hasPendingTimerOf(SpeechPackUpgrader::firstPassDelay));
    upgrader.reset();
    EXPECT_EQ(clock->pendingTimerCount(), before);
}

} // namespace
} // namespace kestrovale::testing
