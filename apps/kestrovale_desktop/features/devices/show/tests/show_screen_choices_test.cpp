/*
 * Tests that showScreenChoices answers the hub's questions about a screen: full text, strip, look,
 * overlay and language version. The fixture lays StandingTicks over an engine's preferences and
 * LocalScreens over a windows client whose host is TwoScreenHost. The tests write choices through
 * ticks and read them back through the functions of ScreenChoices. One test also makes the choices
 * with neither local screens nor windows.
 */
#include "kestrovale/show/show_screen_choices.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "two_screen_host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The hub's screen choices over the real standing choices and windows
/// client, the host faked as two displays.
class ShowScreenChoicesTest : public TestFixture
{
protected:
    // Runs after the members below are built, so windowHost already answers when refresh asks for
    // the displays.
    ShowScreenChoicesTest() { resultOf(local.refresh()); }
    ~ShowScreenChoicesTest() override
    {
        // The local screens are disposed of while the engine and the windows client they were
        // built on still live.
        local.dispose();
        resultOf(test.engine.preferences().apply({}));
        drainEvents();
    }

    // Declaration order matters: windowHost hooks into test.host, native needs the engine, and
    // local keeps to both.
    TestEngine test;
    TwoScreenHost windowHost{test.host};
    std::shared_ptr<NativeDesktopWindows> native = std::make_shared<NativeDesktopWindows>(
        test.engine, std::function<QStringList()>());
    LocalScreens local{test.engine, *native, LocalScreens::Names{u"Display"_s, u"Separate window"_s}};
    std::shared_ptr<StandingTicks> ticks = std::make_shared<StandingTicks>(test.engine.preferences());
};

TEST_F(ShowScreenChoicesTest, EachScreenIsToldWhatTheStandingChoicesSayForIt)
{
    // Made before a single choice is written, so the expectations below also show that the answers
    // are looked up when asked, not copied here.
    const ScreenChoices choices = showScreenChoices(ticks, &local, native);
    const StripLook dim = StripLook::of({.opacity = 0.4});
    // Full text off and strip on, in that order, as the first two expectations confirm.
    ticks->setForms(u"phone"_s, false, true);
    ticks->setLook(u"phone"_s, dim);
    ticks->setOverlay(u"phone"_s, true);
    ticks->setVersion(u"phone"_s, u"de"_s);
    ticks->setStripVersion(u"phone"_s, u"fr"_s);
    // The strip of this computer has its version under the thisComputer id, not under the id of
    // the window that shows it.
    ticks->setStripVersion(StandingTicks::thisComputer.toString(), u"it"_s);

    EXPECT_TRUE(choices.strip(u"phone"_s));
    EXPECT_FALSE(choices.full(u"phone"_s));
    EXPECT_EQ(choices.look(u"phone"_s), dim);
    EXPECT_EQ(choices.overlay(u"phone"_s), true);
    // The tablet was never set, so this pair pins the defaults: full text yes, strip no.
    EXPECT_FALSE(choices.strip(u"tablet"_s)) << "no strip unless chosen";
    EXPECT_TRUE(choices.full(u"tablet"_s));

    // The phone has both a version and a strip version; version must give "de" here, not "fr". A
    // "display:" member is a window of this computer: the cast strip's window takes "it" from the
    // strip version set above, and a window id that no local screen shows has no version.
    const std::pair<QString, std::optional<QString>> versions[] = {
        {u"phone"_s, u"de"_s},
        {u"tablet"_s, std::nullopt},
        {u"display:cast-strip/overlay"_s, u"it"_s}, // this computer's strip
        {u"display:w-nobody-shows"_s, std::nullopt},
    };
    for (const auto &[member, version] : versions)
        EXPECT_EQ(choices.version(member), version) << member.toStdString();
    EXPECT_EQ(choices.stripVersion(u"phone"_s), u"fr"_s);
    // Setting nullopt removes the strip version, and the answer becomes nullopt rather than
    // falling back to the phone's "de".
    ticks->setStripVersion(u"phone"_s, std::nullopt);
    EXPECT_EQ(choices.stripVersion(u"phone"_s), std::nullopt) << "set to the untranslated text";
}

TEST_F(ShowScreenChoicesTest, ThisComputersDisplaysAreOfferedAsFramesOfTheirSizeOnlyWithWindows)
{
    const ScreenChoices withWindows = showScreenChoices(ticks, &local, native);
    EXPECT_TRUE(withWindows.hostsStrips);
    // An ASSERT, since the next statement calls the function.
    ASSERT_TRUE(withWindows.ownDisplays);
    EXPECT_EQ(resultOf(withWindows.ownDisplays()),
              (QList<StripRect>{{.display = u"eDP-1"_s, .width = 1920, .height = 1080},
                                {.display = u"HDMI-1"_s, .width = 2560, .height = 1440}}));

    // Null for both local screens and windows is a supported input: ownDisplays is still there to
    // call but gives an empty list, and the standing choices of other devices are still answered,
    // as the last check shows.
    const ScreenChoices without = showScreenChoices(ticks, nullptr, nullptr);
    EXPECT_FALSE(without.hostsStrips) << "no strip window can open here";
    ASSERT_TRUE(without.ownDisplays);
    EXPECT_TRUE(resultOf(without.ownDisplays()).isEmpty());
    ticks->setVersion(u"phone"_s, u"de"_s);
    EXPECT_EQ(without.version(u"phone"_s), u"de"_s);
}

} // namespace
