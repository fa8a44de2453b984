#include "kestrovale/connectivity/identity_settle.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QStringList>

#include <map>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class IdentitySettleTest : public TestFixture
{};

// Runs the event loop until the task ends; its result need not have a default.
template <typename T>
T resultOf(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    auto waiting = keep(std::move(task), result);
    QCoro::waitFor(waiting);
    return std::move(*result);
}

// Preferences in memory that log every change in the order made.
class MemoryPreferences final : public IdentityPreferences
{
public:
    bool owed = false;
    std::optional<QString> pending;
    QStringList &log;

    explicit MemoryPreferences(QStringList &steps) : log(steps) {}

    bool copyOwed() const override { return owed; }
    std::optional<QString> copyPending() const override { return pending; }
    QCoro::Task<Result<void, QString>> setCopyPending(QString oldId) override
    {
        log.append(u"pending=" + oldId);
        pending = oldId;
        co_return {};
    }
    QCoro::Task<Result<void, QString>> remove(QString key) override
    {
        log.append(u"remove " + key);
        if (key == copyOwedKey)
            owed = false;
        if (key == copyPendingKey)
            pending.reset();
        co_return {};
    }
};

struct SettleRun {
    QStringList log;
    MemoryPreferences preferences{log};
    std::optional<QString> storedId = u"old-device"_s;
    bool resetFails = false;

    Result<IdentityOutcome, QString> settle()
    {
        IdentitySettleSteps steps{
            .storedDeviceId = [this] { return storedId; },
            .reset = [this](std::optional<QString> oldId) -> QCoro::Task<Result<void, QString>> {
                log.append(u"reset " + oldId.value_or(u"(none)"_s));
                if (resetFails)
                    co_return u"disk full"_s;
                co_return {};
            },
            .checkPresenceKey = [this]() -> QCoro::Task<Result<void, QString>> {
                log.append(u"presence key"_s);
                co_return {};
            },
        };
        return resultOf(settleIdentity(preferences, std::move(steps)));
    }
};

TEST_F(IdentitySettleTest, NothingOwedOnlyChecksThePresenceKey)
{
    SettleRun run;
    const auto outcome = run.settle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, IdentityOutcome{});
    EXPECT_EQ(run.log, QStringList{u"presence key"_s});
}

TEST_F(IdentitySettleTest, AnOwedResetIsMarkedRunAndUnmarked)
{
    SettleRun run;
    run.preferences.owed = true;
    const auto outcome = run.settle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (IdentityOutcome{IdentityEvent::requested, u"old-device"_s}));
    EXPECT_EQ(run.log,
              (QStringList{u"pending=old-device"_s, u"reset old-device"_s, u"remove desk.identity.copyOwed"_s,
                           u"remove desk.identity.copyPending"_s, u"presence key"_s}));
    EXPECT_FALSE(run.preferences.owed);
    EXPECT_EQ(run.preferences.pending, std::nullopt);
}

TEST_F(IdentitySettleTest, AResetUnderWayIsResumedBeforeAnOwedOne)
{
    struct Row {
        QString pending;
        std::optional<QString> oldId;
    };
    for (const Row &row : {Row{u"earlier-id"_s, u"earlier-id"_s}, Row{u""_s, std::nullopt}}) {
        SettleRun run;
        run.preferences.owed = true;
        run.preferences.pending = row.pending;
        const auto outcome = run.settle();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, (IdentityOutcome{IdentityEvent::resumed, row.oldId}));
        EXPECT_EQ(run.log.value(1), u"reset " + row.oldId.value_or(u"(none)"_s));
        EXPECT_FALSE(run.preferences.owed);
    }
}

TEST_F(IdentitySettleTest, AFailedResetStaysMarkedForTheNextStart)
{
    SettleRun run;
    run.preferences.owed = true;
    run.storedId.reset();
    run.resetFails = true;
    const auto outcome = run.settle();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), u"disk full"_s);
    EXPECT_EQ(run.preferences.pending, u""_s);
    EXPECT_TRUE(run.preferences.owed);

    run.resetFails = false;
    const auto next = run.settle();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (IdentityOutcome{IdentityEvent::resumed, std::nullopt}));
}

} // namespace
