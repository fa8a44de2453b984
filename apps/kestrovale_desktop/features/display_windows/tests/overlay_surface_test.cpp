// The strip's surface against a fake host serving its channels: the start
// sequence, the ground's dither, hovering, keys, the control messages and
// the frame kept per display, in virtual time.
#include "window_app_test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/display_windows/overlay_surface.h"
#include "kestrovale/display_windows/strip_ground.h"
#include "kestrovale/windows/strip_look_store.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The fake host logs calls by channel name. What the surface asks of its native window is read
// under overlay, and what it asks to have kept under stripHost. The control channel runs the other
// way, from host to surface, and its last part is the same s1 that open() passes as windowId.
const QString overlay = u"kestrovale/overlay"_s;
const QString stripHost = u"kestrovale/striphost"_s;
const QString control = u"kestrovale/overlayctl/s1"_s;

// A level is the opacity in sixteenths, rounded to the nearest and held to 0..16: 0.84 * 16 =
// 13.44 gives 13, while 0.85 * 16 = 13.6 gives 14. The pair 0.03 and 0.04 sits on either side of
// the first half step (0.48 and 0.64), and -1 and 7 land on the two ends.
TEST(StripGroundTest, TheDitherLevelFollowsTheOpacity)
{
    const struct {
        double opacity;
        int level;
    } cases[] = {{0.84, 13}, {0.0, 0}, {1.0, 16}, {0.03, 0}, {0.04, 1},
                 {0.85, 14}, {0.3, 5}, {-1, 0},   {7, 16}};
    for (const auto &c : cases)
        EXPECT_EQ(StripGround::levelOf(c.opacity), c.level) << c.opacity;
}

// With sixteen entries numbered from 0, level n paints n ground pixels. Entry 8 at level 8 is the
// edge case: it is not below the level, so it keeps the key colour. Level 16 therefore fills the
// whole tile and level 0 none of it.
TEST(StripGroundTest, APatternHoldsGroundWhereTheBayerEntryIsBelowTheLevel)
{
    const QImage &half = StripGround::patternOf(8);
    int ground = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ground += half.pixel(c, r) == StripGround::groundColor ? 1 : 0;
    EXPECT_EQ(ground, 8);
    EXPECT_EQ(half.pixel(0, 0), StripGround::groundColor) << "entry 0";
    EXPECT_EQ(half.pixel(1, 0), StripGround::keyColor) << "entry 8";
    EXPECT_EQ(StripGround::patternOf(16).pixel(3, 3), StripGround::groundColor);
    EXPECT_EQ(StripGround::patternOf(0).pixel(0, 0), StripGround::keyColor);
    EXPECT_EQ(qAlpha(StripGround::patternOf(8, true).pixel(1, 0)), 0) << "see-through in an ARGB window";
}

// Tests open the surface, drain the loop so its start calls are done, usually clear the log, then
// act and read what the fake host recorded.
class OverlaySurfaceTest : public TestFixture
{
protected:
    OverlaySurfaceTest()
    {
        for (const QString &method :
             {u"enterOverlayMode"_s, u"exitOverlayMode"_s, u"setOpacity"_s, u"setGroundKey"_s,
              u"setClickThrough"_s, u"setStripPlacement"_s, u"beginDragMove"_s, u"resizeOverlayBy"_s})
            t.host.accept(overlay, method);
        // The answer is built when the call arrives, so it gives whatever placement holds at that
        // moment.
        t.host.answer(overlay, u"getStripPlacement"_s,
                      [this](const Value &) { return MethodResult::ok(placement); });
        for (const QString &method : {u"keepLook"_s, u"keepOverlay"_s, u"keepFrame"_s})
            t.host.accept(stripHost, method);
        t.host.accept(u"kestrovale/windowhost"_s, u"close"_s);
        l10n::LocalizationScope::install(t.window.get());
        DeskThemeScope::install(t.window.get(), DeskColors::forWindow(true, std::nullopt));
    }

    // The surface is closed while the host can still answer its exit call. After a test that has
    // already closed it, the reset does nothing and only the drain runs again.
    void TearDown() override { closeSurface(); }

    OverlaySurface *open(bool reports = true)
    {
        OverlaySurfaceInputs inputs{.windowId = u"s1"_s, .onClose = [this] { ++closes; }};
        // With reports false the callback stays empty, which is the case of a strip that belongs
        // to no show.
        if (reports)
            inputs.sendStripState = [this](const StripState &state) { states.append(state); };
        m_surface = std::make_unique<OverlaySurface>(*t.engine, std::move(inputs), t.window.get());
        m_surface->resize(760, 150);
        // The pointer is borrowed: m_surface keeps ownership, so it dangles after closeSurface()
        // or a second open().
        return m_surface.get();
    }

    /// Closes it and lets its last calls be answered.
    void closeSurface()
    {
        m_surface.reset();
        drainEvents();
    }

    // Plays the host's side of the control channel. It waits for the reply and then drains the
    // loop, so the surface's own state can be checked at once; calls the surface forwards to
    // stripHost may come later and are awaited with waitUntil.
    void tell(const QString &method, Value arguments = {})
    {
        resultOf(t.host.invoke(control, method, std::move(arguments)));
        drainEvents();
    }

    void key(OverlaySurface &surface, int code, Qt::KeyboardModifiers modifiers, const QString &text = {})
    {
        // sendEvent delivers before it returns and does not take ownership, so an event on the
        // stack is enough.
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(&surface, &press);
        drainEvents();
    }

    // Members are destroyed in reverse order, so the surface goes first, before the counters its
    // callbacks write to and before the engine and window it was built on.
    WindowAppTestEngine t{{u"s1"_s, u"overlay"_s}, true};
    Value placement = Value::map({{u"display"_s, u"HDMI-1"_s},
                                  {u"x"_s, 40.0},
                                  {u"y"_s, 600.0},
                                  {u"width"_s, 760.0},
                                  {u"height"_s, 150.0}});
    QList<StripState> states;
    int closes = 0;
    std::unique_ptr<OverlaySurface> m_surface;
};

TEST_F(OverlaySurfaceTest, TheStartPutsTheWindowIntoOverlayModeThenAssertsOpacityAndTheGroundKey)
{
    OverlaySurface *surface = open();
    drainEvents();
    const QStringList methods = t.host.methods(overlay);
    // Stops here if calls are missing, because the checks below index the second and third call.
    ASSERT_GE(methods.size(), 3);
    EXPECT_EQ(methods.mid(0, 3), (QStringList{u"enterOverlayMode"_s, u"setOpacity"_s, u"setGroundKey"_s}));
    // The window itself stays fully opaque; it is the dithered ground, with its key colour
    // enabled, that lets the desktop through.
    EXPECT_EQ(t.host.calls(overlay)[1].arguments[u"opacity"].asDouble(), 1.0);
    EXPECT_EQ(t.host.calls(overlay)[2].arguments[u"enabled"].asBool(), true);
    EXPECT_FALSE(surface->overlay());
    EXPECT_FALSE(surface->controlsShown());

    closeSurface();
    EXPECT_EQ(t.host.methods(overlay).last(), u"exitOverlayMode"_s);
}

// The look's 0.3 gives level 5 (4.8 rounded) and hovering's 0.85 gives level 14 (13.6 rounded).
// Leaving must return to the look's own value, so hovering may not overwrite it.
TEST_F(OverlaySurfaceTest, HoveringRaisesTheGroundTo085AndShowsTheControls)
{
    OverlaySurface *surface = open();
    tell(u"reloadLook"_s,
         OverlayControlChannel::lookArgs(StripLookStore::toValue(StripLook().copyWith({.opacity = 0.3}))));
    EXPECT_EQ(surface->ground()->level(), 5);
    surface->setHovering(true);
    EXPECT_TRUE(surface->controlsShown());
    EXPECT_EQ(surface->ground()->level(), 14);
    surface->setHovering(false);
    EXPECT_EQ(surface->ground()->level(), 5);
}

TEST_F(OverlaySurfaceTest, CtrlKeysScaleTheTextWithinItsRangeAndEscapeCloses)
{
    OverlaySurface *surface = open();
    tell(u"reloadLook"_s,
         OverlayControlChannel::lookArgs(StripLookStore::toValue(StripLook().copyWith({.fontScale = 2.6}))));
    // Drops the calls made so far, so that the empty stripHost log below speaks for the key press
    // alone.
    t.host.clearCalls();
    key(*surface, Qt::Key_Equal, Qt::ControlModifier, u"="_s);
    EXPECT_DOUBLE_EQ(surface->look().fontScale(), 2.6);
    EXPECT_TRUE(t.host.calls(stripHost).isEmpty()) << "an unchanged look is not forwarded";

    tell(u"reloadLook"_s,
         OverlayControlChannel::lookArgs(StripLookStore::toValue(StripLook().copyWith({.fontScale = 1.4}))));
    key(*surface, Qt::Key_0, Qt::ControlModifier, u"0"_s);
    EXPECT_DOUBLE_EQ(surface->look().fontScale(), 1.0);
    // The log was not cleared after the second reloadLook, so a list of exactly one keepLook also
    // shows that a look sent by the host is not echoed back to it.
    ASSERT_TRUE(waitUntil([&] { return t.host.methods(stripHost) == QStringList{u"keepLook"_s}; }));
    EXPECT_EQ(StripLookStore::fromValue(t.host.calls(stripHost)[0].arguments[u"look"])->fontScale(), 1.0);

    key(*surface, Qt::Key_Minus, Qt::NoModifier, u"-"_s);
    EXPECT_DOUBLE_EQ(surface->look().fontScale(), 1.0) << "without Control the key is not the strip's";
    key(*surface, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(closes, 1);
}

// The same message toggles: the first turns the overlay on, the second off. Each change goes three
// ways: to stripHost to be kept, to the window as setClickThrough, and to the show as a strip
// state.
TEST_F(OverlaySurfaceTest, ClickThroughTwiceComesBackAndForwardsTheFlagTwice)
{
    OverlaySurface *surface = open();
    drainEvents();
    t.host.clearCalls();
    tell(u"clickThrough"_s);
    EXPECT_TRUE(surface->overlay());
    tell(u"clickThrough"_s);
    EXPECT_FALSE(surface->overlay());
    ASSERT_TRUE(waitUntil([&] { return t.host.methods(stripHost).size() == 2; }));
    EXPECT_EQ(t.host.calls(stripHost)[0].arguments[u"on"].asBool(), true);
    EXPECT_EQ(t.host.calls(stripHost)[1].arguments[u"on"].asBool(), false);
    QList<bool> clickThrough;
    // Other calls may share this channel, so only the click-through ones are picked out, in order.
    for (const MethodCall &call : t.host.calls(overlay))
        if (call.method == u"setClickThrough")
            clickThrough.append(call.arguments[u"enabled"].asBool().value_or(false));
    EXPECT_EQ(clickThrough, (QList<bool>{true, false}));
    ASSERT_TRUE(waitUntil([&] { return states.size() >= 2; }));
    EXPECT_EQ(states.last().overlay, false);
    EXPECT_EQ(states.last().rect->display, u"HDMI-1"_s);
}

TEST_F(OverlaySurfaceTest, ASentOverlayFlagTurnsClickThroughOnWithoutWritingIt)
{
    OverlaySurface *surface = open();
    drainEvents();
    t.host.clearCalls();
    // Only the overlay flag is sent, with no look. The host already knows this value, so the
    // surface applies it to the window but must not send it back to stripHost.
    tell(u"reloadLook"_s, OverlayControlChannel::lookArgs(std::nullopt, true));
    EXPECT_TRUE(surface->overlay());
    EXPECT_TRUE(t.host.methods(overlay).contains(u"setClickThrough"_s));
    EXPECT_TRUE(t.host.calls(stripHost).isEmpty());
    tell(u"adjust"_s);
    EXPECT_FALSE(surface->overlay());
}

TEST_F(OverlaySurfaceTest, APlaceWithoutAWidthIsIgnoredAndAStripWithoutAShowStillKeepsItsFrame)
{
    open(false);
    drainEvents();
    t.host.clearCalls();
    // Only the width is zero; the other values are usable, so it alone must be what rejects the
    // place.
    tell(u"place"_s,
         Value::map({{u"display"_s, u"HDMI-1"_s},
                     {u"x"_s, 0.0},
                     {u"y"_s, 0.0},
                     {u"width"_s, 0.0},
                     {u"height"_s, 100.0}}));
    EXPECT_FALSE(t.host.methods(overlay).contains(u"setStripPlacement"_s));
    tell(u"place"_s, placement);
    // The frame reaches stripHost some time after the place is applied, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return t.host.methods(stripHost).contains(u"keepFrame"_s); }));
    EXPECT_TRUE(t.host.methods(overlay).contains(u"setStripPlacement"_s));
    const MethodCall kept = t.host.calls(stripHost).last();
    EXPECT_EQ(kept.arguments[u"display"].asText(), u"HDMI-1"_s);
    EXPECT_EQ(kept.arguments[u"width"].asDouble(), 760.0);
    EXPECT_TRUE(states.isEmpty()) << "no show membership, nothing reported";
}

} // namespace
