#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/text_task.h"
#include "kestrovale/engine/observable.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// Runs one text task at a time for a screen (the passage tool, the draft
/// writer) through the router: the engine of the chosen door, the consent
/// question before text leaves the computer, the text written so far, one
/// switch to this computer when the cloud cannot serve, and the finished
/// text or the failure, kept until taken or dismissed. Notifies on every
/// change it lists below, never after `dispose`.
///
/// Every run, `cancel` and `dispose` moves a run number on; a partial
/// text, result or failure of an older number is dropped, and a consent
/// question still open when another run starts or the runner is disposed
/// ends that start silently.
class TextToolRunner final : public Observable
{
    Q_OBJECT

public:
    /// `askConsent` is handed to the router's consent check unchanged.
    TextToolRunner(std::shared_ptr<AiRouter> router, AiAsk askConsent);
    /// Disposes.
    ~TextToolRunner() override;
    TextToolRunner(const TextToolRunner &) = delete;
    TextToolRunner &operator=(const TextToolRunner &) = delete;

    /// A run is under way.
    bool running() const;
    /// Where the current or last run went: set at the start and on the
    /// switch to this computer, kept after the run; none before the first.
    std::optional<AiDoor> door() const;
    /// What the engine has written so far; empty when no run is under way.
    QString writing() const;
    /// The finished text of the last run, until taken or dismissed.
    std::optional<QString> result() const;
    /// Why the last run gave no text. A cancelled run leaves none.
    std::optional<AiFailure> failure() const;

    /// Runs the task behind `way.door`; `way.orDevice` lets this computer
    /// take over when the cloud cannot serve. Completes when the run is
    /// over; the outcome is read from `result` and `failure`. Does nothing
    /// while a run is under way, or when the door has no engine. A refused
    /// or dismissed consent question clears the outcome and starts nothing.
    QCoro::Task<void> run(TextTask task, AiWay way);
    /// The result, cleared (notifying), or none.
    std::optional<QString> take();
    /// Stops the current run, keeping `result`, `failure` and `door`.
    void cancel();
    /// Clears `result` and `failure`; notifies only when one was set.
    void dismiss();
    /// Final: cancels the engine in use, drops every later answer and
    /// notifies nobody again.
    void dispose();

    struct State;

private:
    std::shared_ptr<AiRouter> m_router;
    AiAsk m_askConsent;
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
