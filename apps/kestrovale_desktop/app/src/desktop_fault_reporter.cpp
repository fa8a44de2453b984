#include "kestrovale/app/desktop_fault_reporter.h"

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

std::optional<EngineFaultError> engineFaultErrorOf(const ListeningError &error)
{
    if (const auto *start = std::get_if<SpeechModelStartFailure>(&error))
        return EngineFaultError{std::nullopt, std::nullopt, start->onDevice};
    const auto *failure = std::get_if<RecognitionFailure>(&error);
    if (!failure)
        return std::nullopt;
    return EngineFaultError{RecognitionFailure::canonical(failure->code()), failure->detail(), std::nullopt};
}

EngineFaultError engineFaultErrorOf(const SpeechPackFailure &failure)
{
    return EngineFaultError{std::nullopt, std::nullopt, failure.onDevice()};
}

} // namespace kestrovale
