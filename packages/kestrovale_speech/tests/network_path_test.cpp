// The network path: which interface addresses count, and the time limit of
// the question.

#include "kestrovale/speech/network_path.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <QCoreApplication>
#include <QPromise>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

InterfaceAddresses listing(const QStringList &addresses)
{
    return [addresses] {
        QList<QHostAddress> out;
        for (const QString &address : addresses)
            out.append(QHostAddress(address));
        return std::optional<QList<QHostAddress>>(out);
    };
}

TEST(NetworkPath, OnlyAnAddressBeyondLoopbackAndLinkLocalCounts)
{
    struct Row {
        QStringList addresses;
        bool path;
    };
    const QList<Row> rows = {
        {{}, false},
        {{QStringLiteral("127.0.0.1"), QStringLiteral("::1")}, false},
        {{QStringLiteral("169.254.10.3"), QStringLiteral("fe80::1")}, false},
        {{QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.20")}, true},
        {{QStringLiteral("fe80::1"), QStringLiteral("2001:db8::5")}, true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(hasNetworkPath(listing(row.addresses)), row.path) << row.addresses.join(u' ').toStdString();
}

TEST(NetworkPath, AnInterfaceListThatFailsCountsAsAPath)
{
    EXPECT_TRUE(hasNetworkPath([] { return std::optional<QList<QHostAddress>>(); }));
}

/// A check that answers when the test says so, and tells whether the asker
/// cancelled it.
struct PendingCheck {
    QPromise<bool> promise;

    PendingCheck() { promise.start(); }
    QFuture<bool> ask() { return promise.future(); }
    void reply(bool value)
    {
        promise.addResult(value);
        promise.finish();
    }
    bool cancelled() const { return promise.isCanceled(); }
};

struct NetworkPathLimit : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    PendingCheck check;

    /// The answer once the task has one; none while it waits (nothing is
    /// under way that could answer it but the test).
    static std::optional<std::optional<bool>> answerOf(QCoro::Task<std::optional<bool>> &task)
    {
        QCoreApplication::sendPostedEvents();
        if (!task.isReady())
            return std::nullopt;
        return QCoro::waitFor(task);
    }
    /// The answer, waited for.
    static std::optional<bool> awaitAnswer(QCoro::Task<std::optional<bool>> &task)
    {
        EXPECT_TRUE(testing::waitUntil([&] { return task.isReady(); }));
        return QCoro::waitFor(task);
    }
};

TEST_F(NetworkPathLimit, AnAnswerWithinTheLimitIsKept)
{
    auto asked = networkPathWithin([this] { return check.ask(); }, clock, 1s);
    clock->advance(900ms);
    EXPECT_EQ(answerOf(asked), std::nullopt) << "still waiting";
    check.reply(true);
    EXPECT_EQ(awaitAnswer(asked), std::optional<bool>(true));
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(NetworkPathLimit, NoAnswerWithinTheLimitIsNone)
{
    auto asked = networkPathWithin([this] { return check.ask(); }, clock, 1s);
    clock->advance(1s);
    EXPECT_EQ(answerOf(asked), std::optional<std::optional<bool>>(std::optional<bool>()))
        << "answered at the limit: no answer";
    EXPECT_TRUE(check.cancelled());
    check.reply(true); // a late answer goes nowhere
    QCoreApplication::sendPostedEvents();
}

TEST_F(NetworkPathLimit, ACheckThatFailsOrIsCancelledIsNoAnswer)
{
    auto failing = networkPathWithin(
        [] {
            return QtFuture::makeExceptionalFuture<bool>(std::make_exception_ptr(std::runtime_error("down")));
        },
        clock, 1s);
    EXPECT_EQ(awaitAnswer(failing), std::nullopt);
    auto dropped = networkPathWithin([] { return QPromise<bool>().future(); }, clock, 1s);
    EXPECT_EQ(awaitAnswer(dropped), std::nullopt);
    auto throwing = networkPathWithin([]() -> QFuture<bool> { throw std::runtime_error("no check"); }, clock,
                                      1s);
    EXPECT_EQ(awaitAnswer(throwing), std::nullopt);
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "all before the limit";
}

TEST_F(NetworkPathLimit, ACheckThatNeverAnswersIsLetGoOfAtTheLimit)
{
    const auto held = std::make_shared<int>(0); // what the check holds on to
    {
        auto asked = networkPathWithin([this, held] { return check.ask(); }, clock, 1s);
        clock->advance(1s);
        EXPECT_EQ(answerOf(asked), std::optional<std::optional<bool>>(std::optional<bool>()));
    }
    EXPECT_EQ(held.use_count(), 1) << "nothing of the check runs on past the limit";
    EXPECT_TRUE(check.cancelled());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

/// Awaits the bounded question and writes the answer into what it was given.
QCoro::Task<> askInto(QCoro::Task<std::optional<bool>> asked, std::shared_ptr<std::optional<bool>> into)
{
    const std::optional<bool> answer = co_await asked;
    *into = answer;
}

TEST(NetworkPath, AnAnswerAfterTheCallerAndItsObjectsAreGoneReachesNothing)
{
    PendingCheck check;
    {
        auto clock = std::make_shared<testing::VirtualClock>();
        auto into = std::make_shared<std::optional<bool>>(true);
        auto asked = networkPathWithin([&check] { return check.ask(); }, clock, 1s);
        auto caller = askInto(std::move(asked), into);
        clock->advance(1s);
        ASSERT_TRUE(testing::waitUntil([&] { return caller.isReady(); }));
        EXPECT_EQ(*into, std::nullopt) << "no answer at the limit";
    }
    check.reply(true); // the caller, its clock and its answer are gone
    QCoreApplication::sendPostedEvents();
}

TEST(NetworkPath, TheComputerCanBeAskedInTheBackground)
{
    const QFuture<bool> asked = backgroundNetworkPath();
    EXPECT_EQ(asked.result(), hasNetworkPath());
}

} // namespace
} // namespace kestrovale
