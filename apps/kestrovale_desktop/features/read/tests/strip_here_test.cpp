/*
 * Checks that the strip choice for this computer and the strip of the running read follow each
 * other in both directions. The fixture joins the stored ticks, the fake windows and a StripHere,
 * which reacts to a changed tick or a new read; tests drain the event queue before looking at the
 * result.
 */
#include "prompter_session_fixture.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/read/strip_here.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class StripHereTest : public PrompterSessionTest
{
protected:
    std::shared_ptr<PrompterSession> read(const QString &id = u"s1"_s)
    {
        const auto session = startPaused(scriptOf(tenWords, id));
        // The hold keeps the read going when its strip closes, so the tests can look at the read
        // afterwards.
        session->windows().acquireSurface();
        drainEvents();
        return session;
    }
    int stripsOpened() const
    {
        // Counts attempts over the whole test, including refused ones and strips closed since, and
        // not the strips open now.
        int count = 0;
        for (const FakeWindows::Opened &opened : windows.opened)
            count += opened.kind == u"overlay" ? 1 : 0;
        return count;
    }

    StandingTicks ticks{test.engine.preferences()};
    // Declared after the ticks because it is built from them.
    StripHere here{test.engine, ticks, windows};
};

TEST_F(StripHereTest, ATickedChoiceOpensTheStripOfEachReadOnce)
{
    ticks.setStrip(true);
    drainEvents();
    EXPECT_EQ(stripsOpened(), 0); // no read yet
    const auto session = read();
    ASSERT_TRUE(session->windows().openStripId());
    EXPECT_EQ(stripsOpened(), 1);
    ticks.setVersion(u"phone"_s, u"de"_s); // any change looks again
    drainEvents();
    EXPECT_EQ(stripsOpened(), 1);
}

TEST_F(StripHereTest, UntickingClosesTheStripAndClosingItByHandUnticks)
{
    ticks.setStrip(true);
    const auto session = read();
    const auto strip = session->windows().openStripId();
    ASSERT_TRUE(strip);
    ticks.setStrip(false);
    drainEvents();
    EXPECT_FALSE(windows.isOpen(*strip));

    ticks.setStrip(true);
    drainEvents();
    const auto again = session->windows().openStripId();
    ASSERT_TRUE(again);
    windows.userCloses(*again);
    drainEvents();
    EXPECT_FALSE(ticks.stripOf(u"this-computer"_s));
    // Closing by hand removed the tick, so the strip is not opened a third time.
    EXPECT_FALSE(session->windows().openStripId());
    EXPECT_EQ(stripsOpened(), 2);
}

TEST_F(StripHereTest, AStripAskedForWithTheChoiceOffStaysUntilTheChoiceIsUnticked)
{
    // The text's menu opens the strip of the read without the show choice.
    const auto session = read();
    ASSERT_TRUE(resultOf(session->windows().openStripSurface()));
    drainEvents();
    const auto strip = session->windows().openStripId();
    ASSERT_TRUE(strip);
    ticks.setVersion(u"phone"_s, u"de"_s); // any change looks again
    drainEvents();
    EXPECT_TRUE(windows.isOpen(*strip)) << "never ticked, so never unticked";

    // The strip is already open, so ticking opens no second one; it only makes the later untick
    // apply to it.
    ticks.setStrip(true);
    drainEvents();
    ticks.setStrip(false);
    drainEvents();
    EXPECT_FALSE(windows.isOpen(*strip));
    EXPECT_EQ(stripsOpened(), 1);
}

TEST_F(StripHereTest, AFailedOpenIsNotRetriedForThatReadButIsForTheNext)
{
    windows.refuse = true;
    ticks.setStrip(true);
    const auto first = read(u"s1"_s);
    EXPECT_EQ(stripsOpened(), 1);
    windows.refuse = false;
    ticks.setVersion(u"phone"_s, u"de"_s);
    drainEvents();
    EXPECT_EQ(stripsOpened(), 1);
    // A refused window does not undo the choice, which is why the next read tries again.
    EXPECT_TRUE(ticks.stripOf(u"this-computer"_s));

    resultOf(first->end());
    const auto second = read(u"s2"_s);
    EXPECT_TRUE(second->windows().openStripId());
    EXPECT_EQ(stripsOpened(), 2);
}

TEST_F(StripHereTest, AfterDisposalNothingOpens)
{
    here.dispose();
    ticks.setStrip(true);
    read();
    EXPECT_EQ(stripsOpened(), 0);
}

} // namespace
