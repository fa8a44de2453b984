#include "kestrovale/engine/step_chain.h"

#include "kestrovale/core/one_shot.h"

#include <QCoroTask>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// A step that notes its start, waits until released, then notes its end.
struct HeldStep {
    QString name;
    QStringList *log;
    std::shared_ptr<InlineOneShot<bool>> release = InlineOneShot<bool>::make();

    StepChain::Step step() const
    {
        return [name = name, log = log, release = release]() -> QCoro::Task<void> {
            log->append(name + u" starts"_s);
            auto waiting = release->wait();
            co_await waiting;
            log->append(name + u" ends"_s);
        };
    }
};

TEST(StepChain, RunsEachStepOnlyOnceTheOneBeforeItHasEnded)
{
    QStringList log;
    StepChain chain(u"test steps"_s);
    const HeldStep first{u"first"_s, &log};
    const HeldStep second{u"second"_s, &log};
    chain.append(first.step());
    chain.append(second.step());
    EXPECT_EQ(log, QStringList{u"first starts"_s});
    second.release->complete(true);
    EXPECT_EQ(log, QStringList{u"first starts"_s}) << "the second waits for the first";
    first.release->complete(true);
    EXPECT_EQ(log, (QStringList{u"first starts"_s, u"first ends"_s, u"second starts"_s, u"second ends"_s}));
}

TEST(StepChain, AFailingStepLeavesTheNextToRun)
{
    QStringList log;
    StepChain chain(u"test steps"_s);
    chain.append([]() -> QCoro::Task<void> {
        throw std::runtime_error("broken");
        co_return;
    });
    chain.append([&log]() -> QCoro::Task<void> {
        log.append(u"next"_s);
        co_return;
    });
    QCoro::waitFor(chain.settled());
    EXPECT_EQ(log, QStringList{u"next"_s});
}

TEST(StepChain, SettledEndsAfterTheStepsAppendedBeforeIt)
{
    QStringList log;
    StepChain chain(u"test steps"_s);
    const HeldStep held{u"held"_s, &log};
    chain.append(held.step());
    bool settled = false;
    auto waiting = [](StepChain &steps, bool *into) -> QCoro::Task<void> {
        const auto settling = steps.settled();
        co_await settling;
        *into = true;
    }(chain, &settled);
    EXPECT_FALSE(settled);
    held.release->complete(true);
    EXPECT_TRUE(settled);
    EXPECT_EQ(log, (QStringList{u"held starts"_s, u"held ends"_s}));
}

TEST(StepChain, AStepUnderWayOutlivesItsChainAndTheStepsQueuedBehindIt)
{
    QStringList log;
    const HeldStep held{u"held"_s, &log};
    const HeldStep queued{u"queued"_s, &log};
    queued.release->complete(true);
    {
        StepChain chain(u"test steps"_s);
        chain.append(held.step());
        chain.append(queued.step());
    }
    held.release->complete(true);
    EXPECT_EQ(log, (QStringList{u"held starts"_s, u"held ends"_s, u"queued starts"_s, u"queued ends"_s}));
}

} // namespace
} // namespace kestrovale
