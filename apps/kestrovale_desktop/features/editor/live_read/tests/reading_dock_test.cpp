// The reading dock over real reads led from the editor: it shows while the
// signal is live, gives each read its own bar, and its controls reach the
// read.
#include "kestrovale/editor_live_read/reading_dock.h"

#include "live_dock_fixture.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter/controls/prompter_status_pill.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/speech/store_failure.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds the dock over a real read and keeps the reads that its back button hands over.
class ReadingDockTest : public LiveDockFixture
{
protected:
    // Binds first, so the dock finds a live read in its constructor and has its bar from the
    // start. The window owns the dock.
    ReadingDock *dockOver(PrompterSession &read)
    {
        bindRead(read);
        auto *dock = new ReadingDock(
            signal, window.get(), {.readHere = [this](QWidget *, std::shared_ptr<PrompterSession> session) {
                readHere.push_back(std::move(session));
            }});
        showIn(dock);
        return dock;
    }

    // A failed assertion leaves only this helper, not the test that called it.
    static void press(ReadingGlyph *glyph)
    {
        ASSERT_NE(glyph, nullptr);
        click(glyph->button());
    }

    std::vector<std::shared_ptr<PrompterSession>> readHere;
};

// Ending the read makes the signal not live, and the next notification lets the dock delete its
// bar and hide.
TEST_F(ReadingDockTest, TheDockGoesAtTheNotificationThatTheReadEnded)
{
    const auto read = startRead(FollowMode::autoScroll);
    ReadingDock *dock = dockOver(*read);
    ASSERT_NE(dock->bar(), nullptr);
    EXPECT_FALSE(dock->isHidden());
    EXPECT_EQ(&dock->bar()->session(), read.get());

    resultOf(read->end());
    EXPECT_FALSE(signal.isLive());
    // The owner rebinds when the current read goes; any notification will do.
    voice.tell();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_EQ(dock->bar(), nullptr) << "the bar and its model go with the read";
}

// The dock tells reads apart by address, so binding another session object is enough for it to
// drop the old bar and build one for the new read.
TEST_F(ReadingDockTest, ANewReadGetsANewBarThatFollowsTheNewRead)
{
    const auto first = startRead(FollowMode::rirurOzari);
    ReadingDock *dock = dockOver(*first);
    // Turns null when the dock deletes the bar, so the test can see that without touching freed
    // memory.
    const QPointer<DockBar> firstBar = dock->bar();
    ASSERT_TRUE(firstBar);
    // The stepper belongs to autoScroll; its absence here and presence on the second bar show that
    // the band follows the mode of its own read.
    EXPECT_EQ(firstBar->speedStepper(), nullptr);

    // The next read (of another script) ends the first.
    const auto second = startRead(FollowMode::autoScroll, false, true, u"s2"_s);
    ASSERT_TRUE(first->ended());
    bindRead(*second);
    EXPECT_FALSE(firstBar) << "the old bar is gone";
    DockBar *bar = dock->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(dock->isHidden());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(&bar->session(), second.get());
    EXPECT_EQ(&bar->model().session(), second.get());
    EXPECT_NE(bar->speedStepper(), nullptr) << "the band of the new read's mode";
    EXPECT_FALSE(bar->playButton()->state().playing);

    const PrompterStatusGlyph paused = bar->statusPill()->glyph();
    // Toggled on the read and not by the bar's button, so the bar can only learn of it from its
    // new session.
    second->togglePlay();
    EXPECT_TRUE(bar->playButton()->state().playing);
    EXPECT_NE(bar->statusPill()->glyph(), paused);
}

TEST_F(ReadingDockTest, StopEndsTheReadAndTheDockGoes)
{
    const auto read = startRead(FollowMode::autoScroll);
    ReadingDock *dock = dockOver(*read);
    press(dock->bar()->stopGlyph());
    // Stopping is a task, so the event loop gets its turn before the result is checked.
    drainEvents();
    EXPECT_TRUE(read->ended());
    EXPECT_TRUE(dock->isHidden());
    EXPECT_EQ(dock->bar(), nullptr);
}

TEST_F(ReadingDockTest, TheGlyphsAreKeyedAndReachTheRead)
{
    const auto read = startRead(FollowMode::autoScroll);
    ReadingDock *dock = dockOver(*read);
    DockBar *bar = dock->bar();
    EXPECT_EQ(bar->objectName(), u"reading-dock"_s);
    EXPECT_EQ(bar->backGlyph()->button()->objectName(), u"reading-dock-back"_s);
    EXPECT_EQ(bar->stopGlyph()->button()->objectName(), u"reading-dock-stop"_s);
    EXPECT_EQ(bar->resetGlyph()->button()->objectName(), u"reading-reset"_s);
    EXPECT_EQ(bar->stopGlyph()->button()->iconColor(), DockBar::stopColor);
    EXPECT_EQ(bar->backGlyph()->button()->options().tooltip, u"Back to this window"_s);
    EXPECT_EQ(bar->stopGlyph()->button()->options().tooltip, u"Stop showing"_s);

    press(bar->backGlyph());
    ASSERT_EQ(readHere.size(), 1u);
    EXPECT_EQ(readHere[0].get(), read.get());

    // Moved away from the start first; at word 0 a reset that did nothing would look the same.
    read->seekTo(6);
    press(bar->resetGlyph());
    EXPECT_EQ(read->position(), 0);
}

// The dark theme must reach the bar and its children while the window around them stays light.
TEST_F(ReadingDockTest, TheBarIsDarkOnTheClassicThemeInALightWindow)
{
    const auto read = startRead(FollowMode::autoScroll);
    ReadingDock *dock = dockOver(*read);
    EXPECT_EQ(desk(window.get()).brightness, Brightness::light);
    EXPECT_EQ(desk(dock->bar()).brightness, Brightness::dark);
    EXPECT_EQ(desk(dock->bar()->playButton()).brightness, Brightness::dark);
    EXPECT_EQ(ControlSurfaceTheme::of(dock->bar()->statusPill()).id, u"classic"_s);
    const QImage drawn = dock->bar()->grab().toImage();
    // The themes above only say which colours are in force; a pixel close to the corner shows that
    // the ground is really painted.
    EXPECT_EQ(drawn.pixel(2, 2), DockBar::ground);
}

// Keeps one download open throughout and changes the phase and then the mode around it, so what
// the band shows follows from those two and not from the download alone.
TEST_F(ReadingDockTest, TheBandShowsTheDownloadOnlyWhileVoiceFollowingWaitsForThePack)
{
    const auto read = startRead(FollowMode::rirurOzari, true, false);
    ReadingDock *dock = dockOver(*read);
    DockBar *bar = dock->bar();
    EXPECT_EQ(bar->bandContent(), nullptr) << "voice following without a download shows nothing";

    follow->followPhase = FollowPhase::preparingModel;
    const SpeechModelSpec english = *read->voice().model();
    auto downloading = models().download(english, u"en"_s);
    ASSERT_TRUE(store->last());
    // The share is rounded to a whole percent: 0.416 is shown as 42%, where cutting it off would
    // give 41%.
    store->last()->progress(0.416);
    drainEvents();
    ASSERT_NE(bar->downloadLabel(), nullptr);
    EXPECT_EQ(bar->downloadLabel()->text(), u"Preparing offline tracking\u2026 42%"_s);
    EXPECT_EQ(bar->speedStepper(), nullptr);

    // The download hasn't finished; the label goes only because the follower is no longer
    // preparing the model.
    follow->followPhase = FollowPhase::packNeeded;
    follow->report();
    drainEvents();
    EXPECT_EQ(bar->bandContent(), nullptr);

    // Auto-scroll always shows the speed stepper, download or not.
    read->toggleMode();
    drainEvents();
    EXPECT_NE(bar->speedStepper(), nullptr);
    EXPECT_EQ(bar->downloadLabel(), nullptr);
    // Settles the download that is still open, so it doesn't stay pending when the test ends.
    store->finish(store->last(), StoreFailure::cancelled());
    drainEvents();
}

TEST_F(ReadingDockTest, TheDockHoldsTheNoticeOverTheBar)
{
    const auto read = startRead(FollowMode::autoScroll);
    ReadingDock *dock = dockOver(*read);
    voice.trouble = u""_s;
    voice.tell();
    drainEvents();
    ASSERT_NE(dock->notice()->bar(), nullptr);
    EXPECT_FALSE(dock->notice()->isHidden());
    // Both are laid out in the dock's column and share its coordinates. QRect::bottom() is the
    // last row inside, so parts that touch still satisfy this.
    EXPECT_LE(dock->notice()->geometry().bottom(), dock->bar()->geometry().top());
}

// A session that isn't the prompter's adapter fails the dock's cast, which leaves no read to build
// a bar for. Being live is still enough to show the dock and its notice.
TEST_F(ReadingDockTest, ALiveReadThatIsNotThePrompterShowsTheNoticeAlone)
{
    FakeLiveReadSession other;
    signal.bind(1, &other);
    // A local with a parent: it is destroyed at the end of the test and leaves the window's
    // children then, so the window doesn't delete it again.
    ReadingDock dock(signal, window.get());
    EXPECT_FALSE(dock.isHidden());
    EXPECT_EQ(dock.bar(), nullptr);
    voice.trouble = u"studio-mac"_s;
    voice.tell();
    EXPECT_TRUE(dock.notice()->notice());

    other.isEnded = true;
    other.tell();
    EXPECT_TRUE(dock.isHidden());
    // The signal belongs to the fixture and outlives this local session, so it is unbound before
    // the session goes.
    signal.bind(0, nullptr);
}

} // namespace
