// The lost-leader banner's countdown in virtual time: the whole seconds
// rounded up, refreshed when they change, 0 at the deadline and one expiry
// per deadline.
#include "kestrovale/devices/lost_leader_banner.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Looked up on the first call and kept for the whole run, so the returned reference stays valid
// for banners of any test.
const l10n::AppLocalizations &english()
{
    static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

/// A banner over a virtual clock, counting its expiries.
class LostLeaderBannerTest : public ::testing::Test
{
public:
    // Counts from the virtual wall clock, not the machine's. A negative value gives a moment gone
    // by: in(-1000ms) is one second ago.
    QDateTime in(std::chrono::milliseconds after) const
    {
        return QDateTime::fromMSecsSinceEpoch(clock->currentUtc().millisecondsSinceEpoch() + after.count(),
                                              Qt::UTC);
    }
    // The clock goes in twice, once as the wall clock the deadline is measured against and once as
    // the source of timers. TheZeroShowsOnATurnBeforeTheExpiry gives a different source for the
    // second.
    void make(std::chrono::milliseconds deadline, std::optional<QString> detail = u"Mia's phone"_s)
    {
        banner = std::make_unique<LostLeaderBanner>(
            u"Connection lost"_s, std::move(detail), in(deadline), DesktopDevicesStrings(english()),
            [this] { ++expiries; }, clock, *clock);
    }
    // Reads the label itself, so a number that is right in secondsLeft() but not redrawn still
    // fails.
    QString countdown() const
    {
        return banner->findChild<QLabel *>(lostLeaderCountdownKey.toString())->text();
    }

    // Declared before the banner and so destroyed after it: a banner going away can still cancel
    // its timer.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<LostLeaderBanner> banner;
    int expiries = 0;
};

struct CountdownCase {
    const char *name;
    std::chrono::milliseconds deadline;
    /// The seconds read at the start and after each step of the clock.
    std::vector<std::pair<std::chrono::milliseconds, qint64>> readings;
    /// The step after which the expiry has run (index into readings).
    size_t expiresAfter;
};

// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const CountdownCase &given, std::ostream *out)
{
    *out << given.name;
}

class LostLeaderCountdownTest : public LostLeaderBannerTest,
                                public ::testing::WithParamInterface<CountdownCase>
{};

TEST_P(LostLeaderCountdownTest, ReadsTheWholeSecondsLeftRoundedUpAndExpiresOnceAtZero)
{
    const CountdownCase &given = GetParam();
    make(given.deadline);
    for (size_t step = 0; step < given.readings.size(); ++step) {
        const auto [advance, seconds] = given.readings[step];
        // The first step of each row advances by 0 ms, which runs only what is due already. That
        // is where the expiry of a deadline in the past happens.
        clock->advance(advance);
        EXPECT_EQ(banner->secondsLeft(), seconds) << "step " << step;
        EXPECT_EQ(countdown(), u"The text goes in %1 s"_s.arg(seconds)) << "step " << step;
        EXPECT_EQ(expiries, step >= given.expiresAfter ? 1 : 0) << "step " << step;
    }
    // A further minute would bring out a second expiry or a timer left running.
    clock->advance(60s);
    EXPECT_EQ(expiries, 1) << "a deadline expires once";
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "a banner at 0 stops ticking";
}

// In the first row 3200 ms reads 4. After 199 ms, 3001 ms are left, still 4; one more makes it
// exactly 3000, which reads 3. Near the end 1 ms still reads 1, and only 0 ms reads 0, at step 6,
// where the expiry is due too.
INSTANTIATE_TEST_SUITE_P(
    Deadlines, LostLeaderCountdownTest,
    ::testing::Values(
        CountdownCase{"FractionalDeadline",
                      3200ms,
                      {{0ms, 4}, {199ms, 4}, {1ms, 3}, {1000ms, 2}, {1000ms, 1}, {999ms, 1}, {1ms, 0}},
                      6},
        CountdownCase{"WholeDeadline", 2000ms, {{0ms, 2}, {999ms, 2}, {1ms, 1}, {1000ms, 0}}, 3},
        CountdownCase{"UnderASecond", 1ms, {{0ms, 1}, {1ms, 0}}, 1},
        // A deadline already gone reads 0 and expires from the next timer,
        // never inside the constructor.
        CountdownCase{"AlreadyPast", -5000ms, {{0ms, 0}}, 0}),
    [](const ::testing::TestParamInfo<CountdownCase> &shown) { return std::string(shown.param.name); });

TEST_F(LostLeaderBannerTest, AnAlreadyPastDeadlineExpiresFromATimerNotFromTheConstructor)
{
    clock->advance(0ms);
    make(-1000ms);
    EXPECT_EQ(expiries, 0);
    clock->advance(0ms);
    EXPECT_EQ(expiries, 1);
}

TEST_F(LostLeaderBannerTest, ItWakesOnlyAtTheMomentsTheShownNumberDrops)
{
    // The wakes are measured from here in microseconds and divided by 1000 to compare in
    // milliseconds.
    const qint64 start = clock->nowMicroseconds();
    make(4300ms);
    EXPECT_EQ(banner->secondsLeft(), 5);
    // Each wake is one drop of the number, at the moment it drops, with one
    // timer pending at a time: the banner never polls.
    std::vector<std::pair<qint64, qint64>> wakes;
    // With 4300 ms to go the number is 5, and it first drops after 300 ms, when exactly 4000 are
    // left; then once a second. The list has a single entry at 4300 although the expiry has run by
    // the end, so showing 0 and expiring share that moment.
    while (clock->pendingTimerCount() > 0) {
        ASSERT_EQ(clock->pendingTimerCount(), 1);
        ASSERT_TRUE(clock->advanceToNextTimer());
        wakes.emplace_back((clock->nowMicroseconds() - start) / 1000, banner->secondsLeft());
    }
    const std::vector<std::pair<qint64, qint64>> expected{{300, 4},
                                                          {1300, 3},
                                                          {2300, 2},
                                                          {3300, 1},
                                                          {4300, 0}};
    EXPECT_EQ(wakes, expected);
    EXPECT_EQ(expiries, 1);
}

/// Timers that fire one per turn, the earliest first, moving `clock` to
/// each one's time: what one turn of the loop runs, and what waits for the
/// next, stays apart.
class OneTimerPerTurn final : public TimerSource
{
public:
    explicit OneTimerPerTurn(VirtualClock &clock) : m_clock(clock) {}

    TimerId singleShot(std::chrono::microseconds delay, Callback callback) override
    {
        // The due time is kept as an absolute moment, so timers added at different times can be
        // compared.
        m_pending.push_back({++m_last, m_clock.nowMicroseconds() + delay.count(), std::move(callback)});
        return m_last;
    }
    TimerId periodic(std::chrono::microseconds interval, Callback callback) override
    {
        return singleShot(interval, std::move(callback));
    }
    void cancel(TimerId id) override
    {
        std::erase_if(m_pending, [id](const Pending &timer) { return timer.id == id; });
    }
    /// Runs the earliest timer alone; false when none is pending.
    bool turn()
    {
        if (m_pending.empty())
            return false;
        // Of timers due at the same moment min_element takes the first, so they run in the order
        // they were added.
        auto next = std::ranges::min_element(m_pending, {}, &Pending::dueMicroseconds);
        // Taken out of the list before it runs: the callback may add or cancel timers, which would
        // leave the iterator dangling.
        Pending due = std::move(*next);
        m_pending.erase(next);
        // A timer due now advances the clock by 0.
        m_clock.advance(std::chrono::microseconds(due.dueMicroseconds - m_clock.nowMicroseconds()));
        due.callback();
        return true;
    }

private:
    struct Pending {
        TimerId id;
        qint64 dueMicroseconds;
        Callback callback;
    };
    VirtualClock &m_clock;
    std::vector<Pending> m_pending;
    TimerId m_last = 0;
};

TEST_F(LostLeaderBannerTest, TheZeroShowsOnATurnBeforeTheExpiry)
{
    OneTimerPerTurn turns(*clock);
    QString shownAtExpiry;
    // Time still comes from the virtual clock, but the timers come from the one-per-turn source.
    // On the plain clock both steps would run within one advance and could not be told apart.
    banner = std::make_unique<LostLeaderBanner>(
        u"Connection lost"_s, std::nullopt, in(1000ms), DesktopDevicesStrings(english()),
        [this, &shownAtExpiry] {
            ++expiries;
            // Copied inside the callback, as this is the moment that counts: the user must have
            // been able to see the 0 before the text goes.
            shownAtExpiry = countdown();
        },
        clock, turns);
    ASSERT_TRUE(turns.turn());
    EXPECT_EQ(countdown(), u"The text goes in 0 s"_s);
    EXPECT_EQ(expiries, 0) << "the turn that shows 0 leaves the expiry to a later one";
    ASSERT_TRUE(turns.turn());
    EXPECT_EQ(expiries, 1);
    EXPECT_EQ(shownAtExpiry, u"The text goes in 0 s"_s);
    EXPECT_FALSE(turns.turn()) << "nothing more is pending";
}

TEST_F(LostLeaderBannerTest, ABannerRemovedBeforeItsDeadlineNeverExpires)
{
    make(1500ms);
    clock->advance(1000ms);
    // 500 ms are still left, so a refresh timer is pending and the destructor has to cancel it;
    // its callback would otherwise reach a banner that is gone.
    banner.reset();
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    clock->advance(5s);
    EXPECT_EQ(expiries, 0);
}

TEST_F(LostLeaderBannerTest, ABannerRemovedWithItsExpiryScheduledNeverExpires)
{
    make(-1000ms);
    // Here it is the expiry itself that waits, due at once, and the banner goes before the clock
    // runs it.
    banner.reset();
    clock->advance(0ms);
    EXPECT_EQ(expiries, 0);
}

TEST_F(LostLeaderBannerTest, OnlyANewDeadlineCountsDownAndExpiresAgain)
{
    make(1000ms);
    clock->advance(1000ms);
    ASSERT_EQ(expiries, 1);

    // Setting an equal deadline again must not arm a new expiry, even after the first has run.
    banner->setDeadline(banner->deadline());
    clock->advance(5s);
    EXPECT_EQ(expiries, 1) << "the same deadline does not expire twice";

    banner->setDeadline(in(2500ms));
    // 2500 ms read 3, rounded up. After 2499 ms one is left, so the expiry still waits for the
    // last one.
    EXPECT_EQ(banner->secondsLeft(), 3);
    clock->advance(2499ms);
    EXPECT_EQ(expiries, 1);
    clock->advance(1ms);
    EXPECT_EQ(banner->secondsLeft(), 0);
    EXPECT_EQ(expiries, 2);
}

TEST_F(LostLeaderBannerTest, ADeadlineMovedBeforeZeroExpiresOnlyAtTheNewOne)
{
    make(2000ms);
    clock->advance(1500ms);
    banner->setDeadline(in(10s));
    EXPECT_EQ(banner->secondsLeft(), 10);
    // This passes the first deadline, which had only 500 ms to go, and leaves 9 of the new 10
    // seconds.
    clock->advance(1000ms);
    EXPECT_EQ(banner->secondsLeft(), 9);
    EXPECT_EQ(expiries, 0) << "the first deadline's timer is gone";
}

TEST_F(LostLeaderBannerTest, TheCountdownFollowsTheWallClockWhenItIsSet)
{
    make(10s);
    // The wall clock jumps 6 s, leaving 4 of the 10, and one more second makes it 3. The jump of
    // 10 s below puts the deadline in the past, which reads 0 and not a negative number.
    clock->stepWallClock(6s);
    clock->advance(1000ms);
    EXPECT_EQ(banner->secondsLeft(), 3) << "the seconds are read anew from the wall clock on each refresh";
    clock->stepWallClock(10s);
    clock->advance(1000ms);
    EXPECT_EQ(banner->secondsLeft(), 0);
    clock->advance(0ms);
    EXPECT_EQ(expiries, 1);
}

TEST_F(LostLeaderBannerTest, TheExpiryMayTakeTheBannerAway)
{
    banner = std::make_unique<LostLeaderBanner>(
        u"Connection lost"_s, std::nullopt, in(1000ms), DesktopDevicesStrings(english()),
        [this] {
            ++expiries;
            // The banner dies inside its own callback, so it must not use its members after
            // calling it. The count comes first because the callback may go with the banner.
            banner.reset();
        },
        clock, *clock);
    clock->advance(5s);
    EXPECT_EQ(expiries, 1);
    EXPECT_FALSE(banner);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(LostLeaderBannerTest, ADetailShowsOnlyWhenGiven)
{
    make(5s, std::nullopt);
    const auto *detail = banner->findChild<QLabel *>(lostLeaderDetailKey.toString());
    // The banner is never shown here, so isVisible() would be false throughout; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_TRUE(detail->isHidden());
    banner->setDetail(u"Mia's phone"_s);
    EXPECT_FALSE(detail->isHidden());
    EXPECT_EQ(detail->text(), u"Mia's phone"_s);
    banner->setDetail(std::nullopt);
    EXPECT_TRUE(detail->isHidden());
}

} // namespace
