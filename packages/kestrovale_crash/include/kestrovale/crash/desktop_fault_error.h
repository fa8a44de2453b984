#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"

#include <QString>

namespace kestrovale {

/// The error of an engine-fault report: the fault as observed.
struct DesktopFaultError {
    EngineFaultObservation observation;

    /// "Recogniser stalled (microphone_busy, error_audio) — engine t-one,
    /// language de, 12s into the run"; the brackets only with a cause, the
    /// code only with one.
    QString text() const;
};

} // namespace kestrovale
