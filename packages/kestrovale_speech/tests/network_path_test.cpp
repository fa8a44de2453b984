// The network path: which interface addresses count, and the time limit of
// the question.

#include "kestrovale/speech/network_path.h"

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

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

/// A check that answers when the test says so.
struct PendingCheck {
    testing::TestGate gate;
    bool answer = false;

    void reply(bool value)
    {
        answer = value;
        gate.open();
    }
};

QCoro::Task<bool> asking(PendingCheck &check)
{
    co_await check.gate.wait();
    co_return check.answer;
}

struct NetworkPathLimit : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    PendingCheck check;

    std::optional<std::optional<bool>> answerOf(QCoro::Task<std::optional<bool>> &task)
    {
        QCoreApplication::processEvents();
        if (!task.isReady())
            return std::nullopt;
        return QCoro::waitFor(task);
    }
};

TEST_F(NetworkPathLimit, AnAnswerWithinTheLimitIsKept)
{
    auto asked = networkPathWithin([this] { return asking(check); }, clock, 1s);
    clock->advance(900ms);
    EXPECT_EQ(answerOf(asked), std::nullopt) << "still waiting";
    check.reply(true);
    EXPECT_EQ(answerOf(asked), std::optional<bool>(true));
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(NetworkPathLimit, NoAnswerWithinTheLimitIsNone)
{
    auto asked = networkPathWithin([this] { return asking(check); }, clock, 1s);
    clock->advance(1s);
    EXPECT_EQ(answerOf(asked), std::optional<std::optional<bool>>(std::optional<bool>()))
        << "answered: no answer";
    check.reply(true); // a late answer goes nowhere
    QCoreApplication::processEvents();
}

TEST(NetworkPath, TheComputerCanBeAskedInTheBackground)
{
    auto asked = backgroundNetworkPath();
    EXPECT_EQ(QCoro::waitFor(asked), hasNetworkPath());
}

} // namespace
} // namespace kestrovale
