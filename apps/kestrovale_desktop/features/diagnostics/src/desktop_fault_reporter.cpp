/*
 * Passes an engine fault on two ways: as a usage event, then as a crash report if it is a defect.
 * The two do not depend on each other, and a null receiver skips its own part.
 */
#include "kestrovale/diagnostics/desktop_fault_reporter.h"

#include "kestrovale/crash/stack_trace.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

ReportInHand reportInHandOf(const EngineFaultObservation &observation, QString stackTrace)
{
    return ReportInHand{.error = DesktopFaultError{observation},
                        .stackTrace = std::move(stackTrace),
                        .where = u"engine_"_s + tokenOf(observation.kind),
                        .tags = observation.reportTags(),
                        .fingerprint = observation.fingerprint()};
}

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
        // The stack is taken here, while the caller is still on it. Detaching the task lets
        // report() return without waiting for the filing.
        detach(m_filing->file(reportInHandOf(observation, currentStackTrace()), observation.isSeen()),
               u"[crash] engine fault filing"_s);
    } else if (observation.cause) {
        // Reached by a fault that is no defect but has a cause; without a cause nothing is noted.
        m_filing->noteNotADefect(tokenOf(observation.surface));
    }
}

} // namespace kestrovale
