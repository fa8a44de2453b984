/*
 * Checks the two parts behind repeated unlink notices: the list of owed devices, kept in a
 * preference, and the pacing that answers send, wait or give up for a device. The list is tested
 * against a real preference file in a temporary folder, the pacing against a virtual clock alone.
 */
#include "kestrovale/connectivity/unlink_notices.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class UnlinkNoticesTest : public TestFixture
{
protected:
    QTemporaryDir folder;
    // Kept as a member so that a test can open a second backend on the same file.
    PreferenceBackendSettings backendSettings{.file = folder.filePath(u"preferences.json"_s)};
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(backendSettings)};
    // Spelled out here so that a changed storage key, which would lose debts already saved, fails
    // these tests.
    const QString key = u"connectivity.unlinkOwed.v1"_s;
};

TEST_F(UnlinkNoticesTest, DebtsAreKeptInThePreferenceAndOutliveARestart)
{
    UnlinkNotices notices(preferences);
    EXPECT_TRUE(notices.owed().isEmpty());
    resultOf(notices.owe(u"phone"_s));
    resultOf(notices.owe(u"tablet"_s));
    // Owing twice keeps one entry, in its first position.
    resultOf(notices.owe(u"phone"_s));
    EXPECT_EQ(preferences.getTextList(key), (QStringList{u"phone"_s, u"tablet"_s}));

    // A fresh store over the same file, as after a restart.
    const PreferenceStore reopened{std::make_shared<PreferenceBackend>(backendSettings)};
    UnlinkNotices again(reopened);
    EXPECT_TRUE(again.owes(u"phone"_s));
    resultOf(again.settled(u"phone"_s));
    // Settling a device that owes nothing leaves the others alone.
    resultOf(again.settled(u"laptop"_s));
    EXPECT_EQ(again.owed(), QStringList{u"tablet"_s});
    EXPECT_FALSE(again.owes(u"phone"_s));
}

TEST_F(UnlinkNoticesTest, ThePreferenceIsReadAtEveryUse)
{
    const UnlinkNotices notices(preferences);
    // Written past `notices`, after it was built, so a list cached at construction would miss it.
    resultOf(preferences.setTextList(key, {u"laptop"_s}));
    EXPECT_TRUE(notices.owes(u"laptop"_s));
    // Another type under the key reads as no debts.
    resultOf(preferences.setText(key, u"laptop"_s));
    EXPECT_TRUE(notices.owed().isEmpty());
}

// The second send comes at exactly 20 s (19.999 s + 1 ms), so the limit is inclusive. A wait does
// not restart the interval: 5 s and then 15 s add up to the fourth send. Giving up comes 20 s
// after that, at 80 s.
TEST(UnlinkNoticePacingTest, FourNoticesAtLeastTwentySecondsApartThenGiveUp)
{
    using Step = UnlinkNoticePacing::Step;
    auto clock = std::make_shared<VirtualClock>();
    UnlinkNoticePacing pacing(clock);
    const struct {
        std::chrono::microseconds after;
        Step expected;
    } rows[] = {
        {0s, Step::send},
        {19'999ms, Step::wait},
        {1ms, Step::send},
        {20s, Step::send},
        {5s, Step::wait},
        {15s, Step::send},
        {20s, Step::giveUp},
        // Given up means counted from nothing again.
        {0s, Step::send},
    };
    int row = 0;
    for (const auto &[after, expected] : rows) {
        clock->advance(after);
        EXPECT_EQ(pacing.next(u"phone"_s), expected) << "row " << row++;
    }
    // Devices are counted apart, and forgetting starts the count again.
    EXPECT_EQ(pacing.next(u"tablet"_s), Step::send);
    // The last row sent to the phone at this same instant, so without `forget` the answer would be
    // wait.
    pacing.forget(u"phone"_s);
    EXPECT_EQ(pacing.next(u"phone"_s), Step::send);
}

TEST(UnlinkNoticePacingTest, AWallClockSetBackDoesNotHoldANoticeOff)
{
    auto clock = std::make_shared<VirtualClock>();
    UnlinkNoticePacing pacing(clock);
    EXPECT_EQ(pacing.next(u"phone"_s), UnlinkNoticePacing::Step::send);
    // The spacing must come from the monotonic clock: a difference of wall times would be about
    // minus 24 hours and hold the notice back for a day.
    clock->stepWallClock(-std::chrono::hours(24));
    clock->advance(20s);
    EXPECT_EQ(pacing.next(u"phone"_s), UnlinkNoticePacing::Step::send);
}

} // namespace
