// Proxy requests on one path: ids, answers matched by id, and the path's
// end settling every open request.
#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;
using testing::VirtualClock;

// Records what the receiver sends and stamps ids from a virtual clock, so both can be foretold.
// The order of the members matters: `clock` and `sent` stand before `receiver`, which is built
// from the one and writes to the other, and being last it is destroyed first, while both still
// live.
struct Fixture {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::vector<SessionMessage> sent;
    // `send` holds `this`, so a fixture has to stay where it was built; a copy would go on
    // recording into the first one.
    ProxyTransferReceiver receiver{ProxyTransferReceiverSettings{
        .send = [this](const SessionMessage &message) { sent.push_back(message); },
        .ids = std::make_shared<SessionIdSource>(clock),
    }};

    /// Requests item `id`; the events land in `events`.
    QString ask(const QString &id, std::vector<ProxyProgress> &events)
    {
        // The listener keeps a reference to `events`, so the vector must outlive the request, not
        // just this call.
        return receiver.request(id, [&events](const ProxyProgress &event) { events.push_back(event); });
    }
};

TEST(ProxyTransferReceiver, AsksWithATimedCountedIdAndSendsTheItem)
{
    // Before the receiver: its close at the end still reports to them.
    std::vector<ProxyProgress> events;
    Fixture f;
    // Nothing moves the clock in this test, so both ids bear the same time and the count alone, 0
    // then 1, tells them apart.
    const qint64 micros = VirtualClock::wallStartMicroseconds;
    EXPECT_EQ(f.ask(u"IMG_1.MOV"_s, events), u"proxy-%1-0"_s.arg(micros));
    EXPECT_EQ(f.ask(u"IMG_2.MOV"_s, events), u"proxy-%1-1"_s.arg(micros));
    ASSERT_EQ(f.sent.size(), 2u);
    EXPECT_EQ(f.sent[0], SessionMessage(ProxyRequest{u"proxy-%1-0"_s.arg(micros), u"IMG_1.MOV"_s}));
    // Asking reports nothing by itself; the listener first hears something when an answer is
    // handled or the receiver closes.
    EXPECT_TRUE(events.empty());
}

// Each row opens two requests, a and b, and answers with a's id. The count left open tells the
// kinds apart: 2 after progress or an unknown id, 1 after an answer that ends a.
TEST(ProxyTransferReceiver, AnswersEndTheirOwnRequestOnly)
{
    struct Case {
        const char *name;
        // Takes the id as an argument because it exists only once the row's request has been made.
        SessionMessage (*answer)(const QString &req);
        std::vector<ProxyProgress> expected;
        int stillOpen;
    };
    const std::vector<Case> cases = {
        {"progress keeps it open",
         [](const QString &req) -> SessionMessage {
             return ProxyProgressMessage{req, 0.25};
         },
         {ProxyProgressUpdate{0.25}},
         2},
        {"progress beyond 1 reads as 1",
         [](const QString &req) -> SessionMessage {
             return ProxyProgressMessage{req, 7.0};
         },
         {ProxyProgressUpdate{1.0}},
         2},
        {"progress that is no number reads as 0",
         [](const QString &req) -> SessionMessage {
             // NaN is unequal even to itself, so if it were passed on unchanged, no expected event
             // could match it.
             return ProxyProgressMessage{req, std::numeric_limits<double>::quiet_NaN()};
         },
         {ProxyProgressUpdate{0.0}},
         2},
        {"ready ends it",
         [](const QString &req) -> SessionMessage {
             return ProxyReadyMessage{req, u"p.mp4"_s, 42, true};
         },
         {ProxyReady{u"p.mp4"_s, 42, true}},
         1},
        {"a negative size fails it",
         [](const QString &req) -> SessionMessage {
             // A ready message that cannot be true still ends the request, as a failure whose text
             // names the size, so the count falls from 2 to 1.
             return ProxyReadyMessage{req, u"p.mp4"_s, -1, false};
         },
         {ProxyFailed{u"the device announced a proxy of -1 bytes"_s}},
         1},
        {"failed with a reason",
         [](const QString &req) -> SessionMessage {
             return ProxyFailedMessage{req, u"disk full"_s};
         },
         {ProxyFailed{u"disk full"_s}},
         1},
        {"failed without a reason",
         [](const QString &req) -> SessionMessage {
             return ProxyFailedMessage{req, std::nullopt};
         },
         {ProxyFailed{u"proxy generation failed"_s}},
         1},
        {"an unknown id is dropped",
         [](const QString &) -> SessionMessage {
             // Ignores the id it is given, so neither listener may hear of it and both requests
             // stay open.
             return ProxyReadyMessage{u"proxy-9-9"_s, u"x"_s, 1, false};
         },
         {},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProxyProgress> first, second;
        Fixture f;
        const QString req = f.ask(u"a"_s, first);
        f.ask(u"b"_s, second);
        f.receiver.handle(c.answer(req));
        EXPECT_EQ(first, c.expected);
        // Shows that the answer was matched by its id and not given to whichever requests are
        // open.
        EXPECT_TRUE(second.empty());
        EXPECT_EQ(f.receiver.openRequestCount(), c.stillOpen);
    }
}

TEST(ProxyTransferReceiver, ALateAnswerAfterTheEndIsDropped)
{
    // Before the receiver: its close at the end still reports to them.
    std::vector<ProxyProgress> events;
    Fixture f;
    const QString req = f.ask(u"a"_s, events);
    f.receiver.handle(ProxyReadyMessage{req, u"p"_s, 1, false});
    // The ready answer has closed the id, so neither a contrary end nor more progress may reach
    // the listener again.
    f.receiver.handle(ProxyFailedMessage{req, u"late"_s});
    f.receiver.handle(ProxyProgressMessage{req, 0.5});
    EXPECT_EQ(events, (std::vector<ProxyProgress>{ProxyReady{u"p"_s, 1, false}}));
}

TEST(ProxyTransferReceiver, ClosingFailsEveryOpenRequestAndLaterOnesAtOnce)
{
    std::vector<ProxyProgress> first, second, cancelled, later;
    Fixture f;
    f.ask(u"a"_s, first);
    f.ask(u"b"_s, second);
    // Cancelling is silent: this listener hears nothing now and nothing when the close below fails
    // the other two.
    f.receiver.cancel(f.ask(u"c"_s, cancelled));
    f.receiver.close();
    const std::vector<ProxyProgress> lost{ProxyFailed{u"connection lost"_s}};
    EXPECT_EQ(first, lost);
    EXPECT_EQ(second, lost);
    EXPECT_TRUE(cancelled.empty());
    const size_t sentBefore = f.sent.size();
    // After the close the failure comes from within `request` itself, before it returns, and no
    // message goes out, hence the unchanged `sent` size.
    f.ask(u"d"_s, later);
    EXPECT_EQ(later, lost);
    EXPECT_EQ(f.sent.size(), sentBefore);
    EXPECT_EQ(f.receiver.openRequestCount(), 0);
}

TEST(ProxyTransferReceiver, AListenerMayDestroyTheReceiverWhileItCloses)
{
    auto clock = std::make_shared<VirtualClock>();
    // Held by pointer so that a listener can destroy it in the midst of `close`. It has no `send`,
    // and its requests still open and fail as usual.
    auto receiver = std::make_unique<ProxyTransferReceiver>(
        ProxyTransferReceiverSettings{.send = {}, .ids = std::make_shared<SessionIdSource>(clock)});
    int heard = 0;
    receiver->request(u"a"_s, [&](const ProxyProgress &) {
        ++heard;
        // Destroys the receiver while its own `close` is still running, so after this call `close`
        // must not rely on its members.
        receiver.reset();
    });
    receiver->request(u"b"_s, [&](const ProxyProgress &) { ++heard; });
    receiver->close();
    // The request for b must still be settled although the receiver went away while a was being
    // told: one call for each makes 2.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(receiver, nullptr);
}

} // namespace
} // namespace kestrovale
