#include "kestrovale/root/main_error_hooks.h"

#include "kestrovale/core/while_alive.h"
#include "kestrovale/crash/native_crash_capture.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/review/desktop_review_prompt.h"

#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

void noteCrashIfRegistered(const ReviewPromptLookup &review)
{
    if (const auto prompt = review ? review() : nullptr)
        prompt->noteCrash();
}

// The terminate handler is one slot of the process; these are what it
// reaches, set once when the hooks are installed.
PlatformErrorHandler installedPlatformHandler;
std::terminate_handler terminateBefore = nullptr;

[[noreturn]] void onTerminate()
{
    // The native crash note of the abort below names the type, never the
    // message, which may quote the user's text.
    noteUncaughtExceptionType();
    PlatformError error{.description = u"terminate called without an active exception"_s};
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            error.description = describeCurrentException();
        }
    }
    bool handled = false;
    if (installedPlatformHandler)
        handled = installedPlatformHandler(error);
    (void)handled;
    // Handled or not, the process cannot go on: the previous handler (the
    // runtime's, which prints the exception) ends it.
    if (terminateBefore)
        terminateBefore();
    std::abort();
}

} // namespace

ToolkitErrorHook::Handler mainToolkitErrorHandler(ReviewPromptLookup review,
                                                  ToolkitErrorHook::Handler previous)
{
    return [review = std::move(review), previous = std::move(previous)](const ToolkitError &error) {
        if (!error.silent)
            noteCrashIfRegistered(review);
        if (previous)
            previous(error);
    };
}

PlatformErrorHandler mainPlatformErrorHandler(ReviewPromptLookup review, PlatformErrorHandler previous)
{
    return [review = std::move(review), previous = std::move(previous)](const PlatformError &error) {
        noteCrashIfRegistered(review);
        return previous ? previous(error) : false;
    };
}

void installMainErrorHooks(AppEngine &engine, ToolkitErrorHook *toolkit)
{
    const ReviewPromptLookup review = whileAlive(&engine, nullptr, [](const AppEngine &alive) {
        return alive.services().find<DesktopReviewPrompt>();
    });
    if (toolkit) {
        toolkit->exchange(mainToolkitErrorHandler(review, toolkit->exchange({})));
        routeDetachedFailures(toolkit);
    }
    installedPlatformHandler = mainPlatformErrorHandler(review, std::move(installedPlatformHandler));
    const std::terminate_handler before = std::set_terminate(&onTerminate);
    if (before != &onTerminate)
        terminateBefore = before;
}

} // namespace kestrovale
