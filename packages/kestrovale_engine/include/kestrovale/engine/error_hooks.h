#pragma once

#include <QString>

#include <functional>

namespace kestrovale {

/// An error the toolkit caught: one that escaped an event handler while
/// the host dispatched an event, or escaped a detached task.
struct ToolkitError {
    /// What the error says ("std::runtime_error: ..." or "unknown exception").
    QString description;
    /// Where it was caught ("event dispatch", a detached task's name).
    QString context;
    /// Reported for the record only; crash bookkeeping leaves it alone.
    bool silent = false;
};

/// The process's one toolkit error slot, made by the host and handed to
/// the main engine in `EngineInit`. A handler that replaces another keeps
/// the one it replaced and calls it after its own step.
class ToolkitErrorHook
{
public:
    using Handler = std::function<void(const ToolkitError &error)>;

    /// Installs `handler` and answers the one it replaced (may be empty).
    Handler exchange(Handler handler);
    /// Hands the error to the installed handler; without one it is logged.
    void report(const ToolkitError &error) const;

private:
    Handler m_handler;
};

/// Describes the exception being handled (call inside a catch block).
QString describeCurrentException();

/// Errors escaping detached tasks of this copy of the engine kernel also go
/// to `hook` (null: only the log). Like `std::set_terminate`, this is a
/// slot of the whole library, set once by the main entry point.
void routeDetachedFailures(ToolkitErrorHook *hook);

} // namespace kestrovale
