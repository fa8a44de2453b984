/*
 * Checks when the chrome hides during a read, using a virtual clock so that the three-second wait
 * is exact and takes no real time. The Folding harness owns the clock and the two flags that
 * ChromeFolding queries through callbacks. Tests change a flag, call follow or bump, advance the
 * clock and then read the shown, running and pending states.
 */
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/prompter_screen/chrome_folding.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::VirtualClock;
using namespace std::chrono_literals;

namespace {

// The clock is declared before chrome because chrome's initializer uses it. The callbacks capture
// this, so a Folding must stay where it was built and not be copied.
struct Folding {
    explicit Folding(ChromeHiding hiding) { chrome.setChromeHiding(hiding); }
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    bool playing = false;
    bool covered = false;
    ChromeFolding chrome{ChromeFolding::Settings{.timers = clock,
                                                 .playing = [this] { return playing; },
                                                 .covered = [this] { return covered; }}};

    // With moving false the read counts as playing but its text is not being followed yet, as in a
    // voice read before the first words are heard.
    void play(bool moving = true)
    {
        playing = true;
        chrome.follow(moving);
    }
    void pause()
    {
        // The flag changes before follow is called, so a query made during the call already sees
        // the paused state.
        playing = false;
        chrome.follow(false);
    }
};

// The bump at 2999 ms restarts the wait, so folding is due at 5998 + 1 = 5999 ms. The final minute
// shows that the state then holds without further activity.
TEST(ChromeFolding, FoldsThreeSecondsAfterTheLastActivityOnlyWhenTheReaderLetsIt)
{
    struct Row {
        ChromeHiding hiding;
        bool folds;
    };
    for (const Row row : {Row{ChromeHiding::show, false}, Row{ChromeHiding::minimal, true},
                          Row{ChromeHiding::textOnly, true}}) {
        SCOPED_TRACE(enumName(row.hiding).toStdString());
        Folding folding(row.hiding);
        folding.play();
        folding.clock->advance(2999ms);
        EXPECT_TRUE(folding.chrome.chromeShown());
        // Activity starts the wait over.
        folding.chrome.bump();
        folding.clock->advance(2999ms);
        EXPECT_TRUE(folding.chrome.chromeShown());
        folding.clock->advance(1ms);
        EXPECT_EQ(folding.chrome.chromeShown(), !row.folds);
        folding.clock->advance(60s);
        EXPECT_EQ(folding.chrome.chromeShown(), !row.folds);
    }
}

TEST(ChromeFolding, APausedReadKeepsTheChromeAndPausingBringsItBack)
{
    Folding folding(ChromeHiding::minimal);
    // Activity on a paused read must not start a wait.
    folding.chrome.bump();
    folding.clock->advance(10s);
    EXPECT_TRUE(folding.chrome.chromeShown());

    folding.play();
    folding.clock->advance(3s);
    EXPECT_FALSE(folding.chrome.chromeShown());
    folding.pause();
    EXPECT_TRUE(folding.chrome.chromeShown());
    EXPECT_FALSE(folding.chrome.running());
    folding.clock->advance(10s);
    EXPECT_TRUE(folding.chrome.chromeShown());
    EXPECT_FALSE(folding.chrome.foldPending());
}

TEST(ChromeFolding, AVoiceReadWaitsToBeHeardAndThenStaysFoldableWhenItLosesThePlace)
{
    Folding folding(ChromeHiding::textOnly);
    // Playing, but the voice has not been heard yet: nothing folds.
    folding.play(false);
    folding.clock->advance(10s);
    EXPECT_TRUE(folding.chrome.chromeShown());
    EXPECT_FALSE(folding.chrome.running());

    folding.play(true); // heard and tracked
    EXPECT_TRUE(folding.chrome.running());
    folding.clock->advance(3s);
    EXPECT_FALSE(folding.chrome.chromeShown());
    // Losing the place later does not bring the chrome back.
    folding.play(false);
    EXPECT_FALSE(folding.chrome.chromeShown());
    EXPECT_TRUE(folding.chrome.running());
}

TEST(ChromeFolding, ASheetOverTheScreenPutsTheFoldOffInThreeSecondSteps)
{
    Folding folding(ChromeHiding::minimal);
    folding.play();
    folding.covered = true;
    folding.clock->advance(3s);
    EXPECT_TRUE(folding.chrome.chromeShown());
    EXPECT_TRUE(folding.chrome.foldPending());
    // The clock now stands at 8 s: the try at 6 s still found the sheet and set the next one for 9
    // s.
    folding.clock->advance(5s);
    EXPECT_TRUE(folding.chrome.chromeShown());
    folding.covered = false;
    folding.clock->advance(1s); // the step under way ends at 9 s
    EXPECT_FALSE(folding.chrome.chromeShown());
}

TEST(ChromeFolding, ChoosingToShowTheChromeUnfoldsItAndDisposingStopsTheTimer)
{
    Folding folding(ChromeHiding::minimal);
    folding.play();
    folding.clock->advance(3s);
    ASSERT_FALSE(folding.chrome.chromeShown());
    int changes = 0;
    QObject::connect(&folding.chrome, &ChromeFolding::shownChanged, [&] { ++changes; });
    folding.chrome.setChromeHiding(ChromeHiding::show);
    EXPECT_TRUE(folding.chrome.chromeShown());
    EXPECT_FALSE(folding.chrome.foldPending());
    EXPECT_EQ(changes, 1);

    // The read is still moving, so allowing folding again starts a wait at once, without new
    // activity.
    folding.chrome.setChromeHiding(ChromeHiding::textOnly);
    EXPECT_TRUE(folding.chrome.foldPending());
    folding.chrome.dispose();
    folding.clock->advance(10s);
    EXPECT_TRUE(folding.chrome.chromeShown());
    // After dispose, activity must not start the timer again.
    folding.chrome.bump();
    EXPECT_FALSE(folding.chrome.foldPending());
}

} // namespace
