/*
 * Drives a MainWindowRead through showing, replacing and letting go of prompter sessions, and
 * checks the session, the task show() returned and the observers. The fixture sets a surface
 * factory that records its inputs and a frame hook that queues actions until a test runs them. A
 * shown session is held until close(), its own end, another read, a navigation or the loss of the
 * last host lets it go, and the task becomes ready then. MainWindowReadHost gives the screen its
 * place in a widget tree. The closing tests run afterNextFrameOf() on plain widgets.
 */
#include "read_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/test_engine.h"

#include "main_window/next_frame.h"

#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/operator_door.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class MainWindowReadTest : public ReadFixture
{
protected:
    MainWindowReadTest()
    {
        read.setSurfaceFactory([this](const MainWindowReadSurfaceInputs &given, QWidget *host) {
            inputs.append(given);
            return new QWidget(host);
        });
    }

    ~MainWindowReadTest() override
    {
        // Members go in reverse order, so inputs and switchCalls would be gone before read.
        // Closing here, while they still exist, lets the release and the events it posts run
        // against whole members.
        read.close();
        drainEvents();
    }

    /// The next frame comes when the test says so.
    void drawFrame()
    {
        // Taking the list out first empties it, so an action that asks for another frame is queued
        // for the next drawFrame() and does not change the list being walked.
        for (const auto &action : std::exchange(frameWaiters, {}))
            action();
    }

    std::shared_ptr<PrompterFullScreen> acceptingSwitch()
    {
        return std::make_shared<PrompterFullScreen>([this](bool on) -> QCoro::Task<bool> {
            switchCalls.append(on);
            co_return true;
        });
    }

    // Declared before read because the hook given to read appends here; it must exist first and go
    // last.
    QList<std::function<void()>> frameWaiters;
    MainWindowRead read{engine, {.afterNextFrame = [this](std::function<void()> action) {
                            frameWaiters.append(action);
                        }}};
    QList<MainWindowReadSurfaceInputs> inputs;
    QList<bool> switchCalls;
};

TEST_F(MainWindowReadTest, ShowingTheSameReadAgainTakesNoSecondHold)
{
    const auto session = startPaused(scriptOf(thirtyWords()));
    int shown = 0;
    auto first = read.show(session, nullptr, true, [&] { ++shown; });
    auto again = read.show(session, nullptr, true, [&] { ++shown; });
    EXPECT_EQ(shown, 0);
    // One frame serves both callbacks, so shown goes from 0 to 2.
    drawFrame();
    EXPECT_EQ(shown, 2);

    // endUnlessHeld() serves as the probe for a hold: it leaves a held session running. With two
    // holds, the single close() below would not be enough to end it.
    session->windows().endUnlessHeld();
    EXPECT_FALSE(session->ended());
    read.close();
    EXPECT_TRUE(session->ended()); // one release undid the one hold
    ASSERT_TRUE(waitUntil([&] { return first.isReady() && again.isReady(); }));
    EXPECT_EQ(read.session(), nullptr);
}

TEST_F(MainWindowReadTest, AnotherReadLetsTheFirstGoAndHoldsItself)
{
    const auto first = startPaused(scriptOf(thirtyWords()));
    auto showingFirst = read.show(first, nullptr);
    // A read of another process: both are alive at once.
    TestEngine other;
    // The engine is a second one because starting on the same engine would end the first read by
    // itself, and the test could not tell whether show() had released it.
    const auto second = resultOf(PrompterSession::start(other.engine, scriptOf(thirtyWords(), u"s2"_s),
                                                        services(),
                                                        {.onReadEnded = [](double) {}, .startPaused = true}));
    auto showingSecond = read.show(second, nullptr);
    EXPECT_TRUE(first->ended()); // its one hold released, nothing else held it
    EXPECT_EQ(read.session(), second.get());
    second->windows().endUnlessHeld();
    EXPECT_FALSE(second->ended());
    ASSERT_TRUE(waitUntil([&] { return showingFirst.isReady(); }));
    // Each task follows its own read: the replaced one is done while the new one still waits.
    EXPECT_FALSE(showingSecond.isReady());

    // Closed here and not left to the fixture, because the engine behind the second read is a
    // local that goes before the fixture's destructor runs.
    read.close();
    EXPECT_TRUE(second->ended());
    ASSERT_TRUE(waitUntil([&] { return showingSecond.isReady(); }));
}

TEST_F(MainWindowReadTest, StartingAnotherReadLetsTheShownOneGo)
{
    const auto first = startPaused(scriptOf(thirtyWords()));
    auto showing = read.show(first, nullptr);
    const auto second = startPaused(scriptOf(thirtyWords(), u"s2"_s));
    EXPECT_TRUE(first->ended());
    EXPECT_EQ(read.session(), nullptr);
    EXPECT_FALSE(second->ended());
    ASSERT_TRUE(waitUntil([&] { return showing.isReady(); }));
}

TEST_F(MainWindowReadTest, TheReadsEndLetsItGo)
{
    const auto session = startPaused(scriptOf(thirtyWords()));
    int changes = 0;
    const ScopedConnection watch = read.observe([&] { ++changes; });
    auto showing = read.show(session, nullptr);
    EXPECT_EQ(changes, 1);
    resultOf(session->end());
    EXPECT_EQ(read.session(), nullptr);
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(waitUntil([&] { return showing.isReady(); }));
}

TEST_F(MainWindowReadTest, AnEndedReadIsNotShown)
{
    const auto session = startPaused(scriptOf(thirtyWords()));
    resultOf(session->end());
    // Nothing is held or shown, yet the task still finishes, so a caller awaiting it is not left
    // hanging.
    auto showing = read.show(session, nullptr);
    EXPECT_EQ(read.session(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return showing.isReady(); }));
}

TEST_F(MainWindowReadTest, NavigatingElsewhereClosesTheReadAndARebuildInPlaceDoesNot)
{
    auto appState = std::make_shared<DesktopAppState>(engine.preferences());
    engine.services().add(appState);
    appState->setLabsMontage(true);
    appState->openProject(u"p1"_s);
    const auto session = startPaused(scriptOf(thirtyWords()));
    auto showing = read.show(session, nullptr);

    appState->setDark(false);       // a change that is not a move
    appState->openProject(u"p1"_s); // a request to be where it is
    EXPECT_EQ(read.session(), session.get());

    struct Move {
        const char *name;
        std::function<void()> go;
    };
    const Move moves[] = {
        {"mode", [&] { appState->setShellMode(ShellMode::reading); }},
        {"view", [&] { appState->openProjects(); }},
        {"project", [&] { appState->openProject(u"p2"_s); }},
        {"script", [&] { appState->openEditor(u"s9"_s); }},
    };
    for (const Move &move : moves) {
        // Both calls bring the app back to the same place, since the move before has left it
        // elsewhere. Without them the second pass, "view", would begin in reading mode and no
        // longer test one move alone.
        appState->setShellMode(ShellMode::studio);
        appState->openProject(u"p1"_s);
        const auto shownRead = startPaused(scriptOf(thirtyWords(), QString::fromLatin1(move.name)));
        auto moving = read.show(shownRead, nullptr);
        ASSERT_EQ(read.session(), shownRead.get()) << move.name;
        move.go();
        EXPECT_EQ(read.session(), nullptr) << move.name;
        EXPECT_TRUE(shownRead->ended()) << move.name;
    }
}

TEST_F(MainWindowReadTest, AHostMovedWithinOneEventKeepsTheReadAndItsScreen)
{
    QWidget page(window.get());
    auto *child = new QWidget;
    auto host = std::make_unique<MainWindowReadHost>(read, child, &page);
    host->resize(640, 480);
    window->show();
    const auto session = startPaused(scriptOf(thirtyWords()));
    auto showing = read.show(session, nullptr);

    QWidget *screen = host->findChild<QWidget *>(MainWindowRead::surfaceKey.toString());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(screen->geometry(), host->rect());
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].session, session);
    EXPECT_TRUE(inputs[0].touch);

    // Rebuilt elsewhere in the tree: one host goes, another comes, in one event.
    host.reset();
    auto moved = std::make_unique<MainWindowReadHost>(read, new QWidget, &page);
    // The old host has signed off and the new one has signed on before any event was drained, so
    // the count is 1 again within one event.
    EXPECT_EQ(read.hosts(), 1);
    drainEvents();
    EXPECT_EQ(read.session(), session.get());
    // The same pointer under the new host shows that the screen was taken out of the old host
    // before that host deleted its children.
    EXPECT_EQ(moved->findChild<QWidget *>(MainWindowRead::surfaceKey.toString()), screen);
    EXPECT_EQ(inputs.size(), 1); // the same screen, not a new one

    // The last host leaves: the read goes once the event is over.
    moved.reset();
    // Release is put off to the event loop. If it came with the host's destruction, the move above
    // would have ended the read between the two hosts.
    EXPECT_EQ(read.session(), session.get());
    drainEvents();
    EXPECT_EQ(read.session(), nullptr);
    EXPECT_TRUE(session->ended());
}

TEST_F(MainWindowReadTest, TheHostShowsItsChildAgainOnceTheReadGoes)
{
    auto *child = new QWidget;
    MainWindowReadHost host(read, child, window.get());
    window->show();
    const auto session = startPaused(scriptOf(thirtyWords()));
    auto showing = read.show(session, nullptr);
    ASSERT_FALSE(child->isVisible());
    inputs[0].onClose();
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(read.session(), nullptr);
    QPointer<QWidget> screen = host.findChild<QWidget *>(MainWindowRead::surfaceKey.toString());
    // Deferred deletes are not delivered by a plain processEvents() at this level, so they are
    // sent by type before checking that the screen is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(MainWindowReadTest, TheSwitchIsFollowedAndLeftWhenTheReadGoes)
{
    const auto session = startPaused(scriptOf(thirtyWords()));
    const auto fullScreen = acceptingSwitch();
    auto showing = read.show(session, fullScreen);
    int changes = 0;
    const ScopedConnection watch = read.observe([&] { ++changes; });
    EXPECT_FALSE(read.fullScreen());
    resultOf(fullScreen->toggle());
    EXPECT_TRUE(read.fullScreen());
    EXPECT_GE(changes, 1);

    read.close();
    ASSERT_TRUE(waitUntil([&] { return !fullScreen->isFullScreen(); }));
    EXPECT_EQ(switchCalls, (QList<bool>{true, false}));
    EXPECT_FALSE(read.fullScreen());
}

TEST_F(MainWindowReadTest, TheEditorActionOpensTheScriptInTheStudio)
{
    auto appState = std::make_shared<DesktopAppState>(engine.preferences());
    engine.services().add(appState);
    appState->setShellMode(ShellMode::reading);
    MainWindowReadHost host(read, new QWidget, window.get());
    const auto session = startPaused(scriptOf(thirtyWords(), u"talk-7"_s));
    auto showing = read.show(session, nullptr);
    ASSERT_EQ(inputs.size(), 1);
    // The session goes by reference and the move may let the read go, so the local shared pointer
    // is what keeps it alive through the call.
    inputs[0].onOpenEditor(*session);
    EXPECT_EQ(appState->shellMode(), ShellMode::studio);
    EXPECT_EQ(appState->place().view, ShellView::editor);
    EXPECT_EQ(appState->place().scriptId, u"talk-7"_s);
}

/// A door that can always be operated.
class OpenOperatorDoor final : public OperatorDoor
{
public:
    bool canOperate() const override { return true; }
    void toOperator() override {}
};

TEST_F(MainWindowReadTest, TheScreenGetsTheOperatorDoorOfThePageThatLivesWhenItIsBuilt)
{
    auto slot = std::make_shared<OperatorDoorSlot>();
    engine.services().add(slot);
    MainWindowReadHost host(read, new QWidget, window.get());
    OpenOperatorDoor door;
    // No page (reading mode): no door, so no operator button.
    auto first = read.show(startPaused(scriptOf(thirtyWords(), u"a"_s)), nullptr);
    const OperatorDoorSlot::Binding binding = slot->bind(&door);
    auto second = read.show(startPaused(scriptOf(thirtyWords(), u"b"_s)), nullptr);
    slot->unbind(binding);
    auto third = read.show(startPaused(scriptOf(thirtyWords(), u"c"_s)), nullptr);
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0].operatorDoor, nullptr);
    // The slot is looked at when a screen is built, so the recorded inputs keep the door although
    // it was unbound before this check.
    EXPECT_EQ(inputs[1].operatorDoor, &door);
    EXPECT_EQ(inputs[2].operatorDoor, nullptr);
}

TEST_F(MainWindowReadTest, WithoutASurfaceTheBareScreenStillClosesOnEscape)
{
    read.setSurfaceFactory({});
    MainWindowReadHost host(read, new QWidget, window.get());
    const auto session = startPaused(scriptOf(thirtyWords()));
    auto showing = read.show(session, nullptr);
    QWidget *screen = host.findChild<QWidget *>(MainWindowRead::surfaceKey.toString());
    ASSERT_NE(screen, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the screen, so neither focus nor a visible window is needed.
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_EQ(read.session(), nullptr);
}

TEST_F(MainWindowReadTest, TheEngineHasOneHolder)
{
    MainWindowRead &one = MainWindowRead::of(engine);
    EXPECT_EQ(&MainWindowRead::of(engine), &one);
    EXPECT_TRUE(engine.services().has<MainWindowRead>());
}

} // namespace

namespace {

/// Counts its paints.
class Painted final : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

class NextFrameTest : public TestFixture
{};

TEST_F(NextFrameTest, TheActionRunsOnceTheWindowHasDrawn)
{
    QWidget window;
    window.resize(200, 100);
    auto *content = new Painted(&window);
    content->resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Paints that belong to the first exposure are run off here, so before is a settled count.
    drainEvents();
    const int before = content->paints;
    int paintsSeen = -1;
    content->update();
    afterNextFrameOf(&window, [&] { paintsSeen = content->paints; });
    EXPECT_EQ(paintsSeen, -1);
    ASSERT_TRUE(waitUntil([&] { return paintsSeen >= 0; }));
    // With before at 1, say, the action must see 2 or more: it ran after the paint that update()
    // asked for, not just after some turn of the event loop.
    EXPECT_GT(paintsSeen, before);
}

TEST_F(NextFrameTest, AWindowNotOnScreenRunsItOnTheNextTurn)
{
    QWidget hidden;
    int runs = 0;
    afterNextFrameOf(&hidden, [&] { ++runs; });
    // A hidden window and no window at all will draw no frame, so waiting for one would never end.
    // Both actions run from the event loop instead, which is why runs is 0 before the drain and 2
    // after it.
    afterNextFrameOf(nullptr, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    drainEvents();
    EXPECT_EQ(runs, 2);
}

} // namespace
