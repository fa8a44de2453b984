#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop_engine/read_priority_guard.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString device = u"kestrovale/device"_s;

class ReadPriorityGuardTest : public TestFixture
{
protected:
    ReadPriorityGuardTest()
    {
        for (const QString &method :
             {u"beginReadActivity"_s, u"endReadActivity"_s, u"endAllReadActivities"_s})
            test.host.accept(device, method);
    }
    QStringList sent()
    {
        drainEvents();
        return test.host.methods(device);
    }

    TestEngine test;
};

TEST_F(ReadPriorityGuardTest, AsksTheHostOncePerId)
{
    ReadPriorityGuard::begin(test.engine, u"prompter:s1:1"_s);
    ReadPriorityGuard::begin(test.engine, u"prompter:s1:1"_s);
    ReadPriorityGuard::end(test.engine, u"prompter:s1:1"_s);
    ReadPriorityGuard::end(test.engine, u"prompter:s1:1"_s);
    EXPECT_EQ(sent(), (QStringList{u"beginReadActivity"_s, u"endReadActivity"_s}));
    EXPECT_EQ(test.host.calls(device).first().arguments, Value::map({{u"id"_s, Value(u"prompter:s1:1"_s)}}));
    EXPECT_TRUE(test.scope->heldReadActivities().isEmpty());
}

TEST_F(ReadPriorityGuardTest, NothingWaitsForTheHost)
{
    ReadPriorityGuard::begin(test.engine, u"a"_s);
    EXPECT_TRUE(test.host.methods(device).isEmpty());
    EXPECT_TRUE(test.scope->heldReadActivities().contains(u"a"_s));
    drainEvents();
}

TEST_F(ReadPriorityGuardTest, TheEmptyIdSendsAndHoldsNothing)
{
    ReadPriorityGuard::begin(test.engine, QString());
    ReadPriorityGuard::end(test.engine, QString());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(test.scope->heldReadActivities().isEmpty());
}

TEST_F(ReadPriorityGuardTest, ReleaseAllDropsEverythingAndAsksTheHostEvenWithNothingHeld)
{
    ReadPriorityGuard::releaseAll(test.engine);
    ReadPriorityGuard::begin(test.engine, u"a"_s);
    ReadPriorityGuard::begin(test.engine, u"b"_s);
    ReadPriorityGuard::releaseAll(test.engine);
    ReadPriorityGuard::end(test.engine, u"a"_s);
    EXPECT_EQ(sent(),
              (QStringList{u"endAllReadActivities"_s, u"beginReadActivity"_s, u"beginReadActivity"_s,
                           u"endAllReadActivities"_s}));
    EXPECT_EQ(test.host.calls(device).first().arguments, Value());
}

TEST_F(ReadPriorityGuardTest, TwoProcessesHoldTheirOwnActivities)
{
    TestEngine other;
    other.host.accept(device, u"beginReadActivity"_s);
    other.host.accept(device, u"endReadActivity"_s);
    ReadPriorityGuard::begin(test.engine, u"prompter:s1:1"_s);
    EXPECT_FALSE(other.scope->heldReadActivities().contains(u"prompter:s1:1"_s));
    // The other engine's begin of the same id is its own, and reaches its host.
    ReadPriorityGuard::begin(other.engine, u"prompter:s1:1"_s);
    ReadPriorityGuard::end(other.engine, u"prompter:s1:1"_s);
    EXPECT_TRUE(test.scope->heldReadActivities().contains(u"prompter:s1:1"_s));
    drainEvents();
    EXPECT_EQ(other.host.methods(device), (QStringList{u"beginReadActivity"_s, u"endReadActivity"_s}));
    EXPECT_EQ(test.host.methods(device), QStringList{u"beginReadActivity"_s});
}

enum class HostDoes { serve, lack, fail, garble };

struct Tolerance {
    const char *name;
    HostDoes host;
    const char16_t *line; ///< none: quiet
};

TEST_F(ReadPriorityGuardTest, OnlyFailuresOtherThanAMissingHandlerAreWritten)
{
    const Tolerance cases[] = {
        {"served", HostDoes::serve, nullptr},
        {"no device service", HostDoes::lack, nullptr},
        {"platform error", HostDoes::fail, u"[read-priority] begin(r) failed: PlatformError(E, denied)"},
        {"channel failure", HostDoes::garble,
         u"[read-priority] begin(r) failed: failed: the answer does not decode (truncated)"},
    };
    for (const Tolerance &row : cases) {
        TestEngine engine;
        switch (row.host) {
        case HostDoes::serve:
            engine.host.accept(device, u"beginReadActivity"_s);
            break;
        case HostDoes::lack:
            break;
        case HostDoes::fail:
            engine.host.fail(device, u"beginReadActivity"_s, u"E"_s, u"denied"_s);
            break;
        case HostDoes::garble:
            engine.host.hostEnd()->setMessageHandler(device,
                                                     [](const QByteArray &, ChannelEndpoint::Reply reply) {
                                                         reply(QByteArray("\x82", 1));
                                                     });
            break;
        }
        ReadPriorityGuard::begin(engine.engine, u"r"_s);
        drainEvents();
        if (row.line)
            EXPECT_EQ(engine.lines, QStringList{QString::fromUtf16(row.line)}) << row.name;
        else
            EXPECT_TRUE(engine.lines.isEmpty()) << row.name;
        // A failure does not roll the held set back: a second begin sends nothing.
        EXPECT_TRUE(engine.scope->heldReadActivities().contains(u"r"_s)) << row.name;
    }
}

TEST_F(ReadPriorityGuardTest, EndAndEndAllWriteTheirOwnLines)
{
    TestEngine failing;
    failing.host.fail(device, u"endReadActivity"_s, u"E"_s, u"x"_s);
    failing.host.fail(device, u"endAllReadActivities"_s, u"E"_s, u"y"_s);
    failing.host.accept(device, u"beginReadActivity"_s);
    ReadPriorityGuard::begin(failing.engine, u"r"_s);
    ReadPriorityGuard::end(failing.engine, u"r"_s);
    ReadPriorityGuard::releaseAll(failing.engine);
    drainEvents();
    EXPECT_EQ(failing.lines,
              (QStringList{u"[read-priority] end(r) failed: PlatformError(E, x)"_s,
                           u"[read-priority] endAll failed: PlatformError(E, y)"_s}));
}

} // namespace
