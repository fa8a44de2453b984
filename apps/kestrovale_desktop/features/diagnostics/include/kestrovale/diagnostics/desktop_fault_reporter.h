#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/crash/report_in_hand.h"
#include "kestrovale/speech/engine_fault_diagnostics.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace kestrovale {

/// The crash report of a fault as it is filed: the fault itself as the
/// error, the stack where it was filed, the place "engine_" and the fault's
/// kind, its report tags and fingerprint.
ReportInHand reportInHandOf(const EngineFaultObservation &observation, QString stackTrace);

/// Counts every engine fault as a usage event and files the defects of the
/// app (not the user's circumstances) as crash reports, which the filing
/// (the main engine's `AskAtFailure`) sends, offers or drops.
class DesktopFaultReporter
{
public:
    static constexpr QStringView serviceKey = u"DesktopFaultReporter";

    /// `analytics` is the analytics gate; either may be null.
    DesktopFaultReporter(std::shared_ptr<Analytics> analytics, std::shared_ptr<EngineFaultFiling> filing);

    /// Never fails towards the caller; the filing goes on without it.
    void report(const EngineFaultObservation &observation) const;

private:
    std::shared_ptr<Analytics> m_analytics;
    std::shared_ptr<EngineFaultFiling> m_filing;
};

} // namespace kestrovale
