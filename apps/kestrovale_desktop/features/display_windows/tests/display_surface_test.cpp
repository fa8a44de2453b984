/*
 * Tests the surface of a display window, which shows a leader's script on another screen, by
 * driving a fake member model and a clock moved by hand. DisplayWindow builds the engine, the
 * member and the surface together; a test then sets fields on the member, calls notify and reads
 * the outcome back through the surface's accessors. What the surface shows changes at once, but
 * preferences are written later, so the tests wait for a key before they read it. Keys ending in
 * @D belong to this display alone, and keys without that ending are the shared ones.
 */
#include "display_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/reading_line_handle.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/version/version_blocks_view.h"
#include "kestrovale/prompter_screen/reading_options_sheet.h"
#include "kestrovale/read/prompter_display_store.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Four words and then three, in two paragraphs: seven tokens in all, so a word position of 5 still
// lies inside the script.
const QString words = u"one two three four\n\nfive six seven"_s;

/// A display window: its engine, a member model and the surface filling the
/// window under the display key "D".
struct DisplayWindow {
    WindowEngine window;
    FakeMember member;
    int closes = 0;
    std::unique_ptr<PrompterFullScreen> fullScreen;
    // The requests that reached the full-screen callback, in order: true for on, false for off.
    QList<bool> switched;
    DisplaySurface *surface = nullptr;

    // The full-screen switch is built before the surface, which takes its raw pointer; with false
    // that pointer stays null and the surface has no switch to work with. The callbacks capture
    // this, so an instance must stay where it was built.
    explicit DisplayWindow(bool withFullScreen = true)
    {
        if (withFullScreen)
            fullScreen = std::make_unique<PrompterFullScreen>([this](bool on) -> QCoro::Task<bool> {
                // The request is noted and granted, so the switch keeps the state it was asked
                // for.
                switched.append(on);
                co_return true;
            });
        surface = new DisplaySurface(window.engine,
                                     {.model = &member,
                                      .displayScope = u"D"_s,
                                      .onClose = [this] { ++closes; },
                                      .fullScreen = fullScreen.get()},
                                     &window.window);
        surface->resize(window.window.size());
        window.window.show();
        drainEvents(); // the stored settings load
    }

    void key(int key)
    {
        // The event goes straight to the surface, so no keyboard focus is needed. sendEvent
        // returns only after the event was handled, which is why one on the stack will do.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &press);
    }
    void hover()
    {
        // A move with no button held. Because it is sent directly, the outcome does not depend on
        // where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(500, 350), QPointF(500, 350), Qt::NoButton, Qt::NoButton,
                         {});
        QCoreApplication::sendEvent(surface, &move);
    }
    const PreferenceStore &preferences() const { return window.engine.preferences(); }
};

class DisplaySurfaceTest : public TestFixture
{};

TEST_F(DisplaySurfaceTest, TheWaitingCoverStandsInUntilAScriptWithWordsArrives)
{
    DisplayWindow display;
    ASSERT_TRUE(display.surface->waitingCover());
    EXPECT_EQ(display.surface->waitingCover()->findChild<QLabel *>(u"display-waiting-title"_s)->text(),
              u"Screen ready"_s);
    EXPECT_EQ(display.surface->waitingCover()->findChild<QLabel *>(u"display-waiting-hint"_s)->text(),
              u"Waiting for the script…"_s);

    // Three spaces make a script that is present but has no words, which is a different case from
    // no script at all.
    display.member.receive(u"   "_s);
    EXPECT_TRUE(display.surface->waitingCover()) << "a script without words keeps the cover";
    display.member.receive(words);
    EXPECT_FALSE(display.surface->waitingCover());
    ASSERT_TRUE(display.surface->text());
    // The paragraph break adds no token: 4 + 3 = 7.
    EXPECT_EQ(display.surface->text()->inputs().script->tokenCount(), 7);
}

TEST_F(DisplaySurfaceTest, TheTextFollowsTheLeadersPositionAndLeadAndChasesGently)
{
    DisplayWindow display;
    display.member.receive(words);
    // Setting a field on the member changes nothing on the surface by itself; notify makes it read
    // the model again.
    display.member.word = 5;
    display.member.notify();
    const PrompterTextInputs &inputs = display.surface->text()->inputs();
    EXPECT_EQ(inputs.lastToken, 5);
    EXPECT_TRUE(inputs.limitChaseSpeed);
    EXPECT_EQ(inputs.highlightLead, 0) << "the local lead until a snapshot carries one";
    EXPECT_FALSE(inputs.onSeek);
    // persist changes the inputs in the same call, while the write to the preferences follows
    // later and has to be waited for. The lead goes under the shared key, without @D.
    display.surface->persist(display.surface->settings().copyWith({.highlightLead = 3}));
    EXPECT_EQ(display.surface->text()->inputs().highlightLead, 3);
    EXPECT_TRUE(waitUntil([&] {
        return display.preferences().contains(u"prompter.display.highlightLead"_s);
    }));
    // The locally chosen 3 is still stored, but a lead carried by the member takes its place: 1 is
    // shown.
    display.member.lead = 1;
    display.member.notify();
    EXPECT_EQ(display.surface->text()->inputs().highlightLead, 1) << "the leader's lead wins";
}

TEST_F(DisplaySurfaceTest, AVersionOnScreenTakesTheTextAndTheReadingLine)
{
    DisplayWindow display;
    display.member.receive(u"one two\n\nthree four"_s);
    ASSERT_TRUE(display.surface->settings().readingLineVisible());
    EXPECT_TRUE(display.surface->readingLineHandle());

    // The paragraphs are built by hand to match the blank line in the received script: two
    // paragraphs here, and two blocks in the message below, one for each.
    QList<TokenizerParagraph> input;
    QList<VersionParagraph> paragraphs;
    for (const QString &text : {u"one two"_s, u"three four"_s}) {
        input.append({std::nullopt, text});
        paragraphs.append({true, text});
    }
    const TokenizedScript tokenized = TokenizedScript::fromParagraphs(input);
    const auto message = std::make_shared<const ScriptVersionMessage>(
        ScriptVersionMessage{.orig = u"h"_s, .lang = u"de"_s, .blocks = {u"eins zwei"_s, u"drei vier"_s}});
    display.member.version = ScreenVersion::of(nullptr, message, u"de"_s, paragraphs, tokenized);
    // A null version would leave the plain text on screen and make the checks below fail for the
    // wrong reason, so the test stops here.
    ASSERT_TRUE(display.member.version);
    display.member.raw = 2;
    display.member.notify();

    // The accessors return null for what is not on screen. Text and reading line go together, and
    // the version surface stands in for both.
    EXPECT_FALSE(display.surface->readingLineHandle());
    EXPECT_FALSE(display.surface->text());
    ASSERT_TRUE(display.surface->versionSurface());
    const VersionBlocksView *blocks = display.surface->versionSurface()->blocksView();
    EXPECT_EQ(blocks->inputs().blocks.size(), 2);
    EXPECT_EQ(blocks->inputs().blocks[0].text, u"eins zwei"_s);

    // Taking the version away brings both back. The accessors are asked again, since they gave
    // null in between.
    display.member.version = nullptr;
    display.member.notify();
    EXPECT_TRUE(display.surface->readingLineHandle());
    EXPECT_TRUE(display.surface->text());
}

TEST_F(DisplaySurfaceTest, F11AndEscapeWorkTheFullScreenAndClose)
{
    DisplayWindow display;
    display.key(Qt::Key_F11);
    // The switch reports the new state right after the key, before the callback's record is looked
    // at.
    EXPECT_TRUE(display.fullScreen->isFullScreen());
    display.key(Qt::Key_Escape);
    EXPECT_FALSE(display.fullScreen->isFullScreen());
    EXPECT_EQ(display.closes, 0) << "Escape in full screen only leaves it";
    // The second Escape finds the window out of full screen, so this one closes it.
    display.key(Qt::Key_Escape);
    EXPECT_EQ(display.closes, 1);
    // Pending work is run before the record is compared. Only the two switches are in it; the
    // Escape that closed the window adds no entry.
    drainEvents();
    EXPECT_EQ(display.switched, (QList<bool>{true, false}));

    DisplayWindow bare(false);
    // The event is built here and not through key(), because the test needs to look at it
    // afterwards. Qt offers an ignored key press to the parent widgets too, so unaccepted means
    // that none of them took it.
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QCoreApplication::sendEvent(bare.surface, &f11);
    EXPECT_FALSE(f11.isAccepted()) << "F11 without a full-screen switch is left alone";
    bare.key(Qt::Key_A);
    EXPECT_EQ(bare.closes, 0);
    bare.key(Qt::Key_Escape);
    EXPECT_EQ(bare.closes, 1);
}

TEST_F(DisplaySurfaceTest, InADisplayWindowF11AndEscapeGoThroughTheWindowHost)
{
    WindowEngine window;
    // The fake host is told which calls to accept before the surface is made; the calls it
    // receives are then listed by methods() in order.
    window.host.accept(u"kestrovale/windowhost"_s, u"setFullScreen"_s);
    window.host.accept(u"kestrovale/windowhost"_s, u"close"_s);
    FakeMember member;
    PrompterFullScreen fullScreen(windowHostFullScreen(window.engine.endpoint()));
    auto *surface = new DisplaySurface(window.engine,
                                       {.model = &member,
                                        .onClose = DisplaySurface::closeThroughWindowHost(window.engine),
                                        .fullScreen = &fullScreen},
                                       &window.window);
    window.window.show();
    // Events are drained after each key so that the host's answer is in before the next one. F11
    // asks for full screen, the first Escape asks to leave it, and the second asks for the close.
    for (int key : {Qt::Key_F11, Qt::Key_Escape, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &press);
        drainEvents();
    }
    EXPECT_EQ(window.host.methods(u"kestrovale/windowhost"_s),
              (QStringList{u"setFullScreen"_s, u"setFullScreen"_s, u"close"_s}));
    EXPECT_FALSE(fullScreen.isFullScreen());

    // A host that refuses the switch leaves the window as it was.
    window.host.fail(u"kestrovale/windowhost"_s, u"setFullScreen"_s, u"E"_s, u"no"_s);
    // The task is kept and not waited for, so the state can be read between the request and the
    // refusal. The answer comes in only when waitUntil runs the event loop.
    auto toggling = fullScreen.toggle();
    EXPECT_TRUE(fullScreen.isFullScreen()) << "on at once, until the host answers";
    EXPECT_TRUE(waitUntil([&] { return !fullScreen.isFullScreen(); }));
}

TEST_F(DisplaySurfaceTest, AFullScreenSwitchThatFailsTurnsBack)
{
    // This callback refuses without any host, which leaves just the switch's own handling to test.
    PrompterFullScreen refused([](bool) -> QCoro::Task<bool> { co_return false; });
    int told = 0;
    // Kept in a named variable so that the observer lasts through the whole toggle.
    const ScopedConnection watch = refused.observe([&] { ++told; });
    resultOf(refused.toggle());
    EXPECT_FALSE(refused.isFullScreen());
    EXPECT_EQ(told, 2) << "on, then back off";
}

TEST_F(DisplaySurfaceTest, TheChromeShowsOnHoverAndRestsAfterThePointerDid)
{
    DisplayWindow display;
    EXPECT_FALSE(display.surface->chromeVisible());
    // While the chrome is hidden the top bar lets mouse events through, so its invisible buttons
    // cannot catch a click.
    EXPECT_TRUE(display.surface->topBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    display.hover();
    EXPECT_TRUE(display.surface->chromeVisible());
    EXPECT_FALSE(display.surface->topBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The chrome rests 3200 ms after the last move. Without a restart it would go 200 ms after the
    // second hover; here it is still there 3000 + 3199 = 6199 ms after the first, and goes with
    // one more millisecond.
    display.window.advance(3000);
    display.hover(); // the timer starts again
    display.window.advance(3199);
    EXPECT_TRUE(display.surface->chromeVisible());
    display.window.advance(1);
    EXPECT_FALSE(display.surface->chromeVisible());
}

TEST_F(DisplaySurfaceTest, TheChromeStaysWhileTheOptionsSheetIsOpenAndRestsAfterItClosed)
{
    DisplayWindow display;
    display.hover();
    display.surface->openReadingOptions();
    TopSheet *sheet = display.surface->optionsSheet();
    ASSERT_TRUE(sheet);
    // The cast is unchecked and relies on the sheet holding a ReadingOptionsSheet. The two rows
    // looked for next must be absent on a display.
    auto *content = static_cast<ReadingOptionsSheet *>(sheet->content());
    EXPECT_FALSE(content->part(u"opacity-row"_s));
    EXPECT_FALSE(content->part(u"chrome-row"_s));
    // More than six times the resting delay passes, so an open sheet must hold the chrome and not
    // merely restart the timer once.
    display.window.advance(20'000);
    EXPECT_TRUE(display.surface->chromeVisible());

    sheet->dismiss();
    // The sheet is gone only after the pending events ran. The full 3200 ms then start from the
    // closing, whatever time passed while it was open.
    drainEvents();
    EXPECT_FALSE(display.surface->optionsSheet());
    display.window.advance(3199);
    EXPECT_TRUE(display.surface->chromeVisible());
    display.window.advance(1);
    EXPECT_FALSE(display.surface->chromeVisible());
}

TEST_F(DisplaySurfaceTest, FontScaleAndReadingLineAreKeptInTheirRanges)
{
    // One change made through the surface, the key it is stored under and the value expected there
    // after limiting.
    struct Row {
        const char *name;
        std::function<void(DisplaySurface &)> change;
        QString key;
        double stored;
    };
    // Font scale is held between 0.6 and 1.8, and a value in between is stored as it is. The
    // reading line starts at 0.4, so -0.9 would give -0.5 and is kept at 0, while +0.9 would give
    // 1.3 and is kept at 1.
    const Row rows[] = {
        {"font 2.0", [](DisplaySurface &s) { s.setFontScale(2.0); }, u"prompter.display.fontScale@D"_s, 1.8},
        {"font 0.5", [](DisplaySurface &s) { s.setFontScale(0.5); }, u"prompter.display.fontScale@D"_s, 0.6},
        {"font 1.3", [](DisplaySurface &s) { s.setFontScale(1.3); }, u"prompter.display.fontScale@D"_s, 1.3},
        {"line above the top", [](DisplaySurface &s) { s.moveReadingLine(-0.9); },
         u"prompter.display.readingLine"_s, 0},
        {"line below the bottom", [](DisplaySurface &s) { s.moveReadingLine(0.9); },
         u"prompter.display.readingLine"_s, 1},
    };
    for (const Row &row : rows) {
        // Each row gets a new window. With a shared one, a key written by an earlier row would end
        // the wait before the new value was stored.
        DisplayWindow display;
        row.change(*display.surface);
        // No main window answers here, so the display writes its own.
        ASSERT_TRUE(waitUntil([&] { return display.preferences().contains(row.key); })) << row.name;
        EXPECT_DOUBLE_EQ(*display.preferences().getDouble(row.key), row.stored) << row.name;
    }
}

TEST_F(DisplaySurfaceTest, DraggingTheReadingLineMovesItByTheFraction)
{
    DisplayWindow display;
    display.member.receive(words);
    ReadingLineHandle *line = display.surface->readingLineHandle();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->objectName(), u"desktop-display-reading-line"_s);
    EXPECT_EQ(line->handleHeight(), 44);
    // The move is made by the call itself, without pointer events: 0.4 + 0.1 = 0.5, a fraction and
    // not a count of pixels.
    display.surface->moveReadingLine(0.1);
    EXPECT_DOUBLE_EQ(display.surface->settings().readingLine(), 0.5);
    // The handle is asked for again after the move, so the check does not rest on the earlier
    // pointer still being the one in use.
    EXPECT_DOUBLE_EQ(display.surface->readingLineHandle()->readingLine(), 0.5);
    EXPECT_TRUE(waitUntil([&] { return display.preferences().contains(u"prompter.display.readingLine"_s); }));
}

TEST_F(DisplaySurfaceTest, ThePillShowsTheConnectionAndTheMode)
{
    struct Row {
        SessionConnectionState state;
        QRgb dot;
        QString text;
    };
    // Text and dot are chosen separately: ended and rejected share their text with disconnected,
    // but their dot with the two outdated states. The colours are QRgb values with full alpha.
    const Row rows[] = {
        {SessionConnectionState::connected, 0xFFFF453A, u"Screen"_s},
        {SessionConnectionState::disconnected, 0xFFFF9F0A, u"Reconnecting…"_s},
        {SessionConnectionState::ended, 0xFF8E8E93, u"Reconnecting…"_s},
        {SessionConnectionState::rejected, 0xFF8E8E93, u"Reconnecting…"_s},
        {SessionConnectionState::peerOutdated, 0xFF8E8E93, u"Update needed"_s},
        {SessionConnectionState::selfOutdated, 0xFF8E8E93, u"Update needed"_s},
        {SessionConnectionState::connecting, 0xFFFF9F0A, u"Connecting…"_s},
        {SessionConnectionState::noRoom, 0xFFFF9F0A, u"Connecting…"_s},
    };
    // One window goes through all the rows, so nothing of the state before may linger. No script
    // has arrived yet, which is why the connected row shows no mode.
    DisplayWindow display;
    for (const Row &row : rows) {
        display.member.state = row.state;
        display.member.notify();
        EXPECT_EQ(display.surface->statusColor(), row.dot) << int(row.state);
        EXPECT_EQ(display.surface->statusText(), row.text) << int(row.state);
    }

    display.member.state = SessionConnectionState::connected;
    display.member.receive(words);
    EXPECT_EQ(display.surface->statusText(), u"Screen · Voice"_s);
    display.member.mode = FollowMode::autoScroll;
    display.member.notify();
    EXPECT_EQ(display.surface->statusText(), u"Screen · Auto"_s);
    display.member.state = SessionConnectionState::disconnected;
    display.member.notify();
    EXPECT_EQ(display.surface->statusText(), u"Reconnecting…"_s) << "the mode only while connected";
}

TEST_F(DisplaySurfaceTest, TheMicrophoneNoticeShowsForFourSecondsEachTimeTheFallbackBegins)
{
    DisplayWindow display;
    EXPECT_FALSE(display.surface->voiceSourceGlow());
    // Listening alone brings the glow and no notice; the notice needs the fallback as well.
    display.member.listening = true;
    display.member.notify();
    ASSERT_TRUE(display.surface->voiceSourceGlow());
    EXPECT_EQ(display.surface->voiceSourceGlow()->accessibleName(), u"Listening for the show"_s);
    EXPECT_FALSE(display.surface->micNotice());

    display.member.fellBack = true;
    display.member.notify();
    ASSERT_TRUE(display.surface->micNotice());
    // The notify halfway must not restart the four seconds: 2000 + 2000 ends the notice, where a
    // restart would have kept it until 6000.
    display.window.advance(2000);
    display.member.notify(); // the fallback lasts: the notice is not started again
    display.window.advance(2000);
    EXPECT_FALSE(display.surface->micNotice());
    EXPECT_TRUE(display.surface->voiceSourceGlow());

    // The notice answers to the change from false to true, so the fallback has to end before it
    // can begin again.
    display.member.fellBack = false;
    display.member.notify();
    display.member.fellBack = true;
    display.member.notify();
    EXPECT_TRUE(display.surface->micNotice()) << "a new fallback shows it again";

    // The fallback is still on and its notice is fresh, yet both go as soon as the listening ends.
    display.member.listening = false;
    display.member.notify();
    EXPECT_FALSE(display.surface->voiceSourceGlow());
    EXPECT_FALSE(display.surface->micNotice());
}

TEST_F(DisplaySurfaceTest, MirrorAndOptionsAreSavedUnderTheDisplaysKey)
{
    DisplayWindow display;
    display.surface->toggleMirror();
    // The mirror flips at once; only the stored value has to be waited for.
    EXPECT_TRUE(display.surface->mirror()->isMirrored());
    ASSERT_TRUE(waitUntil([&] { return display.preferences().contains(u"prompter.display.mirrorH@D"_s); }));
    EXPECT_EQ(display.preferences().getBool(u"prompter.display.mirrorH@D"_s), true);
    // The shared key must stay unwritten, or this display's mirror would reach displays that have
    // no choice of their own.
    EXPECT_FALSE(display.preferences().contains(u"prompter.display.mirrorH"_s));
}

TEST_F(DisplaySurfaceTest, TheStoredSettingsReplaceTheDefaultsOnceLoaded)
{
    WindowEngine prepared;
    const auto stored = PrompterDisplaySettings().copyWith({.themeId = u"paper"_s, .mirrorH = true});
    // The save is finished before the surface exists and uses the same scope, "D", that the
    // surface is given below; with another scope it would look under other keys.
    resultOf(PrompterDisplayStore(&prepared.engine, u"D"_s).saveIn(prepared.engine.preferences(), stored));
    FakeMember member;
    auto *surface = new DisplaySurface(prepared.engine, {.model = &member, .displayScope = u"D"_s},
                                       &prepared.window);
    // Loading takes a turn of the event loop, so the settings are compared until they match and
    // not just once.
    ASSERT_TRUE(waitUntil([&] { return surface->settings() == stored; }));
    EXPECT_TRUE(surface->mirror()->isMirrored());
}

TEST_F(DisplaySurfaceTest, ShowingTheSurfaceBringsItsEngineForwardOnceAndNoTimerKeepsForcingIt)
{
    DisplayWindow display;
    EngineLifecycle &lifecycle = EngineLifecycle::of(display.window.engine);
    EXPECT_TRUE(lifecycle.foreground());

    // The application goes to the background: nothing brings it back behind
    // the user's back.
    lifecycle.applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_FALSE(lifecycle.foreground());
    display.window.advance(5000);
    EXPECT_FALSE(lifecycle.foreground());
    // Time alone brought nothing back, and no 200 ms timer may be waiting either, since such a
    // timer could do so later.
    EXPECT_FALSE(display.window.clock->hasPendingTimerOf(std::chrono::milliseconds(200)));

    // Shown again, it says so once.
    display.window.window.hide();
    display.window.window.show();
    EXPECT_TRUE(lifecycle.foreground());
}

TEST_F(DisplaySurfaceTest, TheTopBarSpeaksTheWindowsLanguage)
{
    DisplayWindow display;
    const auto *close = display.surface->findChild<QWidget *>(u"display-close"_s);
    const auto *mirror = display.surface->findChild<QWidget *>(u"display-mirror"_s);
    // Both buttons are found by object name and then cast without a check, so a missing one has to
    // stop the test here.
    ASSERT_TRUE(close && mirror);
    EXPECT_EQ(static_cast<const DeskIconButton *>(close)->options().tooltip, u"Close · Esc"_s);
    const QString mirrorTip = *static_cast<const DeskIconButton *>(mirror)->options().tooltip;
    // The shortcut must be written with Ctrl, as on Windows and Linux, and not with the sign of
    // the Mac keyboard.
    EXPECT_FALSE(mirrorTip.contains(u'⌘')) << mirrorTip.toStdString();
    EXPECT_TRUE(mirrorTip.contains(u"Ctrl+"_s)) << mirrorTip.toStdString();
}

} // namespace
