#pragma once

#include <functional>

namespace kestrovale {

/// Stops one write of the video pipeline: the caller keeps it and cancels;
/// the run that holds it kills its own child (never one found by name) and
/// removes what that child wrote. Used on the event loop only.
class ToolRunCancel
{
public:
    /// Marks the run cancelled and stops it when it runs; a run handed this
    /// after the call stops as soon as it starts. A second call does nothing.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    /// What `cancel` stops: the runner sets it while its child runs and
    /// clears it after. Called at once when already cancelled.
    void setStop(std::function<void()> stop);
    void clearStop() { m_stop = {}; }

private:
    std::function<void()> m_stop;
    bool m_cancelled = false;
};

} // namespace kestrovale
