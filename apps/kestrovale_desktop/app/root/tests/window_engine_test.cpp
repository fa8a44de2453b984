#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/root/window_engine.h"
#include "kestrovale/display_windows/desktop_window_app.h"
#include "root_test_engine.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class WindowEngineTest : public TestFixture
{
protected:
    WindowEngineTest() { t.host.accept(u"kestrovale/windowhost"_s, u"close"_s); }

    RootTestEngine t{{u"prompter:s1:1/w1"_s, u"detached"_s, u"locale=de"_s, u"dark=1"_s}};
};

TEST_F(WindowEngineTest, TheRootFillsTheViewAtOnce)
{
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        const auto running = runWindowEngine(*t.engine);
        co_await running;
        done = true;
    };
    auto task = run();
    EXPECT_TRUE(done);
    auto *root = t.window->findChild<DesktopWindowApp *>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->bootstrap().id, u"prompter:s1:1/w1"_s);
    EXPECT_EQ(root->bootstrap().kind, u"detached"_s);
}

TEST_F(WindowEngineTest, AViewThatComesLateIsFilledAsSoonAsItExists)
{
    QWidget *view = nullptr;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        const auto running = runWindowEngine(*t.engine, {.view = [&view] { return view; }});
        co_await running;
        done = true;
    };
    auto task = run();
    t.clock->advance(120ms);
    EXPECT_FALSE(done);
    view = t.window.get();
    t.clock->advance(50ms);
    EXPECT_TRUE(done);
    EXPECT_NE(t.window->findChild<DesktopWindowApp *>(), nullptr);
    EXPECT_TRUE(t.host.calls(u"kestrovale/windowhost"_s).isEmpty());
}

TEST_F(WindowEngineTest, AViewThatNeverComesIsGivenUpAfterFiveSecondsAndTheWindowClosed)
{
    WarningLog log;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        const auto running = runWindowEngine(*t.engine, {.view = [] { return nullptr; }});
        co_await running;
        done = true;
    };
    auto task = run();
    t.clock->advance(4950ms);
    EXPECT_FALSE(done);
    EXPECT_TRUE(t.host.calls(u"kestrovale/windowhost"_s).isEmpty());
    t.clock->advance(50ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const auto calls = t.host.calls(u"kestrovale/windowhost"_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().method, u"close"_s);
    EXPECT_TRUE(log.contains(u"[window] prompter:s1:1/w1: no view after 5000 ms"_s));
    EXPECT_EQ(t.window->findChild<DesktopWindowApp *>(), nullptr);
}

} // namespace
