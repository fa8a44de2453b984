/*
 * Opens, closes and steers the windows of a read against fake windows and a fake hub, and checks
 * which of them keep the read alive. Each test starts reads over the same ten words, asks
 * session->windows() for display or strip surfaces, and compares the answers with what the fakes
 * recorded. Where a test plays the user closing a window, it drains the event queue before
 * checking the outcome. The tests on StripDesk go one level up, where the strip of the read and
 * the cast strip are handled as one ordered list.
 */
#include "prompter_session_fixture.h"

#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/windows/strip_look_store.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Whether the task ends with an exception.
bool throws(QCoro::Task<std::optional<QString>> task)
{
    bool thrown = false;
    // The task and the flag come in as parameters, which live in the coroutine frame, while
    // captures would live in the lambda object. Catching inside this wrapper lets resultOf wait on
    // a task that finishes normally; something thrown that is not a std::exception would still
    // pass through.
    auto run = [](QCoro::Task<std::optional<QString>> inner, bool &into) -> QCoro::Task<void> {
        try {
            co_await inner;
        } catch (const std::exception &) {
            into = true;
        }
    };
    resultOf(run(std::move(task), thrown));
    return thrown;
}

class ReadWindowsTest : public PrompterSessionTest
{};

TEST_F(ReadWindowsTest, HoldsAndWindowsDecideWhenTheReadEndsItself)
{
    const auto session = startPaused(scriptOf(tenWords));
    // This hold stands for a screen showing the read, and it is one of the two things that keep
    // the read from ending below.
    session->windows().acquireSurface();
    const auto display = resultOf(session->windows().openDisplaySurface(u"Screen"_s));
    ASSERT_EQ(display, session->id() + u"/w0"_s);
    const auto strip = resultOf(session->windows().openStripSurface());
    // Displays and strips draw from one counter: the display took 0, so the strip is overlay1 and
    // not overlay0.
    ASSERT_EQ(strip, session->id() + u"/overlay1"_s);
    // A second request while the strip is open answers with the id of the open one.
    EXPECT_EQ(resultOf(session->windows().openStripSurface()), strip);
    EXPECT_TRUE(session->windows().hasDetachedWindow());

    session->windows().releaseSurface();
    EXPECT_FALSE(session->ended()); // the display window holds it
    windows.userCloses(*display);
    drainEvents();
    EXPECT_TRUE(session->ended()); // the strip does not
    // Ending the read also closes the strip that was left over.
    EXPECT_TRUE(windows.closed.contains(*strip));
}

TEST_F(ReadWindowsTest, AReadOnlyInItsStripLivesUntilTheStripClosesUnlessAskedToEnd)
{
    // No surface is acquired in this test, so the strip is all the read has; opening it must not
    // by itself count as a moment to end.
    const auto session = startPaused(scriptOf(tenWords));
    const auto strip = resultOf(session->windows().openStripSurface());
    ASSERT_TRUE(strip);
    EXPECT_FALSE(session->ended());
    windows.userCloses(*strip);
    drainEvents();
    EXPECT_TRUE(session->ended());

    const auto second = startPaused(scriptOf(tenWords, u"s2"_s));
    ASSERT_TRUE(resultOf(second->windows().openStripSurface()));
    // The strip is still open here, yet the read ends: a strip does not count as a hold when the
    // read is asked to end unless held.
    second->windows().endUnlessHeld();
    drainEvents();
    EXPECT_TRUE(second->ended());
}

TEST_F(ReadWindowsTest, WindowsJoinTheShowTheReadStartsHosting)
{
    // The third argument is only spaces, and the display window below is titled Kestrovale instead
    // of getting a blank title.
    const auto session = startPaused(scriptOf(tenWords, u"s1"_s, u"  "_s));
    session->windows().acquireSurface();
    const auto display = resultOf(session->windows().openDisplaySurface(u"Stage"_s, u"screen-2"_s, u"k1"_s));
    ASSERT_TRUE(display);
    // Nothing was hosted before, so opening the first window is what starts the hosting, exactly
    // once.
    EXPECT_EQ(hub.starts, 1);
    EXPECT_TRUE(session->isHosting());
    ASSERT_EQ(windows.opened.size(), 1);
    const FakeWindows::Opened &opened = windows.opened[0];
    EXPECT_EQ(opened.kind, u"detached"_s);
    // The new window gets what it needs to join the show: the port and secret of the hub, then the
    // name and display key given to the call.
    EXPECT_EQ(opened.arguments,
              (QStringList{u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Stage"_s,
                           u"display_key=k1"_s}));
    EXPECT_EQ(opened.config,
              (WindowConfig{.size = {1000, 700},
                            .minimumSize = QSize(640, 420),
                            .title = u"Kestrovale"_s,
                            .display = u"screen-2"_s}));
    EXPECT_EQ(hub.scripts.size(), 1);

    const auto strip = resultOf(session->windows().openStripSurface());
    ASSERT_TRUE(strip);
    // The strip joins the same show under the fixed name Strip and, having no display key, leaves
    // that argument out.
    EXPECT_EQ(windows.opened[1].arguments,
              (QStringList{u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Strip"_s}));
    // The whole config is compared, so the title and display not named here must also be at their
    // defaults.
    EXPECT_EQ(windows.opened[1].config,
              (WindowConfig{.size = {760, 150},
                            .minimumSize = QSize(320, 60),
                            .borderless = true,
                            .alwaysOnTop = true}));

    // Only display windows are meant by this call; the strip stays open until the read itself
    // ends.
    resultOf(session->windows().closeDisplayWindows());
    EXPECT_EQ(windows.closed, QStringList{*display});
    EXPECT_TRUE(windows.isOpen(*strip));
    resultOf(session->end());
    EXPECT_EQ(hub.stops, 1); // it started hosting, so it stops it
    EXPECT_FALSE(windows.isOpen(*strip));
}

TEST_F(ReadWindowsTest, AWindowThatCannotOpenIsForgotten)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->windows().acquireSurface();
    // A refused window is an empty answer, while a failing one reaches the caller as an exception;
    // neither may leave a trace that counts as an open window.
    windows.refuse = true;
    EXPECT_EQ(resultOf(session->windows().openDisplaySurface(u"A"_s)), std::nullopt);
    windows.refuse = false;
    windows.fail = true;
    // The failed attempt uses up a number as well: A took 0 and B takes 1, so C is given 2.
    EXPECT_TRUE(throws(session->windows().openDisplaySurface(u"B"_s)));
    windows.fail = false;
    // Ids are counted per read, failed attempts included.
    EXPECT_EQ(resultOf(session->windows().openDisplaySurface(u"C"_s)), session->id() + u"/w2"_s);
    EXPECT_FALSE(session->ended());

    // Windows open again by now, but without a port there is no show for the strip to join, so the
    // answer is empty.
    hub.port.reset();
    EXPECT_EQ(resultOf(session->windows().openStripSurface()), std::nullopt);
}

TEST_F(ReadWindowsTest, NoHubOrNoWindowsMeansNoWindows)
{
    // The first flag of services stands for the hub and the second for the windows; each half of
    // the test leaves out one of them.
    const auto alone = start(scriptOf(tenWords), {.startPaused = true}, services(false, true));
    EXPECT_EQ(resultOf(alone->windows().openDisplaySurface(u"A"_s)), std::nullopt);
    EXPECT_FALSE(alone->isHosting());
    resultOf(alone->end());
    const auto blind = start(scriptOf(tenWords), {.startPaused = true}, services(true, false));
    // A caller can learn beforehand that no window will open, and asking anyway gives an empty
    // answer instead of a failure.
    EXPECT_FALSE(blind->windows().canOpenWindows());
    EXPECT_EQ(resultOf(blind->windows().openDisplaySurface(u"A"_s)), std::nullopt);
}

TEST_F(ReadWindowsTest, TheStripControlsReachTheOpenStripOnly)
{
    const auto session = startPaused(scriptOf(tenWords));
    ReadWindows &read = session->windows();
    read.reloadOverlayBindings(); // no strip yet: nothing to tell
    read.closeOverlay();
    const auto strip = resultOf(read.openStripSurface());
    ASSERT_TRUE(strip);
    // The channel name is derived from the window id, so it can only be worked out once the strip
    // is open.
    const QString channel = OverlayControlChannel::channelName(*strip);
    // These stand in the order in which the controls are called below, so comparing the lists
    // checks the order as well as the names.
    const QStringList methods{u"reloadBindings"_s, u"adjust"_s, u"clickThrough"_s, u"collapse"_s};
    for (const QString &method : methods)
        test.host.accept(channel, method);

    read.reloadOverlayBindings();
    read.toggleOverlayAdjust();
    read.toggleOverlayClickThrough();
    read.collapseOverlay();
    drainEvents();
    EXPECT_EQ(test.host.methods(channel), methods);
    EXPECT_TRUE(windows.closed.isEmpty());

    // Closing goes to the windows and not over the channel, which is why the recorded methods are
    // still the same four at the end.
    read.closeOverlay();
    drainEvents();
    EXPECT_EQ(windows.closed, QStringList{*strip});
    // With the strip gone there is no target, so this call must not add a second collapse.
    read.collapseOverlay();
    drainEvents();
    EXPECT_EQ(test.host.methods(channel), methods);
}

TEST_F(ReadWindowsTest, ClosingTheStripLeavesTheDisplayWindowsAndTheHold)
{
    const auto session = startPaused(scriptOf(tenWords));
    ReadWindows &read = session->windows();
    read.acquireSurface();
    const auto display = resultOf(read.openDisplaySurface(u"Stage"_s));
    const auto strip = resultOf(read.openStripSurface());
    ASSERT_TRUE(display && strip);

    resultOf(read.closeStripSurface());
    EXPECT_EQ(windows.closed, QStringList{*strip});
    EXPECT_TRUE(windows.isOpen(*display));
    resultOf(read.closeStripSurface()); // none open: nothing to close
    EXPECT_EQ(windows.closed.size(), 1);
    EXPECT_TRUE(read.hasDetachedWindow());

    windows.userCloses(*display);
    drainEvents();
    EXPECT_FALSE(read.hasDetachedWindow());
    EXPECT_FALSE(session->ended()); // the screen still holds it
}

TEST_F(ReadWindowsTest, TheStripsOfThisComputerAreTheReadsThenTheCastsAndCloseTogether)
{
    const QString cast = StripDesk::castStripId.toString();
    EXPECT_TRUE(StripDesk::open(test.engine, nullptr).isEmpty());
    // The cast strip is put straight into the set of open windows, since it belongs to no read.
    windows.open.insert(cast);
    EXPECT_EQ(StripDesk::open(test.engine, &windows), QStringList{cast}); // no read yet

    const auto session = startPaused(scriptOf(tenWords));
    session->windows().acquireSurface();
    const auto display = resultOf(session->windows().openDisplaySurface(u"Stage"_s));
    const auto strip = resultOf(session->windows().openStripSurface());
    ASSERT_TRUE(display && strip);
    EXPECT_EQ(session->windows().openStripId(), strip);
    EXPECT_EQ(StripDesk::open(test.engine, &windows), (QStringList{*strip, cast}));

    // Strips close in the order they are listed, the one of the read first.
    resultOf(StripDesk::closeAll(test.engine, windows));
    EXPECT_EQ(windows.closed, (QStringList{*strip, cast}));
    EXPECT_TRUE(windows.isOpen(*display)); // not a strip
    // The read has noticed the closing made through the desk and no longer reports a strip.
    EXPECT_EQ(session->windows().openStripId(), std::nullopt);
    EXPECT_TRUE(StripDesk::open(test.engine, &windows).isEmpty());
    resultOf(StripDesk::closeAll(test.engine, windows)); // nothing open: nothing closed
    EXPECT_EQ(windows.closed.size(), 2);
}

TEST_F(ReadWindowsTest, PlacesAndLooksReachEveryOpenStripAndLooksAreStoredFirst)
{
    const QString cast = StripDesk::castStripId.toString();
    windows.open.insert(cast);
    const auto session = startPaused(scriptOf(tenWords));
    const auto strip = resultOf(session->windows().openStripSurface());
    ASSERT_TRUE(strip);
    const QStringList ids{*strip, cast};
    for (const QString &id : ids)
        for (const QString &method : {u"place"_s, u"reloadLook"_s})
            test.host.accept(OverlayControlChannel::channelName(id), method);

    resultOf(
        StripDesk::place(test.engine, &windows,
                         StripRect{.display = u"HDMI-1"_s, .x = 10, .y = 20, .width = 760, .height = 150}));
    // The coordinates were given as whole numbers but travel as reals, hence 10.0 and not 10.
    const Value placement = Value::map({{u"display"_s, u"HDMI-1"_s},
                                        {u"x"_s, 10.0},
                                        {u"y"_s, 20.0},
                                        {u"width"_s, 760.0},
                                        {u"height"_s, 150.0}});
    for (const QString &id : ids) {
        const QList<MethodCall> calls = test.host.calls(OverlayControlChannel::channelName(id));
        ASSERT_EQ(calls.size(), 1) << id.toStdString();
        EXPECT_EQ(calls[0].arguments, placement) << calls[0].arguments.debugText().toStdString();
    }
    // Dropping the placement calls makes the counts below start from zero.
    test.host.clearCalls();

    const StripLook look = StripLook::of({.opacity = 0.5});
    resultOf(StripDesk::setLook(test.engine, &windows, look));
    EXPECT_EQ(StripLookStore::read(test.engine.preferences()), look);
    resultOf(StripDesk::setOverlay(test.engine, &windows, true));
    EXPECT_TRUE(StripLookStore::readOverlay(test.engine.preferences()));
    for (const QString &id : ids) {
        const QList<MethodCall> calls = test.host.calls(OverlayControlChannel::channelName(id));
        // One call for the look and one for the overlay flag, in the order made, each carrying
        // only the part that changed.
        ASSERT_EQ(calls.size(), 2) << id.toStdString();
        EXPECT_EQ(calls[0].arguments, Value::map({{u"look"_s, StripLookStore::toValue(look)}}));
        EXPECT_EQ(calls[1].arguments, Value::map({{u"overlay"_s, true}}));
    }
}

TEST_F(ReadWindowsTest, AnEndedReadOpensNothingAndKeepsItsTargetsToItself)
{
    hub.hosting = true;
    const auto session = startPaused(scriptOf(tenWords), {.presentTargets = {u"phone"_s}});
    resultOf(session->end());
    ReadWindows &read = session->windows();
    EXPECT_TRUE(read.presentTargets().isEmpty());
    // Taken after the end, so whatever ending published is not counted against the change of
    // targets below.
    const qsizetype published = hub.published.size();

    // The ended read keeps the new targets for itself but publishes nothing to the hub.
    read.setPresentTargets({u"tab"_s});
    EXPECT_EQ(read.presentTargets(), QStringList{u"tab"_s});
    EXPECT_EQ(hub.published.size(), published);
    EXPECT_EQ(resultOf(read.openStripSurface()), std::nullopt);
    EXPECT_EQ(resultOf(read.openDisplaySurface(u"A"_s)), std::nullopt);
    EXPECT_TRUE(windows.opened.isEmpty());
}

} // namespace
