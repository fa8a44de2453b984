// The flight queue of a code rendezvous in virtual time: messages that
// arrive before they are asked for, its bound, its one waiter and the end
// of the room.
#include "code_flight_queue.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::spin;
using testing::waitUntil;

// The index under "i" tells messages of the same type apart, so a test can see which one a wait
// was given.
CodeRoomMessage message(const char *type, int index = 0)
{
    return CodeRoomMessage{.body = OrderedJson{{"v", 1}, {"t", type}, {"i", index}}, .from = std::nullopt};
}

class CodeFlightQueueTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    CodeFlightQueue queue{clock};

    /// Starts a wait; `out` holds its answer once it ended.
    struct Waiting {
        // The outer optional is empty while the wait still runs; the inner one is empty when the
        // wait ended without a message.
        std::optional<std::optional<CodeRoomMessage>> out;
        QCoro::Task<> task;
    };
    // The answer lives on the heap because the coroutine writes to it by reference: its address
    // must not change when the caller takes over the pointer.
    std::unique_ptr<Waiting> wait(const char *type)
    {
        auto waiting = std::make_unique<Waiting>();
        // Captures nothing on purpose of lifetime: a coroutine's parameters are kept in its frame,
        // but captures would be gone with the lambda object once this function returns.
        auto keep = [](CodeFlightQueue &from, QString wanted,
                       std::optional<std::optional<CodeRoomMessage>> &into) -> QCoro::Task<> {
            // QCoro tasks start at once, so a wait that can be answered from the held messages has
            // filled its answer before the caller gets it back.
            auto next = from.next(std::move(wanted));
            into.emplace(co_await next);
        };
        waiting->task = keep(queue, QString::fromLatin1(type), waiting->out);
        return waiting;
    }
    // Gives -1 for no message, an index that no test pushes.
    static int indexOf(const std::optional<CodeRoomMessage> &message)
    {
        return message ? message->body["i"].get<int>() : -1;
    }
};

TEST_F(CodeFlightQueueTest, AMessageThatCameEarlyIsGivenFirstOfItsTypeInArrivalOrder)
{
    queue.push(message("noise", 1));
    queue.push(message("share", 2));
    queue.push(message("share", 3));
    auto first = wait("share");
    ASSERT_TRUE(first->out.has_value());
    EXPECT_EQ(indexOf(*first->out), 2);
    auto second = wait("share");
    EXPECT_EQ(indexOf(second->out.value()), 3);
    EXPECT_EQ(queue.heldCount(), 1);
}

TEST_F(CodeFlightQueueTest, EightUnclaimedMessagesAreHeldAndANinthIsDroppedButTheAwaitedTypeIsAlwaysTaken)
{
    // Indices 0 to 8 are pushed; 8 is the one that finds no room.
    for (int i = 0; i < 9; ++i)
        queue.push(message("noise", i));
    EXPECT_EQ(queue.heldCount(), CodeFlightQueue::maxHeld);

    auto offer = wait("offer");
    // The queue is still full of noise at this point, so the offer must go straight to its waiter
    // and not through the held messages.
    queue.push(message("offer", 42));
    ASSERT_TRUE(waitUntil([&] { return offer->out.has_value(); }));
    EXPECT_EQ(indexOf(*offer->out), 42);

    // The ninth noise is gone; the eighth is the last held.
    int last = -1;
    // Each finished wait takes one held message out, which is what ends this loop.
    while (queue.heldCount() > 0) {
        auto noise = wait("noise");
        last = indexOf(noise->out.value());
    }
    EXPECT_EQ(last, 7);
}

TEST_F(CodeFlightQueueTest, AWaitEndsWithNothingAfterSixSecondsOfVirtualTime)
{
    auto share = wait("share");
    queue.push(message("offer"));
    clock->advance(CodeFlightQueue::waitLimit - 1ms);
    // Runs the event loop for a moment in real time, so that a wait ending too early would show
    // before the check.
    spin(20ms);
    EXPECT_FALSE(share->out.has_value());
    clock->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return share->out.has_value(); }));
    EXPECT_FALSE(share->out->has_value());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // What came meanwhile is still held for its own wait.
    EXPECT_EQ(queue.heldCount(), 1);
}

TEST_F(CodeFlightQueueTest, TheRoomsEndGivesTheWaiterAndEveryLaterWaitNothingButHeldMessages)
{
    queue.push(message("noise", 5));
    auto share = wait("share");
    queue.finish();
    ASSERT_TRUE(waitUntil([&] { return share->out.has_value(); }));
    EXPECT_FALSE(share->out->has_value());
    // Ending the wait through the room must also take down its time limit, or a timer would be
    // left pending on the clock.
    EXPECT_EQ(clock->pendingTimerCount(), 0);

    auto later = wait("share");
    ASSERT_TRUE(later->out.has_value());
    EXPECT_FALSE(later->out->has_value());
    auto held = wait("noise");
    EXPECT_EQ(indexOf(held->out.value()), 5);
    // After the end a new message is dropped, while the noise pushed before it could still be
    // fetched.
    queue.push(message("share"));
    EXPECT_EQ(queue.heldCount(), 0);
}

} // namespace
} // namespace kestrovale
