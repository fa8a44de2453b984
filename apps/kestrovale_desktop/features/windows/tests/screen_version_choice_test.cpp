/*
 * Checks how a member's id is turned into the subtitle version it is sent. The versions are set in
 * a StandingTicks over a test engine's preferences, and the chooser built from it is asked about
 * one member after another. Strip windows take the strip's version, other display windows go
 * through a lookup from window to screen, and the remaining ids are looked up as they stand.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/windows/screen_version_choice.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ScreenVersionChoiceTest : public TestFixture
{
protected:
    // The choices' writes to disk run on by themselves: let them end.
    ~ScreenVersionChoiceTest() override { drainEvents(); }

    TestEngine test;
    // Declared after the engine, whose preferences it takes.
    StandingTicks ticks{test.engine.preferences()};
};

TEST_F(ScreenVersionChoiceTest, EachMemberIsSentTheVersionOfTheScreenItShows)
{
    ticks.setVersion(u"this-computer"_s, u"de"_s);
    ticks.setStripVersion(u"this-computer"_s, u"fr"_s);
    ticks.setVersion(u"this-computer:display:HDMI-1"_s, u"es"_s);
    ticks.setVersion(u"phone-1"_s, u"it"_s);
    // The lookup knows a single window. "display:r1/w0" is asked for as "r1/w0", which leads to
    // the HDMI-1 screen and its "es".
    const auto choice = screenVersionChoice(ticks, [](const QString &window) -> std::optional<QString> {
        if (window == u"r1/w0")
            return u"this-computer:display:HDMI-1"_s;
        return std::nullopt;
    });
    struct Row {
        QString member;
        std::optional<QString> expected;
    };
    // Both overlay ids get the strip's "fr" and not the computer's own "de". A member without a
    // version of its own gets none.
    const Row rows[] = {
        {u"display:r1/overlay1"_s, u"fr"_s},
        {u"display:cast-strip/overlay"_s, u"fr"_s},
        {u"display:r1/w0"_s, u"es"_s},
        {u"display:r1/w9"_s, std::nullopt}, // no local screen shows it
        {u"phone-1"_s, u"it"_s},
        {u"this-computer:display:HDMI-1"_s, u"es"_s},
        {u"tablet-2"_s, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(choice(row.member), row.expected) << row.member.toStdString();

    // The strip on the untranslated text; without a screen lookup no display window has a version.
    ticks.setStripVersion(u"this-computer"_s, std::nullopt);
    // An empty function is allowed as the lookup. With the strip's version cleared, the strip does
    // not fall back to the computer's "de".
    const auto bare = screenVersionChoice(ticks, {});
    EXPECT_EQ(bare(u"display:r1/overlay1"_s), std::nullopt);
    EXPECT_EQ(bare(u"display:r1/w0"_s), std::nullopt);
    EXPECT_EQ(bare(u"phone-1"_s), u"it"_s);
}

} // namespace
