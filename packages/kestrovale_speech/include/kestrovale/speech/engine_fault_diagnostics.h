#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/speech/capture_report.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

class SpeechRecognitionEngine;

/// What the capture delivered, as the tags of a fault report.
struct InputReport {
    int inputRate = 0;
    int inputChannels = 0;
    /// The downmix last reported ("both", "left", "right"); none for mono.
    std::optional<QString> inputMix;
    /// The capture's peak in dBFS (minus infinity for digital silence);
    /// none when the capture measured no peak.
    std::optional<double> inputPeak;

    static InputReport from(const CaptureReport &capture);
    /// "input_rate", "input_channels", "input_mix" (only with a mix) and
    /// "input_peak_dbfs" ("none", "zeros" or the rounded level, "-37").
    ReportTags tags() const;
};

/// Completes an engine fault observation with what the engine can tell.
struct EngineFaultDiagnostics {
    /// The observation with the whole audible seconds, and for an engine
    /// that captures on this computer the input report, pack, pack version
    /// and worker load where they are known. Any other engine, or none,
    /// adds only the audible seconds.
    static EngineFaultObservation diagnosedFrom(const EngineFaultObservation &observation,
                                                const SpeechRecognitionEngine *engine,
                                                std::chrono::microseconds audible);
};

} // namespace kestrovale
