/*
 * Checks which card state follows from a single pack's model state, and when several packs
 * together offer a joint update. The first is a table over one function. The second runs a manager
 * over the fake store: a test fills the store, calls runStartupCleanup() and then reads the lists,
 * and transfers end only when the test finishes them.
 */
#include "kestrovale/settings_window/pack_card_state.h"

#include "pack_manager_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

TEST(PackCardState, TheFirstMatchingStateChoosesTheActions)
{
    using A = PackCardAction;
    struct Case {
        const char *name;
        bool bundled;
        ModelState state;
        PackCardState expected;
    };
    // Rows with several fields set fix the order of the checks: bundled beats installed, and a
    // running or failed update beats plain outdated. Progress counts only while something runs: a
    // download at 0 gives 0.0 and not an empty value, while a paused one at 0.3 gives resume
    // without a number.
    const ModelFailureKind space = ModelFailureKind::space;
    // clang-format off
    const QList<Case> cases{
        {"bundled wins over installed", true, ModelInstalled{.version = u"1"_s}, {A::bundled}},
        {"update running", false, ModelInstalled{.outdated = true, .upgradeProgress = 0.4}, {A::updateRunning, 0.4}},
        {"outdated with a failed update", false, ModelInstalled{.outdated = true, .upgradeFailure = space},
         {A::updateFailed, std::nullopt, space}},
        {"outdated", false, ModelInstalled{.outdated = true}, {A::outdated}},
        {"installed", false, ModelInstalled{.version = u"1"_s}, {A::installed}},
        {"downloading", false, ModelDownloading{0.25}, {A::downloading, 0.25}},
        {"downloading, nothing yet", false, ModelDownloading{0}, {A::downloading, 0.0}},
        {"failed", false, ModelFailed{ModelFailureKind::connection},
         {A::failed, std::nullopt, ModelFailureKind::connection}},
        {"paused with part on disk", false, ModelNotInstalled{0.3}, {A::resume}},
        {"never started", false, ModelNotInstalled{}, {A::prepare}},
    };
    // clang-format on
    for (const Case &row : cases)
        EXPECT_EQ(packCardStateOf(row.bundled, row.state), row.expected) << row.name;
}

class UpdatesBannerModelTest : public PackManagerFixture
{
protected:
    // The two releases differ in version and size; the older version is the one the fixture's
    // installed() reports.
    const ModelRelease newer{.version = u"2026-01-01"_s,
                             .files = {RemoteModelFile{.name = u"m"_s, .bytes = 1000}}};
    const ModelRelease older{.version = u"2025-01-01"_s,
                             .files = {RemoteModelFile{.name = u"m"_s, .bytes = 900}}};
    const SpeechModelSpec alpha = testPack(u"alpha"_s, {newer, older});
    const SpeechModelSpec beta = testPack(u"beta"_s, {newer, older});
    const SpeechModelSpec gamma = testPack(u"gamma"_s, {newer, older});

    void SetUp() override { makeManager({alpha, beta, gamma}); }

    static QStringList idsOf(const QList<SpeechModelSpec> &packs)
    {
        QStringList ids;
        for (const SpeechModelSpec &pack : packs)
            ids.append(pack.id);
        return ids;
    }
};

TEST_F(UpdatesBannerModelTest, OneReadyUpdateIsCountedWithoutUpdateAll)
{
    store->packs[alpha.id] = installed(true);
    store->packs[beta.id] = installed(false);
    // The fixture builds the manager with its own startup cleanup turned off, so this call comes
    // after the store has been filled.
    manager->runStartupCleanup();
    EXPECT_EQ(idsOf(outdatedPackSpecs(*manager)), QStringList{u"alpha"_s});
    EXPECT_FALSE(offersUpdateAll(*manager));
}

TEST_F(UpdatesBannerModelTest, TwoReadyUpdatesOfferUpdateAllUntilAPackDownloads)
{
    store->packs[alpha.id] = installed(true);
    store->packs[beta.id] = installed(true);
    manager->runStartupCleanup();
    // Gamma is in the catalogue but not in the store, so it does not count as an update.
    EXPECT_EQ(idsOf(readyPackUpdates(*manager)), (QStringList{u"alpha"_s, u"beta"_s}));
    EXPECT_TRUE(offersUpdateAll(*manager));

    // Gamma's transfer is a first download and not an update, yet it withdraws the offer as long
    // as it runs.
    auto downloading = manager->download(gamma);
    EXPECT_FALSE(offersUpdateAll(*manager));
    // The result resumes the download at once, so the task is ready without an event loop. Gamma
    // arrives up to date, which leaves the same two updates as before.
    store->finish(store->last(), TransferResult{}, installed());
    ASSERT_TRUE(downloading.isReady());
    EXPECT_TRUE(offersUpdateAll(*manager));
}

TEST_F(UpdatesBannerModelTest, TheCountHoldsRunningAndFailedUpdatesButOnlyReadyOnesAreUpdated)
{
    store->packs[alpha.id] = installed(true);
    store->packs[beta.id] = installed(true);
    store->packs[gamma.id] = installed(true);
    manager->runStartupCleanup();

    auto failing = manager->upgrade(alpha);
    // Alpha's update fails on a full disk before beta's starts. A failed update can be tried
    // again, so alpha stays among the ready ones, while the running beta drops out.
    store->finish(store->last(),
                  StoreFailure::fromFile(FileError{std::make_error_code(std::errc::no_space_on_device),
                                                   u"write"_s, u"m"_s}));
    ASSERT_TRUE(failing.isReady());
    auto running = manager->upgrade(beta);

    EXPECT_EQ(idsOf(outdatedPackSpecs(*manager)), (QStringList{u"alpha"_s, u"beta"_s, u"gamma"_s}));
    EXPECT_EQ(idsOf(readyPackUpdates(*manager)), (QStringList{u"alpha"_s, u"gamma"_s}));
    EXPECT_FALSE(offersUpdateAll(*manager)) << "an update runs";
    // Cancels beta's transfer, so its task completes before the test returns.
    endTransfers();
    EXPECT_TRUE(running.isReady());
}

} // namespace
} // namespace kestrovale::testing
