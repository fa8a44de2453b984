/*
 * Checks that errors reaching the main engine's hooks leave a crash mark in the preferences and
 * still go on to whichever handler was there before. The first tests call the handlers directly
 * with a lookup for the review prompt; the last installs them on a ToolkitErrorHook and also sends
 * a failing detached task through it.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/root/main_error_hooks.h"
#include "root_test_engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class MainErrorHooksTest : public TestFixture
{
protected:
    MainErrorHooksTest()
    {
        review = std::make_shared<DesktopReviewPrompt>(DesktopSalesChannel::direct, t.engine->preferences());
        // Registered as a service too, since installMainErrorHooks gets only the engine and the
        // hook, not a lookup.
        t.engine->services().add(review);
    }
    // The route for detached failures belongs to no object, so it would outlive the test and lead
    // to an engine and a hook that are gone.
    ~MainErrorHooksTest() override { routeDetachedFailures(nullptr); }

    bool crashNoted() const
    {
        // The mark counts whether it is stored as a number or as text.
        return t.engine->preferences().getInt(DesktopReviewPrompt::lastCrashAtKey.toString()).has_value()
            || t.engine->preferences().getText(DesktopReviewPrompt::lastCrashAtKey.toString()).has_value();
    }
    ReviewPromptLookup lookup()
    {
        return [this] { return review; };
    }

    RootTestEngine t;
    std::shared_ptr<DesktopReviewPrompt> review;
};

TEST_F(MainErrorHooksTest, ToolkitErrorsNoteTheCrashUnlessSilentAndAlwaysReachThePreviousHandler)
{
    struct Case {
        bool silent;
        bool noted;
    };
    for (const Case &c : {Case{.silent = true, .noted = false}, Case{.silent = false, .noted = true}}) {
        // Clears the mark, so that each case sees only what its own error wrote.
        resultOf(t.engine->preferences().remove(DesktopReviewPrompt::lastCrashAtKey.toString()));
        QStringList previous;
        const auto handler = mainToolkitErrorHandler(lookup(), [&previous](const ToolkitError &error) {
            previous.append(error.description);
        });
        handler({.description = u"boom"_s, .context = u"event dispatch"_s, .silent = c.silent});
        EXPECT_EQ(crashNoted(), c.noted) << "silent " << c.silent;
        EXPECT_EQ(previous, QStringList{u"boom"_s}) << "silent " << c.silent;
    }
}

TEST_F(MainErrorHooksTest, APlatformErrorWithoutAPreviousHandlerIsNotHandled)
{
    // With no handler before it the answer is false, yet the crash is still noted. With one, its
    // answer is passed on unchanged, true or false.
    const auto alone = mainPlatformErrorHandler(lookup(), {});
    EXPECT_FALSE(alone({.description = u"boom"_s}));
    EXPECT_TRUE(crashNoted());
    for (const bool answer : {true, false}) {
        const auto chained = mainPlatformErrorHandler(lookup(),
                                                      [answer](const PlatformError &) { return answer; });
        EXPECT_EQ(chained({.description = u"boom"_s}), answer);
    }
}

TEST_F(MainErrorHooksTest, WithoutAReviewPromptErrorsOnlyReachThePreviousHandlers)
{
    int reached = 0;
    // The fixture's prompt is still among the services, but the handler goes by its lookup alone,
    // so a null there means no mark.
    const auto toolkit = mainToolkitErrorHandler([] { return nullptr; },
                                                 [&reached](const ToolkitError &) { ++reached; });
    toolkit({.description = u"boom"_s});
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(crashNoted());
}

QCoro::Task<void> failingTask()
{
    throw std::runtime_error("lost in the background");
    co_return;
}

TEST_F(MainErrorHooksTest, InstalledHooksKeepTheHandlerBeforeAndCatchErrorsOfDetachedTasks)
{
    ToolkitErrorHook hook;
    QStringList before;
    // Must come before the installation, which takes the handler it finds here as the previous
    // one.
    hook.exchange([&before](const ToolkitError &error) {
        before.append(error.context + u": "_s + error.description);
    });
    installMainErrorHooks(*t.engine, &hook);

    hook.report({.description = u"thrown in a handler"_s, .context = u"event dispatch"_s});
    EXPECT_TRUE(crashNoted());
    // The task fails without ever suspending, so its error arrives before detach returns and no
    // event loop is needed. The name given here becomes the error's context, hence "sync: lost in
    // the background".
    detach(failingTask(), u"sync"_s);
    EXPECT_EQ(before,
              (QStringList{u"event dispatch: thrown in a handler"_s, u"sync: lost in the background"_s}));
}

} // namespace
