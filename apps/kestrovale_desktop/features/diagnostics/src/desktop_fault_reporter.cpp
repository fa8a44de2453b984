#include "kestrovale/diagnostics/desktop_fault_reporter.h"

namespace kestrovale {

DesktopFaultReporter::DesktopFaultReporter(std::shared_ptr<Analytics> analytics,
                                           std::shared_ptr<EngineFaultFiling> filing)
    : m_analytics(std::move(analytics)), m_filing(std::move(filing))
{
}

void DesktopFaultReporter::report(const EngineFaultObservation &observation) const
{
    if (m_analytics)
        m_analytics->track(observation.toEvent());
    if (!m_filing)
        return;
    if (observation.isDefect()) {
        m_filing->file(FiledEngineFault{QStringLiteral("engine_") + tokenOf(observation.kind),
                                        observation.reportTags(), observation.fingerprint(),
                                        observation.isSeen()});
    } else if (observation.cause) {
        m_filing->noteNotADefect(tokenOf(observation.surface));
    }
}

} // namespace kestrovale
