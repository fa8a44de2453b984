#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/rirurozari/listening_error.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/model_state.h"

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

/// What a fault observation takes of the error an engine ended with: the
/// canonical code and the detail of a recognition failure, whether the
/// model was on the computer for a pack that would not start; none for the
/// other errors, which carry neither.
std::optional<EngineFaultError> engineFaultErrorOf(const ListeningError &error);
/// A broken or missing speech pack: whether its model is on the computer.
EngineFaultError engineFaultErrorOf(const SpeechPackFailure &failure);

} // namespace kestrovale
