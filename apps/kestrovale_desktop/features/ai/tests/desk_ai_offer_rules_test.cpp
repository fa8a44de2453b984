/*
 * Checks when the on-device AI is offered. noteLaunch raises a launch count in the preferences,
 * fits looks at the AI alone, and due also needs the count and the flag that the offer was made.
 * The fixture tests work on a bench, and what shapes the judgement there, such as the memory or a
 * placed pack, is set before registered() is called.
 */
#include "kestrovale/desktop_ai/desk_ai_offer_rules.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop_ai/testing/desktop_ai_bench.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DeskAiOfferRulesTest : public TestFixture
{
protected:
    DesktopAiBench bench;

    // Blocks until the coroutine has finished, so the new count is stored before the test reads
    // it.
    void noteLaunch() { QCoro::waitFor(DeskAiOfferRules::noteLaunch(bench.preferences)); }
    // -1 stands for a missing key, so it can't be mistaken for a stored zero.
    qint64 launches() const { return bench.preferences.getInt(u"desk.ai.offer.launches.v1"_s).value_or(-1); }
};

TEST_F(DeskAiOfferRulesTest, TheFirstLaunchCountsOneAndIsNotDue)
{
    DesktopAi &ai = bench.registered();
    noteLaunch();
    EXPECT_EQ(launches(), 1);
    EXPECT_TRUE(DeskAiOfferRules::fits(&ai));
    // The computer fits, so it is the count of 1 alone that keeps the offer from being due.
    EXPECT_FALSE(DeskAiOfferRules::due(bench.preferences, &ai));
}

TEST_F(DeskAiOfferRulesTest, TheSecondLaunchIsDueUntilTheOfferIsMade)
{
    DesktopAi &ai = bench.registered();
    noteLaunch();
    noteLaunch();
    EXPECT_EQ(launches(), 2);
    EXPECT_TRUE(DeskAiOfferRules::due(bench.preferences, &ai));
    noteLaunch();
    EXPECT_TRUE(DeskAiOfferRules::due(bench.preferences, &ai)) << "still due while not made";

    QCoro::waitFor(bench.preferences.setBool(u"desk.ai.offer.shown.v1"_s, true));
    EXPECT_FALSE(DeskAiOfferRules::due(bench.preferences, &ai));
    EXPECT_TRUE(DeskAiOfferRules::fits(&ai)) << "fitting does not read the preferences";
}

TEST_F(DeskAiOfferRulesTest, AMissingOrNegativeCountStartsAtZero)
{
    // Counting on from -5 would give -4; the expected 1 shows that a negative count is taken as
    // zero first.
    QCoro::waitFor(bench.preferences.setInt(u"desk.ai.offer.launches.v1"_s, -5));
    noteLaunch();
    EXPECT_EQ(launches(), 1);
}

TEST_F(DeskAiOfferRulesTest, AComputerRefusedForMemoryNeitherFitsNorIsDue)
{
    bench.memoryMb = 4096;
    DesktopAi &ai = bench.registered();
    // Two launches are noted so that a low count can't be the reason why due is false.
    noteLaunch();
    noteLaunch();
    EXPECT_FALSE(DeskAiOfferRules::fits(&ai));
    EXPECT_FALSE(DeskAiOfferRules::due(bench.preferences, &ai));
}

TEST_F(DeskAiOfferRulesTest, NoAiAnInstalledModelOrARunningDownloadDoNotFit)
{
    EXPECT_FALSE(DeskAiOfferRules::fits(nullptr));
    noteLaunch();
    noteLaunch();
    EXPECT_FALSE(DeskAiOfferRules::due(bench.preferences, nullptr));

    DesktopAi &ai = bench.registered();
    bench.downloadHeldAt(3 * 1024 * 1024);
    EXPECT_FALSE(DeskAiOfferRules::fits(&ai)) << "downloading";
    bench.pauseHeldDownload();
    EXPECT_TRUE(DeskAiOfferRules::fits(&ai)) << "a paused download can be offered again";
}

TEST_F(DeskAiOfferRulesTest, AnInstalledModelDoesNotFit)
{
    bench.placePack();
    DesktopAi &ai = bench.registered();
    // Without this check, fits could be false for some other reason than the installed model.
    ASSERT_TRUE(ai.model().installed());
    EXPECT_FALSE(DeskAiOfferRules::fits(&ai));
}

TEST(DeskAiOfferRules, TheDownloadIsStatedInGigabytesWithOneDecimal)
{
    EXPECT_DOUBLE_EQ(DeskAiOfferRules::downloadGigabytes(2489894016), 2.5);
    // 2.449999999 rounds to 2.4, while 0.999999999 below rounds up to 1.0.
    EXPECT_DOUBLE_EQ(DeskAiOfferRules::downloadGigabytes(2449999999), 2.4);
    EXPECT_DOUBLE_EQ(DeskAiOfferRules::downloadGigabytes(999999999), 1.0);
}

} // namespace
