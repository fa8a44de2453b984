#pragma once

#include "kestrovale/core/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace kestrovale {

/// The local model could not do what it was asked: no model loaded, a load
/// or a completion that failed. `message` is the underlying error's text.
struct LlmFailed {
    QString message;
    friend bool operator==(const LlmFailed &, const LlmFailed &) = default;
};

/// A completion ended because it was cancelled.
struct LlmCancelled {
    friend bool operator==(const LlmCancelled &, const LlmCancelled &) = default;
};

/// How a completion can end without a result.
using LlmError = std::variant<LlmFailed, LlmCancelled>;

/// "LlmFailed: " and the message, or "LlmCancelled".
QString toString(const LlmError &error);

/// The whole generated text, and whether generation stopped at the token
/// limit (the finish reason "length").
struct LlmCompletion {
    QString text;
    bool truncated = false;
    friend bool operator==(const LlmCompletion &, const LlmCompletion &) = default;
};

using LlmResult = Result<LlmCompletion, LlmError>;

/// Hears the whole text generated so far, each time a piece arrives.
using LlmProgress = std::function<void(const QString &textSoFar)>;

/// One loaded language model that runs one streamed completion at a time.
/// Every call is made on the event loop's thread; the work may run
/// elsewhere, and its answers come back on this thread.
class LlmBackend
{
public:
    virtual ~LlmBackend() = default;

    /// Makes the model at `path` the loaded one. Loading the path already
    /// loaded costs nothing; a load of the path loading is that load, and
    /// one of another path starts once that load has ended.
    virtual QCoro::Task<std::optional<LlmFailed>> load(QString path) = 0;
    /// One completion of `prompt`, taken as the whole of one user message,
    /// of at most `maxTokens` new tokens. `onText` sees the text grow; it is
    /// not called once `cancel` was.
    virtual QCoro::Task<LlmResult> complete(QString prompt, int maxTokens, LlmProgress onText) = 0;
    /// Stops the running completion, which then answers `LlmCancelled`.
    virtual void cancel() = 0;
    /// Cancels and lets go of the loaded model.
    virtual void unload() = 0;
    /// A model is loaded.
    virtual bool loaded() const = 0;
};

} // namespace kestrovale
