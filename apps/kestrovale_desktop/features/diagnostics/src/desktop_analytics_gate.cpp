#include "kestrovale/diagnostics/desktop_analytics_gate.h"

namespace kestrovale {

DesktopAnalyticsGate::DesktopAnalyticsGate(std::shared_ptr<Analytics> next) : m_next(std::move(next)) {}

void DesktopAnalyticsGate::track(const AnalyticsEvent &event)
{
    if (!m_next)
        return;
    if (event.name == u"model_download" || event.name == u"engine_fault")
        m_next->track(event.onComputer());
    else
        m_next->track(event);
}

} // namespace kestrovale
