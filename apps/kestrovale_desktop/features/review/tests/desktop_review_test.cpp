/*
 * Runs the review prompt and its host from the first good read to the store request, on a virtual
 * clock and with a fake host answering the platform channel. The fixture keeps one engine, whose
 * preferences lie in a temporary folder, and the tests build the prompt with makePrompt and then
 * the host with makeHost, which needs the prompt. They note reads, move the clock and drain
 * events, and then look at the prompt's state, the stored preferences and the number of requests
 * the fake channel has received.
 */
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/device_channel.h"
#include "kestrovale/review/desktop_review_host.h"
#include "kestrovale/review/desktop_review_prompt.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::drainEvents;
using testing::resultOf;

// Above the least length that counts: the table of reads further down counts 20 s and leaves out
// 19 s.
constexpr auto goodRead = 25s;

TEST(DesktopReviewVersionTest, MajorAndMinor)
{
    // Only the first two number parts are kept and nothing is made up: "2" stays "2" and does not
    // become "2.0". A build suffix alone, as in "+99", gives an empty version, and spaces around
    // the text are dropped.
    const std::pair<QString, QString> cases[] = {
        {u"1.3.3+4241"_s, u"1.3"_s},
        {u"1.4.0-beta.1"_s, u"1.4"_s},
        {u"2"_s, u"2"_s},
        {u" 3.1 "_s, u"3.1"_s},
        {u""_s, u""_s},
        {u"+99"_s, u""_s},
    };
    for (const auto &[version, expected] : cases)
        EXPECT_EQ(desktopMajorMinorVersion(version), expected) << version.toStdString();
}

TEST(DesktopReviewVersionTest, StoreReviewPages)
{
    // For the two stores only the scheme is compared, so the rest of a page's address can change
    // without touching this test.
    EXPECT_FALSE(DesktopReviewPrompt::storeReviewUrlFor(DesktopReviewStore::none));
    EXPECT_EQ(DesktopReviewPrompt::storeReviewUrlFor(DesktopReviewStore::microsoftStore)->scheme(),
              u"ms-windows-store"_s);
    EXPECT_EQ(DesktopReviewPrompt::storeReviewUrlFor(DesktopReviewStore::macAppStore)->scheme(), u"https"_s);
}

class DesktopReviewTest : public ::testing::Test
{
protected:
    DesktopReviewTest()
    {
        // With this answer the prompt takes microsoftStore as its store, although makePrompt
        // passes the direct sales channel; the test that removes the channel gets none instead.
        host.answer(DeviceChannel::channelName.toString(), u"isPackaged"_s,
                    [](const Value &) { return MethodResult::ok(Value(true)); });
        // The request is counted before it is answered, so one that the store declines counts as
        // well. storeShows is read at each call, which lets a test change it after the fixture is
        // built.
        host.answer(DeviceChannel::channelName.toString(), u"requestReview"_s, [this](const Value &) {
            ++requests;
            return MethodResult::ok(Value(storeShows));
        });
    }
    // The prompt's writes run on by themselves: let them land before the
    // preferences go, so that none is left waiting.
    void TearDown() override { resultOf(engine.preferences().apply({})); }

    ~DesktopReviewTest() override
    {
        // Left to themselves the members would go in reverse order of declaration, the engine
        // before root. Resetting here ends the host first and then the window, while the engine
        // and the prompt still exist.
        reviewHost.reset();
        root.reset();
    }

    DateTime now() const { return clock->currentUtc(); }

    DesktopReviewPrompt &makePrompt(QString version = u"1.4.2+812"_s)
    {
        // A second call replaces the prompt over the same preferences, as an updated app would
        // find them. The host was given the old object, so makeHost has to follow before the test
        // goes on with a host.
        prompt = std::make_unique<DesktopReviewPrompt>(
            DesktopSalesChannel::direct, engine.preferences(),
            DesktopReviewPrompt::deviceSettings(
                engine, {.version = [version] { return std::optional(version); }, .wallClock = clock}));
        // Waiting for restore() means that what an earlier prompt stored, such as the time of the
        // last request, is known before the test notes anything.
        resultOf(prompt->restore());
        return *prompt;
    }
    DesktopReviewHost &makeHost()
    {
        // makePrompt must have run, since the prompt is dereferenced here. The measurement and the
        // crash consent are passed as pointers to the fixture's own members, so a test can change
        // them after the host is built.
        reviewHost = std::make_unique<DesktopReviewHost>(
            engine, *prompt, new QWidget,
            DesktopReviewHostSettings{.measurement = &measurement, .crashConsent = &crashConsent},
            root.get());
        return *reviewHost;
    }
    /// Good reads on days of their own, a day apart.
    void goodReadsOnDays(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves only between the days, not before the first or after the last.
            // goodReadsOnDays(2) followed directly by goodReadsOnDays(1) would therefore cover two
            // days; callers that want a third advance 24 h themselves.
            if (i > 0)
                clock->advance(24h);
            prompt->noteActiveDay();
            prompt->noteReadEnded(goodRead, false, 0.9);
        }
    }
    /// Lets the calm wait run out and the store answer.
    void settle()
    {
        // The first drain handles what is already queued, so that a wait which is due to start
        // does so before the clock moves. The 900 ms then end the wait, and the second drain lets
        // the request and its answer through.
        drainEvents();
        clock->advance(900ms);
        drainEvents();
    }

    QTemporaryDir folder;
    testing::FakeHost host;
    // The engine's clock, its timers and the prompt's wall clock are all this one object, so a
    // single advance() moves dates and timers together.
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    // The initialiser uses folder, host, clock and root, so these have to stay declared above it.
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = root.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{.clock = clock,
                                       .timers = clock,
                                       .diagnostics = [this](const QString &line) { lines.append(line); }}};
    DesktopMeasurement measurement;
    DesktopCrashConsent crashConsent{CrashAnswerStore{
        .read = [this] { return engine.preferences().getBool(u"desk.privacy.crashReports"_s); },
        .write = {}}};
    std::unique_ptr<DesktopReviewPrompt> prompt;
    std::unique_ptr<DesktopReviewHost> reviewHost;
    QStringList lines;
    int requests = 0;
    bool storeShows = true;
};

TEST_F(DesktopReviewTest, ThreeGoodReadsOnThreeDaysLeadToOneRequestPerVersion)
{
    root->show();
    makePrompt();
    EXPECT_EQ(prompt->store(), DesktopReviewStore::microsoftStore);
    makeHost();
    goodReadsOnDays(2);
    EXPECT_FALSE(prompt->armed());
    clock->advance(24h);
    goodReadsOnDays(1); // the third, a day later
    EXPECT_EQ(prompt->activeDaysCount(), 3);
    EXPECT_TRUE(prompt->pending());
    EXPECT_TRUE(reviewHost->waiting());
    // One millisecond short of the 900 ms wait: nothing may have been asked yet.
    clock->advance(899ms);
    drainEvents();
    EXPECT_EQ(requests, 0);
    settle();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(prompt->armed());
    PreferenceStore &prefs = engine.preferences();
    // The clock has not moved since the store answered within settle(), so the stored time can be
    // compared exactly. The version is stored as "1.4", cut from "1.4.2+812".
    EXPECT_EQ(prefs.getInt(u"review.lastPromptedAt.v1"_s), now().millisecondsSinceEpoch());
    EXPECT_EQ(prefs.getText(u"review.lastPromptedVersion.v1"_s), u"1.4"_s);
    EXPECT_TRUE(lines.contains(u"[review] desktop requestReview ok=true store=microsoftStore"_s));

    // Same version: never again; a new version waits out the 180 days.
    goodReadsOnDays(1);
    EXPECT_FALSE(prompt->armed());
    makePrompt(u"1.5.0+900"_s);
    makeHost();
    // No clock step lies between the request and this one, so the good read falls exactly 179 days
    // after it and arms nothing. The next 24 h make it 180 days, which is already enough for the
    // new version.
    clock->advance(24h * 179);
    goodReadsOnDays(1);
    EXPECT_FALSE(prompt->armed());
    clock->advance(24h);
    goodReadsOnDays(1);
    EXPECT_TRUE(prompt->armed());
    settle();
    EXPECT_EQ(requests, 2);
}

TEST_F(DesktopReviewTest, OnlyGoodReadsCountAndOneDayCountsOnce)
{
    makePrompt();
    struct Case {
        std::chrono::microseconds elapsed;
        double fraction;
        // The running total after the row, not what the row adds: 0, 0, 1, 2 and 2. Both limits
        // are inclusive, as 20 s at 0.5 counts, while a fraction that is not a number leaves the
        // total alone however long the read was.
        qint64 reads;
    };
    // clang-format off
    const Case cases[] = {
        {19s,                0.9,  0},
        {20s,                0.49, 0},
        {20s,                0.5,  1},
        {goodRead,           1.0,  2},
        {goodRead,           std::nan(""), 2},
    };
    // clang-format on
    for (const Case &row : cases) {
        prompt->noteReadEnded(row.elapsed, false, row.fraction);
        EXPECT_EQ(prompt->cleanReads(), row.reads);
    }
    // noteActiveDay() is not called in this test, yet the day is there, and the reads of one day
    // make one entry.
    EXPECT_EQ(prompt->activeDaysCount(), 1);
}

TEST_F(DesktopReviewTest, AnUnpackagedInstallKeepsTheEvidenceButIsNeverAsked)
{
    // Done before makePrompt, so that the new prompt gets no answer to isPackaged.
    host.removeChannel(DeviceChannel::channelName.toString());
    makePrompt();
    makeHost();
    EXPECT_EQ(prompt->store(), DesktopReviewStore::none);
    // Four days are more than the three that suffice elsewhere, so the missing store is what keeps
    // the prompt from being eligible.
    goodReadsOnDays(4);
    EXPECT_EQ(prompt->cleanReads(), 4);
    EXPECT_EQ(prompt->activeDaysCount(), 4);
    EXPECT_FALSE(prompt->isEligible());
    settle();
    EXPECT_EQ(requests, 0);
}

TEST_F(DesktopReviewTest, EligibilityWindows)
{
    struct Case {
        const char *name;
        std::function<void(DesktopReviewPrompt &)> note;
        std::chrono::hours ineligibleFor; ///< 0: for good
    };
    // The faulty read is long and complete enough to count, so only its fault flag can cause the
    // pause. The pauses are 3, 7 and 14 days.
    const Case cases[] = {
        {"fault", [](DesktopReviewPrompt &p) { p.noteReadEnded(goodRead, true, 1.0); }, 72h},
        {"crash", [](DesktopReviewPrompt &p) { p.noteCrash(); }, 168h},
        {"feedback", [](DesktopReviewPrompt &p) { p.noteFeedbackOpened(); }, 336h},
        {"manual rating", [](DesktopReviewPrompt &p) { p.noteManualRateTapped(); }, 0h},
    };
    for (const Case &row : cases) {
        // The evidence and the pauses live in the preferences, so they are emptied before
        // makePrompt restores from them. The clock is not set back and runs on from row to row.
        for (const QString &key : engine.preferences().keys())
            resultOf(engine.preferences().remove(key));
        makePrompt();
        goodReadsOnDays(3);
        // Without a pending prompt first, the checks that follow would hold for the wrong reason.
        ASSERT_TRUE(prompt->pending()) << row.name;
        row.note(*prompt);
        EXPECT_FALSE(prompt->armed()) << row.name;
        EXPECT_FALSE(prompt->isEligible()) << row.name;
        // 400 days exceed even the 180 between two requests. The continue also keeps a row of 0 h
        // from reaching the step below, which would move the clock by minus one hour.
        if (row.ineligibleFor.count() == 0) {
            clock->advance(24h * 400);
            EXPECT_FALSE(prompt->isEligible()) << row.name;
            continue;
        }
        // For the fault row this is 71 h, still too early; the last hour makes 72 h, and the
        // prompt is eligible again without another read.
        clock->advance(row.ineligibleFor - 1h);
        EXPECT_FALSE(prompt->isEligible()) << row.name;
        clock->advance(1h);
        EXPECT_TRUE(prompt->isEligible()) << row.name;
    }
}

TEST_F(DesktopReviewTest, AnEmptyVersionIsNeverEligible)
{
    makePrompt(u""_s);
    goodReadsOnDays(3);
    EXPECT_FALSE(prompt->isEligible());
}

TEST_F(DesktopReviewTest, AConsentQuestionDueDropsTheArmedPrompt)
{
    root->show();
    makePrompt();
    makeHost();
    // This read makes the measurement's own question due, and the host holds a pointer to that
    // measurement. The armed prompt is gone by the time goodReadsOnDays returns, before any event
    // is drained.
    measurement.noteReadEnded(0.8);
    ASSERT_TRUE(measurement.askDue());
    goodReadsOnDays(3);
    EXPECT_FALSE(prompt->armed());
    settle();
    EXPECT_EQ(requests, 0);
}

TEST_F(DesktopReviewTest, ADialogOverTheHomeScreenDropsItAfterOneFrameAReadMakesItWait)
{
    root->show();
    makePrompt();
    makeHost();
    auto *dialog = new QWidget(root.get());
    engine.navigator().showOverlay(dialog);
    goodReadsOnDays(3);
    // Still armed here, because the overlay takes effect only once events are handled. After that
    // the prompt stays dropped, even when the overlay is dismissed.
    EXPECT_TRUE(prompt->armed());
    drainEvents();
    EXPECT_FALSE(prompt->armed());
    engine.navigator().dismissOverlay(dialog);
    settle();
    EXPECT_EQ(requests, 0);

    // During a read it waits, and asks once the read has ended.
    QObject read;
    // The scope is given the address of a local object, so it has to be cleared again before the
    // test ends.
    engine.scope().setCurrentRead(&read);
    // The dropped prompt did not count as a request, so a good read on the next day arms it anew
    // without the 180 days.
    clock->advance(24h);
    goodReadsOnDays(1);
    EXPECT_TRUE(prompt->armed());
    settle();
    EXPECT_EQ(requests, 0);
    engine.scope().setCurrentRead(nullptr);
    settle();
    EXPECT_EQ(requests, 1);
}

TEST_F(DesktopReviewTest, GoingToTheBackgroundCancelsTheWaitAndComingBackNotesTheDay)
{
    root->show();
    // Showing the window is dealt with before the host exists, so that the later show() is the one
    // that counts as coming back.
    drainEvents();
    makePrompt();
    makeHost();
    goodReadsOnDays(3);
    ASSERT_TRUE(reviewHost->waiting());
    root->hide();
    drainEvents();
    EXPECT_FALSE(reviewHost->waiting());
    // Far longer than the 900 ms, so a wait that had only been left running would have asked by
    // now. It also makes the return fall on a new day, which raises the count from 3 to 4 with no
    // call from the test.
    clock->advance(24h);
    settle();
    EXPECT_EQ(requests, 0);
    root->show();
    drainEvents();
    EXPECT_EQ(prompt->activeDaysCount(), 4);
    EXPECT_TRUE(reviewHost->waiting());
    settle();
    EXPECT_EQ(requests, 1);
}

TEST_F(DesktopReviewTest, AStoreThatDoesNotShowLeavesNothingStored)
{
    root->show();
    storeShows = false;
    makePrompt();
    makeHost();
    goodReadsOnDays(3);
    settle();
    // The store was asked once but showed nothing. No time is stored, so the 180 days do not begin
    // and the prompt stays eligible, though it is no longer armed.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(engine.preferences().contains(u"review.lastPromptedAt.v1"_s));
    EXPECT_TRUE(prompt->isEligible());
    EXPECT_FALSE(prompt->armed());
}

TEST_F(DesktopReviewTest, TheLast30DaysAreKept)
{
    makePrompt();
    for (int day = 1; day < 31; ++day) {
        clock->advance(24h);
        prompt->noteActiveDay();
    }
    const QStringList days = *engine.preferences().getTextList(u"review.activeDays.v1"_s);
    EXPECT_EQ(days.size(), 30);
    // Days are stored as the first ten characters of the local ISO date, newest last. In that form
    // the order of the texts is the order of the dates, which the next check relies on.
    EXPECT_EQ(days.last(), now().toLocal().toIsoString().left(10));
    EXPECT_LT(days.first(), days.last());
}

} // namespace
} // namespace kestrovale
