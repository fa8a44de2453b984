/*
 * Checks that a send over a channel line ends exactly once, whichever of the two ends goes, hangs
 * up or loses its posted events first. `Line` joins an engine's end to a host's end and starts a
 * detached coroutine that notes the result in a shared `Ending`. A table of orders drives one
 * parameterised test: send, disturb the line, run the loop, answer late, then compare. The hang-up
 * tests leave the loop out between hang-up and check, since there the waiters must end inside the
 * call itself.
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/channel_hang_up.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString channelName = u"kestrovale/test"_s;

/// How a send ended, as its awaiting coroutine saw it.
struct Ending {
    // 0 means that the send never ended; the tests expect 1.
    int times = 0;
    std::optional<QByteArray> answer;
};

/// Counts the ends of one send; a send that never ends leaves this frame
/// behind, which LeakSanitizer reports besides the count.
QCoro::Task<void> recordEnd(QCoro::Task<std::optional<QByteArray>> sending, std::shared_ptr<Ending> into)
{
    const std::optional<QByteArray> answer = co_await sending;
    ++into->times;
    into->answer = answer;
}

/// One line between an engine's end and the host's, the host keeping the
/// replies it is given when told to, and one send from the engine.
struct Line {
    std::shared_ptr<ChannelEndpoint> engineEnd;
    std::shared_ptr<ChannelEndpoint> hostEnd;
    bool hostKeepsReplies = false;
    int delivered = 0;
    // Held by pointer, and outside both ends, so that a reply can outlive the end that received
    // it.
    std::shared_ptr<ChannelEndpoint::Reply> kept = std::make_shared<ChannelEndpoint::Reply>();
    std::shared_ptr<Ending> ending = std::make_shared<Ending>();

    Line()
    {
        std::tie(engineEnd, hostEnd) = ChannelEndpoint::makePair();
        // The handler captures `this`, so a `Line` has to stay where it was built: copied or
        // moved, it would still count into the old object.
        hostEnd->setMessageHandler(channelName, [this](const QByteArray &, ChannelEndpoint::Reply reply) {
            ++delivered;
            if (hostKeepsReplies)
                *kept = std::move(reply);
            else
                reply(QByteArray("pong"));
        });
    }

    // The coroutine shares `ending`, so it can still write there after the ends are gone. A second
    // `send` on the same line adds to the same count.
    void send() { detach(recordEnd(engineEnd->send(channelName, QByteArray("ping")), ending)); }
    void answerKept()
    {
        // Emptied before the call, so a reply is used once: a second `answerKept`, or one with
        // nothing kept, does nothing.
        if (*kept)
            std::exchange(*kept, {})(QByteArray("late"));
    }
    /// What the application's destruction does to the events it never ran.
    void dropPostedEvents()
    {
        // An end that a step has already reset is null here and is skipped.
        for (ChannelEndpoint *end : {engineEnd.get(), hostEnd.get()})
            if (end)
                QCoreApplication::removePostedEvents(end);
    }
};

struct Order {
    const char *name;
    bool hostKeepsReplies;
    /// After the send, before the loop runs what is left.
    std::function<void(Line &line)> steps;
    std::optional<QByteArray> answer;
    // False means that the host's handler must not run at all, not even late.
    bool deliveredOnce;
};

class ChannelEndpointEnding : public TestFixture, public ::testing::WithParamInterface<Order>
{};

TEST_P(ChannelEndpointEnding, EverySendEndsExactlyOnce)
{
    const Order &order = GetParam();
    Line line;
    line.hostKeepsReplies = order.hostKeepsReplies;
    line.send();
    order.steps(line);
    drainEvents();
    line.answerKept(); // a host that answers after all changes nothing any more
    drainEvents();
    // Catches both faults: 0 for a waiter left hanging, 2 for one ended twice.
    EXPECT_EQ(line.ending->times, 1);
    EXPECT_EQ(line.ending->answer, order.answer);
    EXPECT_EQ(line.delivered, order.deliveredOnce ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ChannelEndpointEnding,
    ::testing::Values(Order{"answered", false, [](Line &) {}, QByteArray("pong"), true},
                      Order{"the host answers later", true,
                            [](Line &line) {
                                // The first drain delivers the message and fills `kept`; without
                                // it there would be no reply to give. The test's own `answerKept`
                                // then finds it empty.
                                drainEvents();
                                line.answerKept();
                            },
                            QByteArray("late"), true},
                      Order{"the sender's end goes before the delivery", false,
                            [](Line &line) { line.engineEnd.reset(); }, std::nullopt, false},
                      Order{"the sender's end goes while the host holds the reply", true,
                            [](Line &line) {
                                drainEvents();
                                line.engineEnd.reset();
                            },
                            std::nullopt, true},
                      Order{"the host's end goes before the delivery", false,
                            [](Line &line) { line.hostEnd.reset(); }, std::nullopt, false},
                      Order{"the host's end goes while its reply is held elsewhere", true,
                            [](Line &line) {
                                drainEvents();
                                // The reply is still alive in `kept`, yet the send has to end
                                // without waiting for it, and the late call on it must not change
                                // the empty answer.
                                line.hostEnd.reset();
                            },
                            std::nullopt, true},
                      Order{"the loop stops before the delivery, then the sender's end goes", false,
                            [](Line &line) {
                                // The delivery is thrown away, so the handler cannot run and only
                                // the end's destruction is left to finish the send.
                                line.dropPostedEvents();
                                line.engineEnd.reset();
                            },
                            std::nullopt, false},
                      Order{"the loop stops before the answer, then the sender's end goes", false,
                            [](Line &line) {
                                // Runs only what is posted for the host's end: the handler replies
                                // "pong", while events for the engine's end stay queued and are
                                // dropped next. The answer was already given, so the send ends
                                // with "pong" and not with none.
                                QCoreApplication::sendPostedEvents(line.hostEnd.get());
                                line.dropPostedEvents();
                                line.engineEnd.reset();
                            },
                            QByteArray("pong"), true},
                      Order{"the loop stops before the answer, then the host's end goes", false,
                            [](Line &line) {
                                QCoreApplication::sendPostedEvents(line.hostEnd.get());
                                line.dropPostedEvents();
                                // The counterpart of the row above: the sender's end stays, and
                                // the host's end going must be enough to hand over the given
                                // answer.
                                line.hostEnd.reset();
                            },
                            QByteArray("pong"), true},
                      Order{"the host answered, and its end goes before the answer's step runs", false,
                            [](Line &line) {
                                // Nothing is dropped here, so the test's later drain still runs
                                // what was queued. The answer must arrive once, not once from the
                                // reset and again from the loop.
                                QCoreApplication::sendPostedEvents(line.hostEnd.get());
                                line.hostEnd.reset();
                            },
                            QByteArray("pong"), true},
                      Order{"hung up before the delivery", false, [](Line &line) { hangUp(*line.engineEnd); },
                            std::nullopt, false},
                      Order{"hung up by the host while it holds the reply", true,
                            [](Line &line) {
                                drainEvents();
                                hangUp(*line.hostEnd);
                            },
                            std::nullopt, true},
                      Order{"the loop stops before the answer, then the line is hung up", false,
                            [](Line &line) {
                                QCoreApplication::sendPostedEvents(line.hostEnd.get());
                                line.dropPostedEvents();
                                // As with a destroyed end, a hang-up passes on an answer that was
                                // given and ends with none only a send that had no answer.
                                hangUp(*line.engineEnd);
                            },
                            QByteArray("pong"), true}),
    RowName());

class ChannelEndpointHangUp : public TestFixture
{
protected:
    Line line;
};

TEST_F(ChannelEndpointHangUp, EndsTheWaitersInsideTheCallWithoutTheLoop)
{
    line.hostKeepsReplies = true;
    line.send();
    drainEvents();
    // No drain follows before the checks: if ending the waiter needed the loop, `times` would
    // still be 0.
    hangUp(*line.engineEnd);
    EXPECT_EQ(line.ending->times, 1);
    EXPECT_EQ(line.ending->answer, std::nullopt);
}

TEST_F(ChannelEndpointHangUp, EndsTheSendsOfBothEnds)
{
    const auto fromHost = std::make_shared<Ending>();
    line.engineEnd->setMessageHandler(channelName, [](const QByteArray &, ChannelEndpoint::Reply) {});
    // Neither message has been delivered when the line is hung up, so both sends are pending, one
    // in each direction, and a hang-up at one end must finish both.
    detach(recordEnd(line.hostEnd->send(channelName, QByteArray("event")), fromHost));
    line.send();
    hangUp(*line.engineEnd);
    EXPECT_EQ(fromHost->times, 1);
    EXPECT_EQ(line.ending->times, 1);
}

TEST_F(ChannelEndpointHangUp, LaterSendsEndAtOnceAndReachNobody)
{
    hangUp(*line.hostEnd);
    // The hang-up was made at the other end, and the send still ends before `send` returns; the
    // drain afterwards shows that no delivery was queued either.
    line.send();
    EXPECT_EQ(line.ending->times, 1);
    EXPECT_EQ(line.ending->answer, std::nullopt);
    drainEvents();
    EXPECT_EQ(line.delivered, 0);
}

TEST_F(ChannelEndpointHangUp, AWaiterThatLetsGoOfTheLastEndLetsTheOthersEndToo)
{
    // The first waiter holds the host's end and drops it when it resumes:
    // that end goes in the middle of the hang-up.
    line.hostKeepsReplies = true;
    const auto first = std::make_shared<Ending>();
    const auto holding = [](QCoro::Task<std::optional<QByteArray>> sending,
                            std::shared_ptr<ChannelEndpoint> held,
                            std::shared_ptr<Ending> into) -> QCoro::Task<void> {
        // The answer is ignored; what matters is that `held` is dropped while `hangUp` is still
        // going through its waiters.
        co_await sending;
        held.reset();
        ++into->times;
    };
    // The exchange leaves `line.hostEnd` null, so that the waiter's own pointer is the one the
    // test still has to that end.
    detach(holding(line.engineEnd->send(channelName, QByteArray("a")), std::exchange(line.hostEnd, {}),
                   first));
    line.send();
    hangUp(*line.engineEnd);
    EXPECT_EQ(first->times, 1);
    EXPECT_EQ(line.ending->times, 1);
}

} // namespace
