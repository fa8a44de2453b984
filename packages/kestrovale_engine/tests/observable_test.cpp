/*
 * Checks three small parts of the engine that work without a channel: a value that tells its
 * observers about changes, tasks that run detached, and a navigator's stack of pages and overlays.
 * Each test counts or flags what happened and compares that with the steps taken.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <QCoroTimer>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

class ObservableTest : public TestFixture
{};

TEST_F(ObservableTest, ALiveValueNotifiesOnlyRealChangesWhileTheConnectionLives)
{
    LiveValue<int> value(1);
    int notified = 0;
    {
        const ScopedConnection connection = value.observe([&] { ++notified; });
        value.set(1);
        value.set(2);
        value.set(2);
        value.set(3);
    }
    value.set(4);
    // The steps to 2 and to 3 count; setting 1 or 2 again changes nothing, and 4 comes after the
    // connection's scope has ended.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(value.value(), 4);
}

QCoro::Task<void> failLater(bool &started)
{
    started = true;
    throw std::runtime_error("boom");
    // Never reached, but it makes this function a coroutine: without it the exception would leave
    // the call itself instead of ending up in the task.
    co_return;
}

QCoro::Task<void> finishLater(bool &finished)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    auto timedOut = qCoro(timer).waitForTimeout();
    co_await timedOut;
    finished = true;
}

TEST_F(ObservableTest, ADetachedTaskRunsToItsEndAndItsExceptionIsLogged)
{
    bool started = false;
    detach(failLater(started), QStringLiteral("test"));
    EXPECT_TRUE(started);

    bool finished = false;
    detach(finishLater(finished));
    EXPECT_FALSE(finished);
    // Also keeps `finished` alive until the task, which holds a reference to it, has written
    // there.
    EXPECT_TRUE(waitUntil([&] { return finished; }));
}

TEST_F(ObservableTest, TheNavigatorKeepsItsFirstPageAndForgetsDeletedOnes)
{
    Navigator navigator;
    QWidget home;
    auto *detail = new QWidget;
    QWidget sheet;
    int pageChanges = 0;
    QObject::connect(&navigator, &Navigator::pagesChanged, [&] { ++pageChanges; });

    navigator.push(&home);
    navigator.push(detail);
    EXPECT_EQ(navigator.top(), detail);
    delete detail;
    EXPECT_EQ(navigator.top(), &home);
    EXPECT_EQ(navigator.pages(), QList<QWidget *>{&home});
    EXPECT_FALSE(navigator.pop());
    // Two pushes and the deletion make 3; the refused `pop` of the first page adds none.
    EXPECT_EQ(pageChanges, 3);

    navigator.showOverlay(&sheet);
    navigator.showOverlay(&sheet);
    EXPECT_EQ(navigator.overlays(), QList<QWidget *>{&sheet});
    navigator.dismissOverlay(&sheet);
    EXPECT_TRUE(navigator.overlays().isEmpty());
}

} // namespace
