#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/text_task.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

/// Receives the text an engine has written so far.
using TextPartial = std::function<void(const QString &textSoFar)>;

/// An engine that writes, rewrites and corrects text: on this computer or
/// in the cloud. Engines are long-lived objects shared by every feature,
/// reached only through the router, which decides by `isCloud` and
/// `available` alone.
class TextEngine
{
public:
    virtual ~TextEngine() = default;

    /// "device:" or "cloud:" and a model or service word (`AiEngines`).
    virtual QString id() const = 0;
    /// The engine sends the text off this computer: the router asks consent
    /// first, and may fall back to this computer when the cloud cannot serve.
    virtual bool isCloud() const = 0;
    /// The engine can take a task now.
    virtual bool available() const = 0;

    /// The finished text, never empty, or the failure. `onPartial` hears the
    /// text so far as often as there is more; an engine that answers all at
    /// once never calls it. A cancelled task fails with `AiCancelled`.
    virtual QCoro::Task<AiResult<QString>> run(TextTask task, TextPartial onPartial) = 0;
    /// Stops this engine's running task, if any; nothing otherwise.
    virtual void cancel() = 0;
};

} // namespace kestrovale
