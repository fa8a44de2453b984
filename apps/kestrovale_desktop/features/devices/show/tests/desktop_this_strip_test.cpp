/*
 * Checks how this computer's strip takes a look, an overlay flag and a place. The look and the
 * flag are stored in the engine's preferences and also told to the open strip window, whereas a
 * place is checked only as a message to that window. Messages go over the overlay control channel,
 * where the fake host records them, and the strip's reported state comes from a LiveValue that the
 * tests set. Stored values can be read back at once, but a message is sent on its own time, so the
 * tests wait for it first.
 */
#include "kestrovale/show/desktop_this_strip.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/windows/strip_look_store.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const StripRect studio{.display = u"HDMI-1"_s, .x = 40, .y = 900, .width = 1800, .height = 160};

/// This computer's strip over the engine's preferences, with the cast's
/// strip window open and listening, and the state the hub holds.
class DesktopThisStripTest : public TestFixture
{
protected:
    // The strip counts as open because its id is among the fake's open windows. The host has to
    // accept the methods for the messages to get an answer.
    DesktopThisStripTest()
    {
        windows.open.insert(cast);
        for (const QString &method : {u"place"_s, u"reloadLook"_s})
            test.host.accept(OverlayControlChannel::channelName(cast), method);
    }
    // The tellings run on their own; let them hear their answers.
    ~DesktopThisStripTest() override { drainEvents(); }

    // Gives the whole record since the fixture was made, not just what is new, so index 0 is the
    // first message and the size counts earlier ones too.
    QList<MethodCall> toldTheStrip() const
    {
        return test.host.calls(OverlayControlChannel::channelName(cast));
    }

    const QString cast = StripDesk::castStripId.toString();
    TestEngine test;
    FakeWindows windows;
    // Two kinds of absence matter here: no value at all means no state is held, while a state
    // without a rect is a strip that is known but not shown.
    LiveValue<std::optional<StripState>> ownStrip;
    DesktopThisStrip strip{test.engine, windows, &ownStrip};
};

TEST_F(DesktopThisStripTest, ALookIsStoredForEveryStripWindowAndTheOpenStripReloadsIt)
{
    EXPECT_EQ(strip.look(), StripLook()) << "nothing stored yet";
    const StripLook look = StripLook::of({.opacity = 0.5, .highlight = u"focus"_s});

    strip.setLook(look);

    EXPECT_EQ(strip.look(), look);
    // Read from the preferences without going through the strip object, so a look that it merely
    // remembered would fail here.
    EXPECT_EQ(StripLookStore::read(test.engine.preferences()), look) << "where the strip windows read it";
    ASSERT_TRUE(waitUntil([&] { return !toldTheStrip().isEmpty(); }));
    EXPECT_EQ(toldTheStrip()[0].method, u"reloadLook"_s);
    // The message carries the whole look, so the open window is handed the new values along with
    // the call to reload.
    EXPECT_EQ(toldTheStrip()[0].arguments, Value::map({{u"look"_s, StripLookStore::toValue(look)}}));
}

TEST_F(DesktopThisStripTest, TheOverlayFlagIsTheShownStripsElseTheStoredOne)
{
    struct Case {
        const char *name;
        std::optional<bool> stored;
        std::optional<StripState> state;
        bool expected;
    };
    const StripState shownPlain{.rect = studio, .overlay = false};
    const StripState shownOverlay{.rect = studio, .overlay = true};
    // Without a rect this strip is not shown, so its own overlay flag of false does not count.
    // With true stored, the answer is therefore true, whereas shownPlain with the same stored
    // value gives false.
    const StripState closed{.displays = {studio}, .rect = std::nullopt, .overlay = false};
    const QList<Case> cases{
        {"nothing stored, no strip", std::nullopt, std::nullopt, false},
        {"stored, no strip", true, std::nullopt, true},
        {"stored, the strip closed since", true, closed, true},
        {"stored, the strip shown plain", true, shownPlain, false},
        {"not stored, the strip shown as overlay", false, shownOverlay, true},
    };
    // The cases share one set of preferences, and a case without a stored value writes nothing.
    // The case for nothing stored must therefore stay first, as a value written by an earlier row
    // would still be there.
    for (const Case &c : cases) {
        if (c.stored)
            resultOf(test.engine.preferences().setBool(StripLookStore::overlayKey.toString(), *c.stored));
        ownStrip.set(c.state);
        EXPECT_EQ(strip.overlay(), c.expected) << c.name;
        EXPECT_EQ(strip.state(), c.state) << c.name;
    }
}

TEST_F(DesktopThisStripTest, TheOverlayFlagIsStoredAndToldToTheOpenStrip)
{
    strip.setOverlay(true);

    EXPECT_TRUE(StripLookStore::readOverlay(test.engine.preferences()));
    // No state has been set in this test, so the answer comes from the stored flag and not from a
    // shown strip.
    EXPECT_TRUE(strip.overlay());
    ASSERT_TRUE(waitUntil([&] { return !toldTheStrip().isEmpty(); }));
    EXPECT_EQ(toldTheStrip()[0].arguments, Value::map({{u"overlay"_s, true}}));
}

TEST_F(DesktopThisStripTest, APlaceGoesToTheOpenStripAndToNoneOnceItClosed)
{
    strip.place(studio);
    ASSERT_TRUE(waitUntil([&] { return !toldTheStrip().isEmpty(); }));
    EXPECT_EQ(toldTheStrip()[0].method, u"place"_s);
    // The rect's whole numbers cross the channel as doubles, so an x of 40 is expected as 40.0.
    EXPECT_EQ(toldTheStrip()[0].arguments,
              Value::map({{u"display"_s, u"HDMI-1"_s},
                          {u"x"_s, 40.0},
                          {u"y"_s, 900.0},
                          {u"width"_s, 1800.0},
                          {u"height"_s, 160.0}}));

    // From here on there is no window to tell. The drain gives a wrongly sent message time to show
    // up, and the size of 1 is the place sent before the closing.
    windows.userCloses(cast);
    strip.place(studio);
    strip.setLook(StripLook::of({.opacity = 0.3}));
    drainEvents();
    EXPECT_EQ(toldTheStrip().size(), 1) << "no strip is open";
    EXPECT_EQ(strip.look().opacity(), 0.3) << "the look is stored all the same";
}

} // namespace
