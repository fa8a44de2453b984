#pragma once

#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <optional>

namespace kestrovale {

class SpeechModelManager;

/// A pack's state as the dictation controls read it.
struct DictationPackReading {
    /// The share of a download, or of an upgrade under way; none otherwise.
    std::optional<double> progress;
    /// Why the download (or the last upgrade) failed; none otherwise.
    std::optional<ModelFailureKind> failure;
    /// Usable without a download: installed and not outdated.
    bool ready = false;
    /// The pack failed outright (`ModelFailed`), not only its upgrade.
    bool failed = false;

    friend bool operator==(const DictationPackReading &, const DictationPackReading &) = default;
};

/// Reads the pack from `models`; no pack (this computer's own recogniser) is ready.
DictationPackReading readDictationPack(const SpeechModelManager &models,
                                       const std::optional<SpeechModelSpec> &pack);
DictationPackReading readDictationPack(const ModelState &state);

/// A share shown as a whole percentage: clamped to 0 .. 1, times 100, halves away from zero.
int dictationPercent(double fraction);

} // namespace kestrovale
