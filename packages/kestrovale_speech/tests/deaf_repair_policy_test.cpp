// The deaf repair policy: the repair budget, its restore, plans given back
// and the tally that proves an engine.

#include "kestrovale/speech/deaf_repair_policy.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

TranscriptionResult partial(const QString &text)
{
    return TranscriptionResult::fromText(text, false);
}

TranscriptionResult final(const QString &text)
{
    return TranscriptionResult::fromText(text, true);
}

TranscriptionResult final(const char *text)
{
    return final(QString::fromUtf8(text));
}

/// The value of a task that finishes without waiting.
template <typename T>
T now(QCoro::Task<T> task)
{
    EXPECT_TRUE(task.isReady());
    return QCoro::waitFor(task);
}

struct PolicyTest : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    DeafRepairPolicy policy{clock};
    const RecogniserKey key{QStringLiteral("gigaam"), QStringLiteral("ru")};

    void SetUp() override
    {
        policy.recogniserStarted(key);
        policy.readStarted();
    }
};

TEST_F(PolicyTest, ABudgetOfTwoRepairsPerRead)
{
    EXPECT_EQ(policy.takeRepair(), 1);
    EXPECT_EQ(policy.takeRepair(), 2);
    EXPECT_EQ(policy.takeRepair(), std::nullopt) << "a third repair in a read";
    EXPECT_EQ(policy.repairCount(), 2);
    policy.readStarted();
    EXPECT_EQ(policy.repairCount(), 0);
    EXPECT_EQ(policy.takeRepair(), 1);
}

TEST_F(PolicyTest, TheBudgetIsRestoredWhenTheEngineProvesItselfAfterARepair)
{
    struct Row {
        const char *name;
        QList<TranscriptionResult> results;
        bool restored;
    };
    const QString twelve = QStringLiteral("a b c d e f g h i j k l");
    const QList<Row> rows = {
        {"three distinct finals", {final("one"), final("two"), final("three")}, true},
        {"the same final thrice", {final("one"), final("one"), final("one")}, false},
        {"one final of 24 words",
         {partial(twelve), final(twelve + QStringLiteral(" a b c d e f g h i j k l"))},
         true},
        {"a partial that restarts banks the old words",
         {partial(twelve), partial(QStringLiteral("x")), partial(QStringLiteral("x ") + twelve)},
         true},
        {"23 words", {final(twelve), final(QStringLiteral("m n o p q r s t u v w"))}, false},
    };
    for (const Row &row : rows) {
        policy.readStarted();
        ASSERT_EQ(policy.takeRepair(), 1);
        ASSERT_EQ(policy.takeRepair(), 2);
        for (const TranscriptionResult &result : row.results)
            policy.noteResult(result, true);
        EXPECT_EQ(policy.repairCount(), row.restored ? 0 : 2) << row.name;
    }
}

TEST_F(PolicyTest, WordsBeforeTheRepairDoNotRestoreIt)
{
    policy.noteResult(final(QStringLiteral("one")), true);
    policy.noteResult(final(QStringLiteral("two")), true);
    ASSERT_EQ(policy.takeRepair(), 1);
    policy.noteResult(final(QStringLiteral("three")), true);
    EXPECT_EQ(policy.repairCount(), 1) << "the since-repair tally starts afresh at the repair";
}

TEST_F(PolicyTest, PlansSpendTheBudgetAndCarryTheGeneration)
{
    const DeafRepairPlan first = now(policy.planDeaf(nullptr));
    EXPECT_EQ(first, (DeafRepairPlan{{DeafRepairStep::rebuild}, 1, policy.generation()}));
    EXPECT_EQ(now(policy.repair(nullptr, first)), DeafRepairStep::rebuild);
    now(policy.planDeaf(nullptr));
    const DeafRepairPlan spent = now(policy.planDeaf(nullptr));
    EXPECT_TRUE(spent.spent());
    EXPECT_EQ(spent.repairNumber, std::nullopt);
    EXPECT_EQ(now(policy.repair(nullptr, spent)), std::nullopt);
}

TEST_F(PolicyTest, APlanGivenBackReturnsItsRepairOnlyWhileItIsTheLatest)
{
    const DeafRepairPlan first = now(policy.planDeaf(nullptr));
    const DeafRepairPlan second = now(policy.planDeaf(nullptr));
    policy.giveBack(first);
    EXPECT_EQ(policy.repairCount(), 2) << "a later repair was taken since";
    policy.giveBack(second);
    EXPECT_EQ(policy.repairCount(), 1);
    policy.giveBack(second);
    EXPECT_EQ(policy.repairCount(), 1) << "given back once only";
    policy.giveBack(now(policy.planDeaf(nullptr)));
    EXPECT_EQ(policy.repairCount(), 1);

    // A change of engine while planning: the owner sees the generation move on.
    const DeafRepairPlan planned = now(policy.planDeaf(nullptr));
    policy.recogniserStarted(RecogniserKey{QStringLiteral("nemotron"), QStringLiteral("ru")});
    EXPECT_NE(planned.generation, policy.generation());
    policy.giveBack(planned);
    EXPECT_EQ(policy.repairCount(), 1);
}

TEST_F(PolicyTest, ProvenRecognisersAreRememberedAcrossReads)
{
    EXPECT_FALSE(policy.proven());
    policy.noteResult(partial(QStringLiteral("kestrel")), false);
    EXPECT_FALSE(policy.proven()) << "words already seen prove nothing";
    clock->advance(2s);
    policy.noteResult(partial(QStringLiteral("kestrel vale")), true);
    EXPECT_TRUE(policy.proven());
    EXPECT_EQ(policy.lastNewWordsAt(), clock->nowMicroseconds());

    policy.recogniserStarted(RecogniserKey{QStringLiteral("nemotron"), QStringLiteral("ru")});
    EXPECT_FALSE(policy.proven());
    policy.recogniserStarted(key);
    policy.readStarted();
    EXPECT_TRUE(policy.proven());
    EXPECT_EQ(policy.lastNewWordsAt(), std::nullopt);
}

TEST_F(PolicyTest, LoudAudioIsVoiceOrALoudLevelWithoutAVerdict)
{
    struct Row {
        std::optional<bool> speaking;
        double level;
        bool loud;
    };
    for (const Row row : {Row{true, 0.1, true}, Row{false, 0.9, false}, Row{std::nullopt, 0.35, true},
                          Row{std::nullopt, 0.3, false}}) {
        policy.readStarted();
        policy.noteLevel(row.speaking, row.level);
        EXPECT_EQ(policy.lastLoudAt().has_value(), row.loud) << row.level;
    }
}

TEST(PathLossAndReturn, NeverReportALossOrAReturn)
{
    PathLossWatch watch(3s);
    EXPECT_FALSE(watch.watches(nullptr));
    EXPECT_FALSE(now(watch.look(nullptr)));
    ReturnInFlight inFlight(4s);
    EXPECT_EQ(now(inFlight.waitFor(nullptr)), std::nullopt);
    EXPECT_FALSE(inFlight.inFlight());
    DeafRepairPolicy policy;
    EXPECT_FALSE(policy.returnDue(nullptr));
    EXPECT_FALSE(now(policy.returnToPrimary(nullptr)));
}

} // namespace
} // namespace kestrovale
