/*
 * Checks what a key press on the prompter screen does to the session, the full-screen switch and
 * the close, chrome and mirror callbacks. The screen sits inside an Enclosing widget that records
 * the keys passed on, so a test can tell a key that was taken from one left alone. openScreen()
 * starts a read and puts a PrompterKeyFocus on the screen, and press() feeds it simulated events;
 * the shortcut test and the one under a window manager use shown windows. The key focus is given
 * plain pointers, so it has to go before the session it points to.
 */
#include "read_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/prompter_screen/main_window/prompter_keys.h"

#include "kestrovale/engine/window_management.h"

#include <QApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The enclosing handler: records the keys that come through to it.
class Enclosing final : public QWidget
{
public:
    QList<int> keys;

protected:
    // Qt hands a key press that a widget ignores on to its parent, so a key lands here when the
    // screen did not take it.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

class PrompterKeysTest : public ReadFixture
{
protected:
    PrompterKeysTest()
    {
        enclosing->resize(400, 300);
        screen->setGeometry(0, 0, 400, 300);
        fullScreen = std::make_shared<PrompterFullScreen>([this](bool on) -> QCoro::Task<bool> {
            switchCalls.push_back(on);
            co_return windowAccepts;
        });
    }

    /// A fresh read at word 12, paused at speed 1.0, with the keys on the screen.
    void openScreen(bool withFullScreen = true)
    {
        session = startPaused(scriptOf(thirtyWords()));
        // A start in mid-read leaves room for a step either way: the thirty words have positions 0
        // to 29.
        session->seekTo(12);
        keyFocus = std::make_unique<PrompterKeyFocus>(
            screen,
            PrompterKeyTargets{.session = session.get(),
                               .fullScreen = withFullScreen ? fullScreen.get() : nullptr,
                               .close = [this] { ++closes; },
                               .showChrome = [this] { ++chromeShown; },
                               .toggleMirror = [this] { ++mirrors; }});
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        // simulateEvent() can mark the press as an auto-repeat and sends no release, so one call
        // is one press or one repeat. The drain lets work the key started finish before the test
        // looks.
        QTest::simulateEvent(screen, true, key, modifiers, QString(), repeat);
        drainEvents();
    }

    std::unique_ptr<Enclosing> enclosing = std::make_unique<Enclosing>();
    QWidget *screen = new QWidget(enclosing.get());
    std::shared_ptr<PrompterFullScreen> fullScreen;
    // A vector: Qt's list compare of two empty lists of bool trips the sanitizer.
    std::vector<bool> switchCalls;
    bool windowAccepts = true;
    std::shared_ptr<PrompterSession> session;
    // Declared after screen, fullScreen and session, to which it is given plain pointers, so it is
    // destroyed before them.
    std::unique_ptr<PrompterKeyFocus> keyFocus;
    int closes = 0;
    int chromeShown = 0;
    int mirrors = 0;
};

// One key press and the state expected after it, starting at word 12, paused, at speed 1.0 and out
// of full screen.
struct KeyRow {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool repeat;
    // Not the same as having no effect: space, F11 and Escape held down do nothing, but are still
    // taken and do not reach the enclosing widget.
    bool reachesEnclosing;
    // An arrow steps eight words: left gives 12 - 8 = 4, right gives 12 + 8 = 20, and r goes back
    // to 0.
    int position;
    bool playing;
    double speed;
    // Counts up for space and the speed keys; the seeking keys leave it at 0.
    int chromeShown;
    int mirrors;
    int closes;
    std::vector<bool> switchCalls;
};

// clang-format off
const KeyRow keyRows[] = {
    // name                  key            modifiers                                   repeat  on    pos playing speed chrome mirror close switch
    {"space",                Qt::Key_Space, {},                                         false, false, 12, true,  1.0, 1, 0, 0, {}},
    {"space held",           Qt::Key_Space, {},                                         true,  false, 12, false, 1.0, 0, 0, 0, {}},
    {"left",                 Qt::Key_Left,  {},                                         false, false, 4,  false, 1.0, 0, 0, 0, {}},
    {"left held",            Qt::Key_Left,  {},                                         true,  false, 4,  false, 1.0, 0, 0, 0, {}},
    {"right",                Qt::Key_Right, {},                                         false, false, 20, false, 1.0, 0, 0, 0, {}},
    {"up",                   Qt::Key_Up,    {},                                         false, false, 12, false, 1.1, 1, 0, 0, {}},
    {"down held",            Qt::Key_Down,  {},                                         true,  false, 12, false, 0.9, 1, 0, 0, {}},
    {"r",                    Qt::Key_R,     {},                                         false, false, 0,  false, 1.0, 0, 0, 0, {}},
    {"control r",            Qt::Key_R,     Qt::ControlModifier,                        false, false, 0,  false, 1.0, 0, 0, 0, {}},
    {"r held",               Qt::Key_R,     {},                                         true,  false, 0,  false, 1.0, 0, 0, 0, {}},
    {"control m",            Qt::Key_M,     Qt::ControlModifier,                        false, false, 12, false, 1.0, 0, 1, 0, {}},
    {"meta m",               Qt::Key_M,     Qt::MetaModifier,                           false, false, 12, false, 1.0, 0, 1, 0, {}},
    {"shift control m",      Qt::Key_M,     Qt::ShiftModifier | Qt::ControlModifier,    false, false, 12, false, 1.0, 0, 1, 0, {}},
    {"control m held",       Qt::Key_M,     Qt::ControlModifier,                        true,  false, 12, false, 1.0, 0, 1, 0, {}},
    {"m alone",              Qt::Key_M,     {},                                         false, true,  12, false, 1.0, 0, 0, 0, {}},
    {"alt m",                Qt::Key_M,     Qt::AltModifier,                            false, true,  12, false, 1.0, 0, 0, 0, {}},
    {"f11",                  Qt::Key_F11,   {},                                         false, false, 12, false, 1.0, 0, 0, 0, {true}},
    {"f11 held",             Qt::Key_F11,   {},                                         true,  false, 12, false, 1.0, 0, 0, 0, {}},
    {"escape",               Qt::Key_Escape,{},                                         false, false, 12, false, 1.0, 0, 0, 1, {}},
    {"escape held",          Qt::Key_Escape,{},                                         true,  false, 12, false, 1.0, 0, 0, 0, {}},
    {"another key",          Qt::Key_A,     {},                                         false, true,  12, false, 1.0, 0, 0, 0, {}},
    {"enter",                Qt::Key_Return,{},                                         false, true,  12, false, 1.0, 0, 0, 0, {}},
};
// clang-format on

TEST_F(PrompterKeysTest, EachKeyDoesWhatTheTableSays)
{
    for (const KeyRow &row : keyRows) {
        SCOPED_TRACE(row.name);
        openScreen();
        enclosing->keys.clear();
        closes = chromeShown = mirrors = 0;
        switchCalls.clear();

        press(row.key, row.modifiers, row.repeat);

        EXPECT_EQ(enclosing->keys.contains(row.key), row.reachesEnclosing);
        EXPECT_EQ(session->position(), row.position);
        EXPECT_EQ(session->playing(), row.playing);
        // Speed moves in steps of 0.1, which a double cannot hold exactly, so it is compared with
        // a tolerance.
        EXPECT_NEAR(session->speed(), row.speed, 1e-9);
        EXPECT_EQ(chromeShown, row.chromeShown);
        EXPECT_EQ(mirrors, row.mirrors);
        EXPECT_EQ(closes, row.closes);
        EXPECT_EQ(switchCalls, row.switchCalls);
        EXPECT_EQ(fullScreen->isFullScreen(), !row.switchCalls.empty());

        // The key focus goes first because it points at the session the next row replaces. Leaving
        // full screen then lets that row start out of it; the off call this logs is dropped by the
        // clear() above.
        keyFocus.reset();
        resultOf(fullScreen->leave());
        resultOf(session->end());
    }
}

TEST_F(PrompterKeysTest, HoldingSpaceTogglesOnceSoTheReadDoesNotFlicker)
{
    openScreen();
    press(Qt::Key_Space);
    for (int repeat = 0; repeat < 5; ++repeat)
        press(Qt::Key_Space, {}, true);
    EXPECT_TRUE(session->playing());
    // One press and five repeats would be six toggles and leave the read paused; with the repeats
    // swallowed there is one play and no pause.
    EXPECT_EQ(follow->calls.count(u"play"_s), 1);
    EXPECT_EQ(follow->calls.count(u"pause"_s), 0);
    EXPECT_EQ(chromeShown, 1);

    // Let go and press again: a new press toggles.
    QTest::simulateEvent(screen, false, Qt::Key_Space, {}, QString(), false);
    press(Qt::Key_Space);
    EXPECT_FALSE(session->playing());
}

TEST_F(PrompterKeysTest, HeldArrowsKeepStepping)
{
    openScreen();
    press(Qt::Key_Right);
    press(Qt::Key_Right, {}, true);
    // The steps go 12, 20, 28. One more would be 36, which is cut to 29, the last of thirty words.
    EXPECT_EQ(session->position(), 28);
    press(Qt::Key_Right, {}, true);
    EXPECT_EQ(session->position(), 29); // held on at the last word
    for (int repeat = 0; repeat < 30; ++repeat)
        press(Qt::Key_Up, {}, true);
    // Thirty steps of 0.1 from 1.0 would give 4.0, so the speed stops at its upper limit of 3.0.
    EXPECT_NEAR(session->speed(), 3.0, 1e-9);
}

TEST_F(PrompterKeysTest, EscapeLeavesFullScreenFirstAndClosesOnTheNextPress)
{
    openScreen();
    press(Qt::Key_F11);
    ASSERT_TRUE(fullScreen->isFullScreen());

    press(Qt::Key_Escape);
    EXPECT_FALSE(fullScreen->isFullScreen());
    EXPECT_EQ(closes, 0);
    // A repeat of the Escape that left full screen must not close the read, or holding the key a
    // little long would do both.
    press(Qt::Key_Escape, {}, true);
    EXPECT_EQ(closes, 0);

    press(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(switchCalls, (std::vector<bool>{true, false}));
}

TEST_F(PrompterKeysTest, WithoutASwitchF11GoesOnAndEscapeCloses)
{
    openScreen(false);
    press(Qt::Key_F11);
    // The null switch in the targets makes F11 a key that is passed on. Escape has nothing to
    // leave, so its first press closes.
    EXPECT_EQ(enclosing->keys, QList<int>{Qt::Key_F11});
    press(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(switchCalls.empty());
}

TEST_F(PrompterKeysTest, KeysFromAFocusedChildReachTheMapUnlessTheChildTakesThem)
{
    openScreen();
    // A plain QWidget ignores key presses, so Qt passes the space from the button to its parent,
    // the screen, where it is mapped.
    auto *button = new QWidget(screen);
    button->setFocusPolicy(Qt::StrongFocus);
    QTest::simulateEvent(button, true, Qt::Key_Space, {}, u" "_s, false);
    EXPECT_TRUE(session->playing());
}

TEST_F(PrompterKeysTest, KeyUpsAreNotTaken)
{
    openScreen();
    PrompterKeyMap &keys = keyFocus->keys();
    const QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    // The false result says the event was not taken. Letting go of space must not toggle again
    // what its press toggled.
    EXPECT_FALSE(keys.handle(up));
    EXPECT_FALSE(session->playing());
}

TEST_F(PrompterKeysTest, TheScreenTakesFocusAndKeepsItsKeysFromAppShortcuts)
{
    openScreen();
    int mirrorShortcut = 0;
    int otherShortcut = 0;
    // Before a shortcut fires, Qt offers the key to the focus widget as a ShortcutOverride event.
    // Accepting it turns the key into a normal press, which is how Ctrl+M reaches the map while
    // Ctrl+K, unclaimed, still fires its shortcut.
    auto *mirror = new QShortcut(QKeySequence(u"Ctrl+M"_s), enclosing.get());
    QObject::connect(mirror, &QShortcut::activated, [&] { ++mirrorShortcut; });
    auto *other = new QShortcut(QKeySequence(u"Ctrl+K"_s), enclosing.get());
    QObject::connect(other, &QShortcut::activated, [&] { ++otherShortcut; });
    enclosing->show();
    // Shortcuts with the default window context match only in the active window, so it has to be
    // active before keys are sent.
    QApplication::setActiveWindow(enclosing.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(enclosing.get()));
    ASSERT_TRUE(waitUntil([&] { return screen->hasFocus(); }));
    EXPECT_EQ(keyFocus->objectName(), PrompterKeyFocus::focusName.toString());

    // Through the window, as the window system delivers keys, shortcuts included.
    QTest::keyClick(enclosing->windowHandle(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(enclosing->windowHandle(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(mirrors, 1);
    EXPECT_EQ(mirrorShortcut, 0);
    EXPECT_EQ(otherShortcut, 1);
}

TEST(PrompterHeldKeys, ModifiersBecomeTheirKeys)
{
    // Each modifier flag becomes one key, so two flags give a set of two, in no order.
    EXPECT_EQ(heldKeysOf(Qt::ShiftModifier | Qt::MetaModifier), (QSet<Qt::Key>{Qt::Key_Shift, Qt::Key_Meta}));
    EXPECT_EQ(heldKeysOf(Qt::ControlModifier | Qt::AltModifier),
              (QSet<Qt::Key>{Qt::Key_Control, Qt::Key_Alt}));
    EXPECT_TRUE(heldKeysOf({}).isEmpty());
}

} // namespace

namespace {

/// Under a real window manager: offscreen windows switch by decree, so
/// these only run on X (`full_screen_x11_test.sh`).
class PrompterFullScreenOnAWindowManager : public ReadFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs an X server with a window manager";
    }
};

TEST_F(PrompterFullScreenOnAWindowManager, F11FillsTheScreenAndEscapeComesBack)
{
    QWidget mainWindow;
    mainWindow.resize(640, 400);
    auto *screen = new QWidget(&mainWindow);
    screen->resize(640, 400);
    const auto management = WindowManagement::overWidget(&mainWindow);
    PrompterFullScreen fullScreen(windowManagementFullScreen(management.get()));
    int closes = 0;
    const auto session = startPaused(scriptOf(thirtyWords()));
    // F11 and Escape call neither showChrome nor toggleMirror, so those targets stay empty here.
    PrompterKeyFocus keys(screen,
                          {.session = session.get(), .fullScreen = &fullScreen, .close = [&] { ++closes; }});
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    const QRect whole = mainWindow.screen()->geometry();
    // If the window already filled the screen, the wait below would pass without any switch.
    ASSERT_NE(mainWindow.geometry(), whole);

    QTest::keyClick(screen, Qt::Key_F11);
    EXPECT_TRUE(fullScreen.isFullScreen());
    // The window manager answers in its own time, slower under the load of
    // the whole suite.
    ASSERT_TRUE(waitUntil([&] { return mainWindow.geometry() == whole; }, std::chrono::seconds(15)))
        << "the window manager did not switch";
    EXPECT_TRUE(mainWindow.isFullScreen());

    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(fullScreen.isFullScreen());
    // Narrower than the screen is enough; the exact size the window manager restores is not
    // checked.
    ASSERT_TRUE(waitUntil([&] { return mainWindow.width() < whole.width(); }, std::chrono::seconds(15)));
    EXPECT_FALSE(mainWindow.isFullScreen());
    EXPECT_EQ(closes, 0);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

} // namespace
