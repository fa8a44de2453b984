// The strip of a cast to this computer, over a hub the test speaks for and
// the real windows service over a fake host.
#include "prompter_session_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/read/cast_strip.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "kestrovale/windows/strip_look_store.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// These are initialised from top to bottom, and castControl is made from `cast`, so `cast` has to
// stay first.
const QString cast = StripDesk::castStripId.toString();
const QString windowsChannel = NativeDesktopWindows::channelName.toString();
const QString castControl = OverlayControlChannel::channelName(cast);

// Sets up a hub that hosts, a host that grants window calls, and the real window service between
// them. The CastStrip is not made here, so a test can first put the hub into the state it wants to
// start from.
class CastStripTest : public PrompterSessionTest
{
protected:
    CastStripTest()
    {
        // The window counts as open once this answer has come back, not when it is asked for;
        // tests that open one therefore wait.
        test.host.answer(windowsChannel, u"openWindow"_s,
                         [](const Value &) { return MethodResult::ok(true); });
        test.host.accept(windowsChannel, u"closeWindow"_s);
        hub.hosting = true;
    }

    // Drains the events as well, so whatever the new CastStrip starts on its own has had its turn
    // before the test goes on.
    void make()
    {
        strip = std::make_unique<CastStrip>(test.engine, hub, native);
        drainEvents();
    }
    /// The window calls of one method, in order.
    QList<MethodCall> windowCalls(const QString &method) const
    {
        QList<MethodCall> found;
        for (const MethodCall &call : test.host.calls(windowsChannel))
            if (call.method == method)
                found.append(call);
        return found;
    }
    // Needs make() first, as the CastStrip is what reacts to the hub. A failed ASSERT leaves this
    // helper but not the test that called it.
    void openCast()
    {
        hub.setWantsStrip(true);
        ASSERT_TRUE(waitUntil([&] { return native.isOpen(cast); }));
    }
    /// A read whose own strip window is open, through the same windows.
    std::shared_ptr<PrompterSession> readWithStrip()
    {
        PrompterReadServices given = services();
        // The read gets the same service as the cast strip, so StripDesk can find both strips in
        // one place.
        given.windows = &native;
        const auto session = start(scriptOf(tenWords), {.startPaused = true}, given);
        const auto opened = resultOf(session->windows().openStripSurface());
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(opened);
        return session;
    }
    PreferenceStore &preferences() { return test.engine.preferences(); }

    // Declared before `strip`, which refers to it: members go in reverse order, so the CastStrip
    // is destroyed while the service still exists.
    NativeDesktopWindows native{test.engine, {}};
    std::unique_ptr<CastStrip> strip;
};

// Both conditions are needed: each of the last two rows lacks one of them and must open nothing
// until the hub has both and says so.
TEST_F(CastStripTest, OpensWhileTheCastWantsItAndTheHubHostsAShowWithAPort)
{
    struct Row {
        const char *name;
        bool hosting;
        std::optional<int> port;
        bool opensAtOnce;
    };
    const Row rows[] = {
        {"hosting with a port", true, 4711, true},
        {"not hosting", false, 4711, false},
        {"hosting without a port", true, std::nullopt, false},
    };
    // One expected request serves all rows, since the port is 4711 whenever a window is finally
    // asked for. Comparing the whole request also pins the order of the arguments and the strip's
    // size and flags.
    const Value request = NativeDesktopWindows::openRequest(
        cast, u"overlay"_s, {u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Strip"_s},
        WindowConfig{.size = {760, 150},
                     .minimumSize = QSize(320, 60),
                     .title = std::nullopt,
                     .resizable = true,
                     .borderless = true,
                     .alwaysOnTop = true});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        hub.hosting = row.hosting;
        hub.port = row.port;
        // Set as a plain field before make(), so the strip has to find it by looking at the hub
        // when it is created, not through a change.
        hub.wantsStrip = true;
        test.host.clearCalls();
        make();
        if (row.opensAtOnce) {
            ASSERT_TRUE(waitUntil([&] { return native.isOpen(cast); }));
        } else {
            EXPECT_FALSE(native.isOpen(cast));
            EXPECT_TRUE(windowCalls(u"openWindow"_s).isEmpty());
            // The fields change without a signal here; setWantsStrip in openCast is what makes the
            // strip look again.
            hub.hosting = true;
            hub.port = 4711;
            drainEvents();
            EXPECT_FALSE(native.isOpen(cast)) << "nothing looks before the hub says";
            openCast();
        }
        const QList<MethodCall> opens = windowCalls(u"openWindow"_s);
        ASSERT_EQ(opens.size(), 1);
        EXPECT_EQ(opens[0].arguments, request) << opens[0].arguments.debugText().toStdString();
        // The CastStrip goes before its window is closed, so it cannot react to the close, and the
        // next row starts with no window open.
        strip.reset();
        resultOf(native.closeWindow(cast));
    }
}

TEST_F(CastStripTest, ClosesWhenTheCastStopsWantingIt)
{
    make();
    EXPECT_FALSE(native.isOpen(cast)) << "the cast does not want it yet";
    openCast();
    hub.setWantsStrip(true); // open already: not asked again
    hub.setWantsStrip(false);
    drainEvents();
    EXPECT_FALSE(native.isOpen(cast));
    // Repeated with the window already closed: the count of one closeWindow call below shows that
    // it asks for nothing more.
    hub.setWantsStrip(false);
    drainEvents();
    EXPECT_EQ(windowCalls(u"openWindow"_s).size(), 1);
    EXPECT_EQ(windowCalls(u"closeWindow"_s).size(), 1);
}

// Covers the gap between asking for a window and the host's answer: a second wish must not ask
// again, and a withdrawn one must still close the window once it has opened.
TEST_F(CastStripTest, AnOpenInFlightIsAskedForOnceAndClosedWhenTheCastStoppedMeanwhile)
{
    make();
    hub.setWantsStrip(true);
    // Checks the premise: if the window were open by now, the calls below would not meet an open
    // in flight.
    ASSERT_FALSE(native.isOpen(cast)) << "the host answers later";
    hub.setWantsStrip(true);
    hub.setWantsStrip(false);
    ASSERT_TRUE(waitUntil([&] { return !windowCalls(u"closeWindow"_s).isEmpty(); }));
    EXPECT_FALSE(native.isOpen(cast));
    EXPECT_EQ(windowCalls(u"openWindow"_s).size(), 1);
}

TEST_F(CastStripTest, TheCastsLookBecomesTheStoredLookAndReachesTheCastStrip)
{
    const StripLook stored = StripLook::of({.fontScale = 1.5, .wordsAfter = 3});
    struct Row {
        const char *name;
        ScreenFormSet form;
        StripLook look;
        /// "strip.overlay" afterwards; it was true before.
        bool overlay;
        // The arguments expected with reloadLook; "overlay" is among them only when the form
        // carried the flag.
        Value sent;
    };
    const StripLook focus = StripLook::of(
        {.opacity = 0.5, .highlight = u"focus"_s, .fontScale = 1.5, .wordsAfter = 3});
    const StripLook green = StripLook::of({.color = 0xFF00FF00, .fontScale = 1.5, .wordsAfter = 3});
    // Opacity 7.0 ends as 1.0. The colour 0x1FFFFFFFF takes 33 bits, so the look has no colour at
    // all.
    const StripLook bounded = StripLook::of({.opacity = 1.0, .fontScale = 1.5, .wordsAfter = 3});
    const Row rows[] = {
        {"without \"ov\" the overlay flag stays",
         {.strip = true, .opacity = 0.5, .highlight = u"focus"_s},
         focus,
         true,
         Value::map({{u"look"_s, StripLookStore::toValue(focus)}})},
        {"with \"ov\" it is stored and sent",
         {.strip = true, .color = 0xFF00FF00, .overlay = false},
         green,
         false,
         Value::map({{u"look"_s, StripLookStore::toValue(green)}, {u"overlay"_s, false}})},
        {"values out of range are brought into it, a colour beyond 32 bits is left out",
         {.strip = true, .opacity = 7.0, .color = 0x1FFFFFFFFll},
         bounded,
         true,
         Value::map({{u"look"_s, StripLookStore::toValue(bounded)}})},
    };
    make();
    openCast();
    test.host.accept(castControl, u"reloadLook"_s);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same stored look and a true overlay flag, so that no row
        // inherits what the one before it left.
        resultOf(StripLookStore::save(preferences(), stored));
        resultOf(StripLookStore::saveOverlay(preferences(), true));
        // After the two saves, so that only calls caused by the form are counted.
        test.host.clearCalls();
        hub.setScreenForm(row.form);
        ASSERT_TRUE(waitUntil([&] { return !test.host.calls(castControl).isEmpty(); }));
        EXPECT_EQ(StripLookStore::read(preferences()), row.look);
        EXPECT_EQ(StripLookStore::readOverlay(preferences()), row.overlay);
        const QList<MethodCall> calls = test.host.calls(castControl);
        // One message even when look and flag both change.
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].method, u"reloadLook"_s);
        EXPECT_EQ(calls[0].arguments, row.sent) << calls[0].arguments.debugText().toStdString();
    }

    // The form going with the cast changes nothing.
    test.host.clearCalls();
    hub.setScreenForm(std::nullopt);
    drainEvents();
    // Still the look of the last row, as nothing has been saved since.
    EXPECT_EQ(StripLookStore::read(preferences()), bounded);
    EXPECT_TRUE(test.host.calls(castControl).isEmpty());
}

TEST_F(CastStripTest, ALookThatCannotBeStoredIsSentNowhere)
{
    make();
    openCast();
    test.host.accept(castControl, u"reloadLook"_s);
    // Fails writes and renames and lets other operations through, so that preferences can be read
    // but not stored.
    test.files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"write" || operation == u"rename")
            return std::errc::io_error;
        return std::nullopt;
    });
    // Counts the diagnostics that CastStrip wrote; each failed save is expected to add one.
    const auto notes = [this] {
        return std::count_if(test.lines.begin(), test.lines.end(),
                             [](const QString &line) { return line.startsWith(u"CastStrip: "_s); });
    };
    const ScreenFormSet forms[] = {
        {.strip = true, .opacity = 0.5},
        {.strip = true, .opacity = 0.4, .overlay = true},
    };
    for (const ScreenFormSet &form : forms) {
        SCOPED_TRACE(form.overlay ? "with \"ov\"" : "without \"ov\"");
        const auto before = notes();
        hub.setScreenForm(form);
        // The note shows that the save has failed; only after that, and after draining, does an
        // empty call list mean that nothing was sent.
        ASSERT_TRUE(waitUntil([&] { return notes() == before + 1; }));
        drainEvents();
        EXPECT_TRUE(test.host.calls(castControl).isEmpty());
    }
}

// The order is the one StripDesk::open gives, and the second send must wait for the answer to the
// first.
TEST_F(CastStripTest, TheCastersPlacementsMoveTheReadsStripThenTheCastStrip)
{
    hub.wantsStrip = true;
    const auto session = readWithStrip();
    const QString own = *session->windows().openStripId();
    make();
    ASSERT_TRUE(waitUntil([&] { return native.isOpen(cast); }));
    EXPECT_EQ(StripDesk::open(test.engine, &native), (QStringList{own, cast}));

    const QString ownControl = OverlayControlChannel::channelName(own);
    // The read's strip leaves its call unanswered until the release below, which makes the waiting
    // visible.
    test.host.hold(ownControl, u"place"_s);
    test.host.accept(castControl, u"place"_s);
    const StripRect low{.display = u"HDMI-1"_s, .x = 0, .y = 900, .width = 1920, .height = 120};
    hub.placeStrip(low);
    ASSERT_TRUE(waitUntil([&] { return test.host.calls(ownControl).size() == 1; }));
    drainEvents();
    EXPECT_TRUE(test.host.calls(castControl).isEmpty()) << "the cast strip waits for the read's";
    EXPECT_EQ(test.host.release(ownControl, u"place"_s), 1);
    ASSERT_TRUE(waitUntil([&] { return test.host.calls(castControl).size() == 1; }));
    // The rect travels as edges inside StripDesk::place, right 1920 and bottom 1020, and arrives
    // as x, y, width and height again.
    const Value placement = Value::map({{u"display"_s, u"HDMI-1"_s},
                                        {u"x"_s, 0.0},
                                        {u"y"_s, 900.0},
                                        {u"width"_s, 1920.0},
                                        {u"height"_s, 120.0}});
    EXPECT_EQ(test.host.calls(ownControl)[0].arguments, placement);
    EXPECT_EQ(test.host.calls(castControl)[0].arguments, placement);
}

// Tried from both sides: with the window open, a withdrawn wish must not close it; with the window
// closed, a new wish must not open it.
TEST_F(CastStripTest, AfterDisposalNothingOpensClosesIsStoredOrMoved)
{
    make();
    openCast();
    strip->dispose();
    const StripLook before = StripLookStore::read(preferences());
    // The cast strip would accept both commands, so an empty call list means they were not sent.
    test.host.accept(castControl, u"place"_s);
    test.host.accept(castControl, u"reloadLook"_s);
    test.host.clearCalls();

    hub.setScreenForm(ScreenFormSet{.strip = true, .opacity = 0.2});
    hub.placeStrip(StripRect{.display = u"d"_s, .width = 10, .height = 10});
    hub.setWantsStrip(false);
    drainEvents();
    EXPECT_TRUE(native.isOpen(cast));
    EXPECT_EQ(StripLookStore::read(preferences()), before);
    EXPECT_TRUE(test.host.calls(castControl).isEmpty());

    // Closed by the test itself, and the calls are cleared next, so that this close does not count
    // in the last check.
    resultOf(native.closeWindow(cast));
    test.host.clearCalls();
    hub.setWantsStrip(true);
    drainEvents();
    EXPECT_FALSE(native.isOpen(cast));
    EXPECT_TRUE(test.host.calls(windowsChannel).isEmpty());
}

} // namespace
