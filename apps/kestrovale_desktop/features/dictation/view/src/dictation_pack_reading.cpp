/*
 * Reduces the states of a speech pack to the few facts the dictation views show: progress, failure
 * and readiness. A state that matches no branch leaves the reading at its defaults.
 */
#include "kestrovale/dictation_view/dictation_pack_reading.h"

#include "kestrovale/speech/speech_model_manager.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

DictationPackReading readDictationPack(const ModelState &state)
{
    DictationPackReading reading;
    if (const auto *downloading = std::get_if<ModelDownloading>(&state)) {
        reading.progress = downloading->progress;
    } else if (const auto *installed = std::get_if<ModelInstalled>(&state)) {
        reading.progress = installed->upgradeProgress;
        reading.failure = installed->upgradeFailure;
        // An outdated pack does not count as ready, although it is installed.
        reading.ready = !installed->outdated;
    } else if (const auto *failed = std::get_if<ModelFailed>(&state)) {
        reading.failure = failed->kind;
        reading.failed = true;
    }
    return reading;
}

DictationPackReading readDictationPack(const SpeechModelManager &models,
                                       const std::optional<SpeechModelSpec> &pack)
{
    // With no pack there is nothing to wait for.
    if (!pack)
        return DictationPackReading{.ready = true};
    return readDictationPack(models.stateOf(*pack));
}

int dictationPercent(double fraction)
{
    // std::clamp would pass NaN through, and lround has no defined result for it, so NaN counts as
    // 0. A fraction of 0.456 gives 46.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return static_cast<int>(std::lround(clamped * 100));
}

} // namespace kestrovale
