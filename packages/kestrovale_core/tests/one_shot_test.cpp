// The one-shot awaitable under both resume rules: when a waiter resumes,
// what a second completion does, and what a destroyed context stops.

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// A coroutine the test owns: it starts at once and frees itself when it
/// ends; one still waiting when the test lets go of it is destroyed then,
/// so that no frame outlives its test.
class Probe
{
public:
    struct promise_type {
        std::shared_ptr<bool> ended = std::make_shared<bool>(false);

        ~promise_type() { *ended = true; }
        Probe get_return_object()
        {
            return Probe(std::coroutine_handle<promise_type>::from_promise(*this), ended);
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Probe(Probe &&other) noexcept = default;
    ~Probe()
    {
        if (m_ended && !*m_ended)
            m_handle.destroy();
    }

    bool ended() const { return *m_ended; }

private:
    Probe(std::coroutine_handle<promise_type> handle, std::shared_ptr<bool> ended)
        : m_handle(handle), m_ended(std::move(ended))
    {
    }

    std::coroutine_handle<promise_type> m_handle;
    std::shared_ptr<bool> m_ended;
};

/// Awaits the shot and writes down what it got under its name.
template <typename Shot>
Probe await(std::shared_ptr<Shot> shot, QString name, QStringList &log)
{
    auto waiting = shot->wait();
    const int value = co_await waiting;
    log.append(name + u'=' + QString::number(value));
}

/// Lets queued resumptions run: every event posted so far is delivered.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

template <typename Shot>
struct Made;
template <>
struct Made<InlineOneShot<int>> {
    static std::shared_ptr<InlineOneShot<int>> shot(QObject *) { return InlineOneShot<int>::make(); }
};
template <>
struct Made<QueuedOneShot<int>> {
    static std::shared_ptr<QueuedOneShot<int>> shot(QObject *context)
    {
        return QueuedOneShot<int>::make(context);
    }
};

template <typename Shot>
class EitherRule : public ::testing::Test
{
protected:
    QObject context;
    std::shared_ptr<Shot> shot = Made<Shot>::shot(&context);
    QStringList log;
};

using BothRules = ::testing::Types<InlineOneShot<int>, QueuedOneShot<int>>;
TYPED_TEST_SUITE(EitherRule, BothRules);

TYPED_TEST(EitherRule, EveryWaiterGetsTheFirstValueInTheOrderTheyCameAndASecondCompletionIsDropped)
{
    Probe first = await(this->shot, u"first"_s, this->log);
    Probe second = await(this->shot, u"second"_s, this->log);
    Probe third = await(this->shot, u"third"_s, this->log);
    EXPECT_TRUE(this->log.isEmpty());

    this->shot->complete(7);
    this->shot->complete(8);
    deliverPosted();
    EXPECT_EQ(this->log, (QStringList{u"first=7"_s, u"second=7"_s, u"third=7"_s}));
    EXPECT_TRUE(first.ended() && second.ended() && third.ended());
    EXPECT_TRUE(this->shot->isCompleted());
}

TYPED_TEST(EitherRule, AWaiterThatComesAfterTheCompletionGoesStraightOn)
{
    this->shot->complete(3);
    this->shot->complete(4);
    Probe late = await(this->shot, u"late"_s, this->log);
    EXPECT_TRUE(late.ended()) << "no event loop needed";
    EXPECT_EQ(this->log, QStringList{u"late=3"_s});
}

TEST(InlineOneShot, AWaiterResumesInsideTheCompletingCall)
{
    const auto shot = InlineOneShot<int>::make();
    QStringList log;
    Probe waiter = await(shot, u"waiter"_s, log);
    log.append(u"completing"_s);
    shot->complete(1);
    log.append(u"completed"_s);
    EXPECT_EQ(log, (QStringList{u"completing"_s, u"waiter=1"_s, u"completed"_s}));
}

TEST(InlineOneShot, WaitersThatHoldTheLastReferenceMayEndInsideTheCompletion)
{
    auto shot = InlineOneShot<int>::make();
    InlineOneShot<int> *completer = shot.get();
    QStringList log;
    Probe first = await(shot, u"first"_s, log);
    Probe second = await(shot, u"second"_s, log);
    shot.reset(); // only the waiters hold it now; the second to end frees it
    completer->complete(5);
    EXPECT_EQ(log, (QStringList{u"first=5"_s, u"second=5"_s}));
}

TEST(QueuedOneShot, AWaiterResumesFromTheEventLoopAfterTheCompletingCall)
{
    QObject context;
    const auto shot = QueuedOneShot<int>::make(&context);
    QStringList log;
    Probe waiter = await(shot, u"waiter"_s, log);
    shot->complete(2);
    log.append(u"completed"_s);
    EXPECT_FALSE(waiter.ended());
    deliverPosted();
    EXPECT_EQ(log, (QStringList{u"completed"_s, u"waiter=2"_s}));
}

TEST(QueuedOneShot, AContextDestroyedBeforeTheResumptionResumesNobody)
{
    struct Case {
        const char *name;
        bool completeFirst;
    };
    for (const Case &row :
         {Case{"completed, then the context goes", true}, Case{"the context goes, then completed", false}}) {
        SCOPED_TRACE(row.name);
        auto context = std::make_unique<QObject>();
        const auto shot = QueuedOneShot<int>::make(context.get());
        // What the waiter would write into goes with the context.
        auto owned = std::make_unique<QStringList>();
        Probe waiter = await(shot, u"waiter"_s, *owned);
        if (row.completeFirst)
            shot->complete(9);
        context.reset();
        owned.reset();
        if (!row.completeFirst)
            shot->complete(9);
        deliverPosted();
        EXPECT_FALSE(waiter.ended());
    }
}

} // namespace
} // namespace kestrovale
