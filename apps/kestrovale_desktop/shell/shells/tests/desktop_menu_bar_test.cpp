// The window's keys on a real (offscreen) window: Ctrl+N and F1 are taken
// before the focused field sees them, every other chord reaches it.
#include "shells_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/reading_mode/reading_mode_home.h"

#include <QApplication>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::waitUntil;

// Puts a focused field inside the shells, whose record of received keys tells whether the filter
// took a key or let it through.
class DesktopMenuBarTest : public testing::ShellsFixture
{
protected:
    void SetUp() override
    {
        makeShells(DevicePosture::unknown, true);
        ASSERT_TRUE(field);
        // Activation and focus come before any key, so that the field is the place the chords
        // would normally reach.
        window->activateWindow();
        field->setFocus();
    }
    /// A key-down of a held key, as the system repeats it.
    static void sendRepeat(QWidget *to, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
    {
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, text, true);
        // sendEvent passes through the application's event filters, so the repeat meets the menu
        // bar's filter as a real key would.
        QApplication::sendEvent(to, &repeat);
    }
};

// Follows one Ctrl+N to the end: the filter claims it, the script is made in a detached task,
// hence the wait, and the state then names that script as the one in the editor.
TEST_F(DesktopMenuBarTest, CtrlNInAFieldMakesOneScriptOpenInTheEditorAndTypesNothing)
{
    int stolen = 0;
    // A rival for the same chord: it would fire if the filter did not claim the shortcut override
    // that precedes the key press.
    auto *shortcut = new QShortcut(QKeySequence(u"Ctrl+N"_s), window.get());
    QObject::connect(shortcut, &QShortcut::activated, [&stolen] { ++stolen; });

    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return appState->view() == ShellView::editor; }));
    ASSERT_EQ(scripts->scripts().size(), 1);
    EXPECT_EQ(appState->editorScriptId(), scripts->scripts().front().id());
    EXPECT_EQ(appState->shellMode(), ShellMode::studio);
    ASSERT_TRUE(field) << "the studio's page stays";
    EXPECT_TRUE(field->keys.isEmpty()) << "the field never saw the key";
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(stolen, 0) << "no shortcut of the window takes it first";
}

// The repeats carry Key_N and Ctrl, so typesN accepts them, and the auto-repeat flag alone keeps
// them from making five more scripts.
TEST_F(DesktopMenuBarTest, HoldingCtrlNMakesOneScript)
{
    QTest::keyPress(field, Qt::Key_N, Qt::ControlModifier);
    for (int repeat = 0; repeat < 5; ++repeat)
        sendRepeat(field, Qt::Key_N, Qt::ControlModifier, QString(QChar(0x0E)));
    QTest::keyRelease(field, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return scripts->scripts().size() == 1; }));
    // waitUntil returns at the first script; settling gives a wrongly made second one time to
    // appear before the count.
    settle();
    EXPECT_EQ(scripts->scripts().size(), 1);
}

TEST_F(DesktopMenuBarTest, F1AloneIsTakenFromTheField)
{
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_TRUE(field->keys.isEmpty());
}

// A chord the filter must leave alone, sent to the field and then compared with what the field
// recorded.
struct PassingChord {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class DesktopMenuBarChordTest : public DesktopMenuBarTest, public ::testing::WithParamInterface<PassingChord>
{};

TEST_P(DesktopMenuBarChordTest, ReachesTheFocusedFieldAndMakesNothing)
{
    const PassingChord &chord = GetParam();
    QTest::keyClick(field, chord.key, chord.modifiers);
    // Lets any script wrongly started by the chord arrive, so that the empty list below means
    // something.
    settle();
    ASSERT_EQ(field->keys.size(), 1);
    EXPECT_EQ(field->keys.front(), QKeyCombination(chord.modifiers, chord.key));
    EXPECT_TRUE(scripts->scripts().isEmpty());
    EXPECT_EQ(appState->view(), ShellView::library);
}

// Each row breaks one condition of menuBarKeyOf: the first three add a modifier to Ctrl+N,
// Shift+F1 is not F1 alone, and plain N lacks Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Chords, DesktopMenuBarChordTest,
    ::testing::Values(PassingChord{"CtrlShiftN", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier},
                      PassingChord{"CtrlAltN", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier},
                      PassingChord{"CtrlWindowsN", Qt::Key_N, Qt::ControlModifier | Qt::MetaModifier},
                      PassingChord{"ShiftF1", Qt::Key_F1, Qt::ShiftModifier},
                      PassingChord{"PlainN", Qt::Key_N, Qt::NoModifier}),
    testing::RowName{});

// The key goes to the reading home, which is in the same window, so the filter takes it there as
// well.
TEST_F(DesktopMenuBarTest, CtrlNInReadingModeOpensTheNewScriptInTheStudiosEditor)
{
    appState->setShellMode(ShellMode::reading);
    settle();
    ReadingModeHome *home = shells->readingHome();
    ASSERT_TRUE(home);
    QTest::keyClick(home, Qt::Key_N, Qt::ControlModifier);
    // createAndOpen sets the mode and opens the editor without a wait between them, so once the
    // page is seen the view can be checked at once.
    ASSERT_TRUE(waitUntil([&] { return shells->studioPage() != nullptr; }));
    EXPECT_EQ(appState->shellMode(), ShellMode::studio);
    EXPECT_EQ(appState->view(), ShellView::editor);
    ASSERT_EQ(scripts->scripts().size(), 1);
    EXPECT_EQ(appState->editorScriptId(), scripts->scripts().front().id());
}

TEST(MenuBarKeyOf, TheKeyThatTypesNCountsWhateverItsCode)
{
    // The key code says nothing here, so the answer rests on the text "n" alone.
    const QKeyEvent typedN(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier, u"n"_s);
    EXPECT_EQ(menuBarKeyOf(typedN), MenuBarKey::newScript);
    const QKeyEvent released(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(menuBarKeyOf(released), MenuBarKey::none);
    const QKeyEvent ctrlF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(menuBarKeyOf(ctrlF1), MenuBarKey::none);
    // The keypad modifier is not among those that rule the chord out.
    const QKeyEvent keypadCtrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(menuBarKeyOf(keypadCtrlN), MenuBarKey::newScript);
}

} // namespace
} // namespace kestrovale
