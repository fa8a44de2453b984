/*
 * Sends key events to widgets in an active window and reads the outcome from the controller's
 * playhead, zoom, play state and sources. The fixture builds registry, controller and window anew
 * for each test, so a rebinding does not leak into the next. Playback, seeking and splitting are
 * started without being awaited, so tests wait for their effect with waitUntil, whereas zoom
 * changes are checked straight after the press.
 */
#include "kestrovale/clip_studio/editor_shortcuts.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/hotkeys/hotkey_registry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using M = HotkeyModifier;

/// The shortcuts around a content with a caption field and a button, over a
/// real controller on a scripted pipeline and player, with one 4 s clip
/// selected and the registry's default bindings.
class EditorShortcutsTest : public TestFixture
{
protected:
    // The registry and the controller are made before the shortcuts, whose constructor reads the
    // bindings and keeps a reference to the registry.
    EditorShortcutsTest()
    {
        // Replies with a map from each id sent to true.
        host.answer(channel, u"setBindings"_s, [](const Value &arguments) {
            ValueMap answer;
            for (const Value &entry : arguments[u"bindings"].asList())
                answer.append({entry[u"id"].asText().value_or(QString()), true});
            return MethodResult::ok(Value(answer));
        });
        host.accept(channel, u"clearBindings"_s);
        registry = std::make_unique<HotkeyRegistry>(HotkeyRegistrySettings{
            .channel = MethodChannel(host.engineEnd(), channel)});

        DesktopEditorControllerSettings settings;
        settings.pipeline = std::make_shared<FakeVideoPipeline>();
        // The player gets its length and its ready state before the controller receives it.
        settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setDuration(4s);
            player->setState(PlaybackState::ready);
            return player;
        };
        // One clock serves as both wall clock and timer source, so the two cannot drift apart.
        settings.wallClock = clock;
        settings.timers = clock;
        EditorProject project;
        // The 4000 here agrees with the 4 s the fake player reports.
        project.sources = {probedVideo(u"a"_s, 4000)};
        controller = std::make_unique<DesktopEditorController>(project, std::move(settings));
        // Waits for the selection to finish, so that the tests start with the clip selected.
        QCoro::waitFor(controller->select(u"a"_s));

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        captionField = new QLineEdit(content);
        button = new QPushButton(u"Export"_s, content);
        column->addWidget(captionField);
        column->addWidget(button);
        window.resize(640, 400);
        auto *layout = new QVBoxLayout(&window);
        shortcuts = new EditorShortcuts(*registry, *controller, content, &window);
        layout->addWidget(shortcuts);
        window.show();
        window.activateWindow();
        // Without an active window QApplication::focusWidget() is null and the canvas would run no
        // action. The check is an EXPECT because a fatal assertion cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The canvas class is private to its source file, so it is looked up by object name.
        canvas = shortcuts->findChild<QWidget *>(EditorShortcuts::canvasName.toString());
    }

    /// Presses and releases, the press going first to the focused widget's
    /// shortcut check as a real key does.
    static void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                      const QString &text = {})
    {
        QTest::simulateEvent(target, true, key, modifiers, text, false);
        QTest::simulateEvent(target, false, key, modifiers, text, false);
        // Lets queued events run before the caller looks at the controller.
        QCoreApplication::processEvents();
    }

    void rebind(const QString &id, HotkeyBinding binding)
    {
        // A fatal failure here leaves this helper but not the calling test, which goes on with the
        // old binding.
        ASSERT_EQ(awaitTask(registry->rebind(id, binding, true)).status, RebindStatus::ok);
    }

    std::chrono::microseconds oneFrame() const
    {
        // Derived from the project's own frame rate, so the tests do not depend on a particular
        // one.
        return DesktopEditorController::frameLength(controller->project().format.fps);
    }

    const QString channel = u"kestrovale/hotkeys"_s;
    FakeHost host;
    std::unique_ptr<HotkeyRegistry> registry;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<DesktopEditorController> controller;
    // Members are destroyed in reverse order, so the window and the shortcuts inside it go before
    // the controller and the registry they use. Moving it above them would break that.
    QWidget window;
    // This and the three pointers below do not own: the widgets belong to the window through their
    // Qt parents.
    EditorShortcuts *shortcuts = nullptr;
    QWidget *canvas = nullptr;
    QLineEdit *captionField = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(EditorShortcutsTest, TheCanvasHoldsTheFocusWhenShownAndTabSkipsIt)
{
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), canvas);
    EXPECT_FALSE(canvas->focusPolicy() & Qt::TabFocus);

    captionField->setFocus();
    // Four steps are more than the two controls in the content, so the focus wraps round and would
    // reach the canvas if Tab could stop there.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), canvas) << "step " << step;
    }
}

TEST_F(EditorShortcutsTest, KeysTypedIntoACaptionFieldReachNoAction)
{
    captionField->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), captionField);

    // Space and the full stop are bound to play and to frame forward by default. Both must arrive
    // as text, with the player stopped and the playhead still at zero.
    QTest::keyClicks(captionField, u" ."_s);
    QCoreApplication::processEvents();

    EXPECT_EQ(captionField->text(), u" ."_s);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(controller->displayPlayhead(), 0us);
}

TEST_F(EditorShortcutsTest, NoActionWhileAnotherControlHoldsTheFocus)
{
    button->setFocus();
    // The button does not use this key, so Qt passes the event on to its parents and it reaches
    // the canvas. What stops the action there is the canvas's check that it holds the focus
    // itself.
    press(button, Qt::Key_Period, {}, u"."_s);
    press(button, Qt::Key_Equal, Qt::ControlModifier, u"="_s);

    EXPECT_EQ(controller->displayPlayhead(), 0us);
    EXPECT_EQ(controller->zoom(), 1.0);
}

TEST_F(EditorShortcutsTest, TheDefaultKeysRunTheirOperationsOnTheCanvas)
{
    press(canvas, Qt::Key_Space, {}, u" "_s);
    // The toggle runs detached, so the second press waits until playback is seen running.
    ASSERT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
    press(canvas, Qt::Key_Space, {}, u" "_s);
    ASSERT_TRUE(waitUntil([&] { return !controller->isPlaying(); }));

    // Expecting exactly one frame relies on the playhead still being at zero after the play and
    // pause above.
    press(canvas, Qt::Key_Period, {}, u"."_s);
    ASSERT_TRUE(waitUntil([&] { return controller->displayPlayhead() == oneFrame(); }));
    press(canvas, Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return controller->displayPlayhead() == controller->displayDuration(); }));
    press(canvas, Qt::Key_Home);
    ASSERT_TRUE(waitUntil([&] { return controller->displayPlayhead() == 0us; }));
}

TEST_F(EditorShortcutsTest, AHeldKeyStepsOneFrame)
{
    QTest::simulateEvent(canvas, true, Qt::Key_Period, {}, u"."_s, false);
    // A held key is one ordinary press followed by pairs marked as auto-repeat. The canvas claims
    // the repeats but runs nothing for them; otherwise the six presses would ask for six steps.
    for (int repeat = 0; repeat < 5; ++repeat) {
        QTest::simulateEvent(canvas, false, Qt::Key_Period, {}, u"."_s, true);
        QTest::simulateEvent(canvas, true, Qt::Key_Period, {}, u"."_s, true);
    }
    QTest::simulateEvent(canvas, false, Qt::Key_Period, {}, u"."_s, false);
    ASSERT_TRUE(waitUntil([&] { return controller->displayPlayhead() != 0us; }));
    // Gives any surplus step a chance to run before the exact comparison.
    QCoreApplication::processEvents();

    EXPECT_EQ(controller->displayPlayhead(), oneFrame());
}

// The expected zoom follows one press from 1.0, so a row with 1.0 says that no action ran.
struct ZoomRow {
    const char *name;
    Qt::KeyboardModifiers modifiers;
    double zoom;
};

// "ed.zoomIn" is bound to the command modifier with "=".
TEST_F(EditorShortcutsTest, TheCommandModifierIsCtrlAndMetaIsNeverIt)
{
    // Just the first row equals the bound chord. Meta stays in the chord of a press, so Ctrl with
    // Meta differs from plain Ctrl, and an extra Shift differs too.
    const ZoomRow rows[] = {
        {"ctrl", Qt::ControlModifier, 1.5},
        {"meta", Qt::MetaModifier, 1.0},
        {"ctrl and meta", Qt::ControlModifier | Qt::MetaModifier, 1.0},
        {"no modifier", {}, 1.0},
        {"ctrl and shift", Qt::ControlModifier | Qt::ShiftModifier, 1.0},
    };
    for (const ZoomRow &row : rows) {
        // Resets the 1.5 left by the first row, which would otherwise fail the rows after it.
        controller->setZoom(1.0);
        press(canvas, Qt::Key_Equal, row.modifiers, u"="_s);
        EXPECT_EQ(controller->zoom(), row.zoom) << row.name;
    }
}

TEST_F(EditorShortcutsTest, RebindingSplitWorksAtOnceAndFreesTheOldKey)
{
    // Puts the playhead inside the 4 s clip, where a split yields two pieces.
    QCoro::waitFor(controller->scrubTo(1s));
    rebind(u"ed.split"_s, HotkeyBinding(0x78 /* x */, {M::shift}));

    // Ctrl+B is the key split had before the rebinding; a table not rebuilt would still split here
    // and leave two sources.
    press(canvas, Qt::Key_B, Qt::ControlModifier, u"b"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->project().sources.size(), 1);

    press(canvas, Qt::Key_X, Qt::ShiftModifier, u"X"_s);
    ASSERT_TRUE(waitUntil([&] { return controller->project().sources.size() == 2; }));
    // Splitting at 1 s leaves the first piece with the range from 0 to 1 s.
    EXPECT_EQ(controller->project().sources[0].trim, (TimeRange{0us, 1s}));
}

TEST_F(EditorShortcutsTest, OfTwoActionsOnOneKeyTheLaterRuns)
{
    // "ed.zoomFit" comes after "ed.frameForward" in the table.
    rebind(u"ed.zoomFit"_s, HotkeyBinding(0x2E /* . */));
    // Starts away from 1.0 so that the fit is visible; the playhead staying at zero then shows
    // that frame forward did not run as well.
    controller->setZoom(4.0);

    press(canvas, Qt::Key_Period, {}, u"."_s);

    EXPECT_EQ(controller->zoom(), 1.0);
    EXPECT_EQ(controller->displayPlayhead(), 0us);
}

TEST_F(EditorShortcutsTest, AnUnboundActionHasNoKey)
{
    ASSERT_TRUE(awaitTask(registry->rebind(u"ed.zoomIn"_s, HotkeyBinding(0x3D, {M::command}), true)).status
                == RebindStatus::ok);
    // Binding ed.zoomOut to the same key unbinds ed.zoomIn.
    rebind(u"ed.zoomOut"_s, HotkeyBinding(0x3D, {M::command}));
    // Makes sure the key really was taken from zoom in, since the press below proves nothing
    // otherwise.
    ASSERT_EQ(registry->bindingFor(u"ed.zoomIn"), std::nullopt);

    controller->setZoom(3.0);
    press(canvas, Qt::Key_Equal, Qt::ControlModifier, u"="_s);

    // The fall from 3.0 to 2.0 can only come from zooming out. The comparison allows for rounding
    // in the zoom arithmetic.
    EXPECT_DOUBLE_EQ(controller->zoom(), 2.0);
}

} // namespace
