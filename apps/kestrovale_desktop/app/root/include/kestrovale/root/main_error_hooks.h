#pragma once

#include "kestrovale/engine/error_hooks.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class DesktopReviewPrompt;

/// The registered `DesktopReviewPrompt`, or null (also once the engine is gone).
using ReviewPromptLookup = std::function<std::shared_ptr<DesktopReviewPrompt>()>;

/// An uncaught error as the platform hook sees it.
struct PlatformError {
    QString description;
    QString stack;
};

/// A handler of uncaught errors: true when it handled the error, false to
/// let the default path report it.
using PlatformErrorHandler = std::function<bool(const PlatformError &error)>;

/// The toolkit hook of the main engine: unless the error is silent, a
/// registered `DesktopReviewPrompt` notes the crash; then the previous
/// handler, if any, gets the error.
ToolkitErrorHook::Handler mainToolkitErrorHandler(ReviewPromptLookup review,
                                                  ToolkitErrorHook::Handler previous);

/// The platform hook of the main engine: a registered `DesktopReviewPrompt`
/// notes the crash (silent or not); then the previous handler decides.
/// Without one the error counts as not handled (false).
PlatformErrorHandler mainPlatformErrorHandler(ReviewPromptLookup review, PlatformErrorHandler previous);

/// Installs both hooks, each keeping the handler installed at that moment:
/// the toolkit hook in `toolkit` (skipped when null; detached tasks report
/// there too), the platform hook as the process's terminate handler, which
/// hands the uncaught exception to it and then ends the program as the
/// previous terminate handler does.
void installMainErrorHooks(AppEngine &engine, ToolkitErrorHook *toolkit);

} // namespace kestrovale
