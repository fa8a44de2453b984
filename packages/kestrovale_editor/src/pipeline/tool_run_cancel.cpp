/*
 * Joins a cancel request to a stop callback in either order, running a callback at once when
 * cancelling came first.
 */
#include "kestrovale/editor/tool_run_cancel.h"

namespace kestrovale {

void ToolRunCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_stop)
        m_stop();
}

void ToolRunCancel::setStop(std::function<void()> stop)
{
    m_stop = std::move(stop);
    if (m_cancelled && m_stop)
        m_stop();
}

} // namespace kestrovale
