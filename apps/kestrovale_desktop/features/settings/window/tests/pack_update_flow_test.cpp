/*
 * Follows a pack update from the request to the transfer it starts: whether the user is asked
 * about disk space, what each answer leads to and which asks shut out others. The fixture answers
 * the space check from a flag and parks every ask in a list, where the update stays suspended
 * until the test completes it. The transfers recorded by the fake store then show what was
 * decided. The last test runs the space check itself on given amounts of free space.
 */
#include "kestrovale/settings_window/pack_update_flow.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/platform/device/delete_first.h"

#include "pack_manager_fixture.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

TEST(PackUpdateAsks, TheAskForAllPacksStandsAlone)
{
    const QString all = PackUpdateAsks::allPacksKey();
    EXPECT_EQ(all.size(), 4);
    PackUpdateAsks asks;
    // begin() claims a key and tells whether it was free, and end() gives it back. Different packs
    // can ask side by side, but the ask for all needs every pack's ask to have ended, and it
    // blocks them in turn.
    EXPECT_TRUE(asks.begin(u"alpha"_s));
    EXPECT_FALSE(asks.begin(u"alpha"_s)) << "one ask per pack";
    EXPECT_TRUE(asks.begin(u"beta"_s));
    EXPECT_FALSE(asks.begin(all)) << "not beside a pack's ask";
    asks.end(u"alpha"_s);
    asks.end(u"beta"_s);
    EXPECT_TRUE(asks.begin(all));
    EXPECT_FALSE(asks.begin(u"alpha"_s)) << "no pack's ask beside it";
    asks.end(all);
    EXPECT_TRUE(asks.begin(u"alpha"_s));
}

/// Disk-space asks the test answers, one by one.
class PackUpdateFlowTest : public PackManagerFixture
{
protected:
    // The ask gives its size in millions of bytes, so this release appears there as 200.
    const ModelRelease newer{.version = u"2026-01-01"_s,
                             .files = {RemoteModelFile{.name = u"m"_s, .bytes = 200'000'000}}};
    const ModelRelease older{.version = u"2025-01-01"_s,
                             .files = {RemoteModelFile{.name = u"m"_s, .bytes = 150'000'000}}};
    const SpeechModelSpec alpha = testPack(u"alpha"_s, {newer, older}, {u"de"_s});
    const SpeechModelSpec beta = testPack(u"beta"_s, {newer, older}, {u"eu"_s, u"es"_s});

    struct Ask {
        QString title;
        qint64 sizeMb = 0;
        // Shared between this record and the suspended ask, so completing it from a copy in the
        // list resumes the update.
        std::shared_ptr<InlineOneShot<std::optional<bool>>> answer;
    };

    void SetUp() override
    {
        makeManager({alpha, beta});
        store->packs[alpha.id] = installed(true);
        store->packs[beta.id] = installed(true);
        manager->runStartupCleanup();
    }

    void TearDown() override
    {
        // Open asks are cancelled before the manager goes, so no update stays suspended on them.
        // The loop also meets asks already answered and relies on a second complete() doing no
        // harm.
        for (const Ask &ask : asksShown)
            ask.answer->complete(std::nullopt);
        PackManagerFixture::TearDown();
    }

    PackUpdateQuestions questions()
    {
        return PackUpdateQuestions{
            .shouldDeleteFirst = [this](SpeechModelSpec) -> QCoro::Task<bool> { co_return shortOfSpace; },
            .askSpace = [this](QString title, qint64 sizeMb) -> QCoro::Task<std::optional<bool>> {
                const auto answer = InlineOneShot<std::optional<bool>>::make();
                // Recorded before the wait: a task runs at once up to its first suspension, so the
                // ask is already in the list when the call that started the update returns.
                asksShown.append(Ask{title, sizeMb, answer});
                auto waiting = answer->wait();
                co_return co_await waiting;
            }};
    }

    QCoro::Task<void> update(const SpeechModelSpec &pack)
    {
        return startPackUpgrade(manager, asks, questions(), pack, u"de"_s, u"Dedicated"_s);
    }

    // Lists finished transfers along with running ones, in the order they started, until the
    // store's list is cleared.
    QStringList transferKinds() const
    {
        QStringList kinds;
        for (const auto &transfer : store->transfers)
            kinds.append(transfer->kind + u' ' + transfer->id);
        return kinds;
    }

    // One instance for single updates and the update of all packs; with separate ones they could
    // not shut each other out.
    std::shared_ptr<PackUpdateAsks> asks = std::make_shared<PackUpdateAsks>();
    bool shortOfSpace = true;
    QList<Ask> asksShown;
};

TEST_F(PackUpdateFlowTest, RoomOnTheDiskUpdatesWithoutAsking)
{
    shortOfSpace = false;
    auto updating = update(alpha);
    // The task is ready although nobody has finished the transfer: it ends once the upgrade has
    // been started, not when the pack has arrived.
    ASSERT_TRUE(updating.isReady());
    EXPECT_TRUE(asksShown.isEmpty());
    EXPECT_EQ(transferKinds(), QStringList{u"upgradeInstalled alpha"_s});
}

TEST_F(PackUpdateFlowTest, TheAnswerOfTheSpaceAskDecidesTheUpdate)
{
    struct Case {
        const char *name;
        std::optional<bool> answer;
        QStringList transfers;
    };
    const QList<Case> cases{
        {"cancelled: the pack stays as it was", std::nullopt, {}},
        {"the box cleared: the old release stays beside", false, {u"upgradeInstalled alpha"_s}},
        {"the box kept: the old release goes first", true, {u"replaceInstalled alpha"_s}},
    };
    for (const Case &row : cases) {
        // The previous case may have left a transfer running. It has to be ended before the list
        // is cleared, because endTransfers() finds it through that list; only then is the pack put
        // back as outdated.
        endTransfers();
        store->transfers.clear();
        store->packs[alpha.id] = installed(true);
        manager->runStartupCleanup();
        asksShown.clear();

        auto updating = update(alpha);
        ASSERT_EQ(asksShown.size(), 1) << row.name;
        EXPECT_EQ(asksShown[0].title, u"Dedicated"_s);
        // The size is that of the new release, 200'000'000 bytes, and not the 150'000'000 of the
        // installed one.
        EXPECT_EQ(asksShown[0].sizeMb, 200);
        asksShown[0].answer->complete(row.answer);
        ASSERT_TRUE(updating.isReady()) << row.name;
        EXPECT_EQ(transferKinds(), row.transfers) << row.name;
        if (!row.answer) {
            // A cancelled ask is not a failed update: the state carries no failure and the pack
            // can still be updated.
            EXPECT_EQ(manager->stateOf(alpha),
                      ModelState(ModelInstalled{.version = u"2025-01-01"_s, .outdated = true}));
        }
    }
}

TEST_F(PackUpdateFlowTest, TwoQuickTapsOpenOneAsk)
{
    auto first = update(alpha);
    auto second = update(alpha);
    // The first update holds the key of alpha, so the second returns without an ask or a transfer.
    EXPECT_TRUE(second.isReady());
    ASSERT_EQ(asksShown.size(), 1);
    asksShown[0].answer->complete(false);
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(transferKinds(), QStringList{u"upgradeInstalled alpha"_s});
}

TEST_F(PackUpdateFlowTest, NoPackAsksWhileTheAskForAllIsOpen)
{
    auto all = updateAllPacks(manager, asks, questions(), {alpha, beta}, u"Update all"_s);
    ASSERT_EQ(asksShown.size(), 1);
    EXPECT_EQ(asksShown[0].sizeMb, 400) << "both packs' sizes";

    // Beta has no ask of its own open; the ask for all packs alone turns this update away.
    auto single = update(beta);
    EXPECT_TRUE(single.isReady());
    EXPECT_EQ(asksShown.size(), 1);

    asksShown[0].answer->complete(false);
    ASSERT_TRUE(all.isReady());
    // The one answer covers both packs, but only alpha starts, since beta waits for alpha's
    // transfer to end.
    ASSERT_EQ(transferKinds(), QStringList{u"upgradeInstalled alpha"_s});
    EXPECT_EQ(store->last()->id, alpha.id);
}

TEST_F(PackUpdateFlowTest, UpdateAllGivesEachPackItsFirstLanguage)
{
    shortOfSpace = false;
    auto all = updateAllPacks(manager, asks, questions(), {alpha, beta}, u"Update all"_s);
    ASSERT_TRUE(all.isReady());
    EXPECT_TRUE(asksShown.isEmpty());
    ASSERT_EQ(transferKinds(), QStringList{u"upgradeInstalled alpha"_s});
    // Finishing alpha's transfer starts beta's within this call, so the list can be checked right
    // after it.
    store->finish(store->last(), TransferResult{}, Pack{.installed = true, .version = u"2026-01-01"_s});
    EXPECT_EQ(transferKinds(), (QStringList{u"upgradeInstalled alpha"_s, u"upgradeInstalled beta"_s}));
}

/// The free space the disk would have to hold beside a 200 MB pack.
TEST_F(PackUpdateFlowTest, TheMarginOfHalfAGibibyteDecidesWhetherToAsk)
{
    EngineScope scope;
    struct Case {
        qint64 freeBytes;
        bool deleteFirst;
    };
    // Half a gibibyte is 536'870'912 bytes; with the 200'000'000 of the new release the limit is
    // 736'870'912. With 800'000'000 free the old release can stay, with 700'000'000 it has to go
    // first.
    for (const Case row : {Case{800'000'000, false}, Case{700'000'000, true}}) {
        QString measuredAt;
        auto judging = desktopShouldDeleteFirst(alpha, *manager, u"/nowhere/Kestrovale"_s, scope,
                                                [&measuredAt,
                                                 row](const QString &path) -> std::optional<qint64> {
                                                    // The path is noted to show that the free space is
                                                    // measured at the given folder. The amount comes
                                                    // from the case, so the folder need not exist.
                                                    measuredAt = path;
                                                    return row.freeBytes;
                                                });
        EXPECT_EQ(QCoro::waitFor(std::move(judging)), row.deleteFirst) << row.freeBytes;
        EXPECT_EQ(measuredAt, u"/nowhere/Kestrovale"_s);
    }
}

} // namespace
} // namespace kestrovale::testing
