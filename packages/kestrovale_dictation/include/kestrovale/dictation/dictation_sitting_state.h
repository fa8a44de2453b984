#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Where a listening run of a dictation panel stands.
enum class DictationPhase {
    idle,      ///< no engine runs
    preparing, ///< the engine downloads its speech pack
    starting,  ///< an engine starts, or waits for old engines to let go of the microphone
    listening, ///< from the engine's first listening or result event until the stop
};

constexpr auto enumNamesOf(DictationPhase)
{
    return enumNameList(u"DictationPhase", {u"idle", u"preparing", u"starting", u"listening"});
}

/// What a dictation panel shows of its sitting. A value: the sitting
/// replaces it whole, and an equal one notifies nobody.
struct DictationSittingState {
    DictationPhase phase = DictationPhase::idle;
    /// Download progress (0 to 1) while `preparing`; none otherwise.
    std::optional<double> preparing;
    /// The engine the panel shows as in use, while one starts or runs.
    std::optional<QString> engineId;
    bool stopping = false;
    /// Some recognised text that is not blank has arrived since the sitting
    /// began; never cleared.
    bool dictated = false;
    /// The engine hears sound but recognises nothing; cleared when words are
    /// heard again or a stop begins.
    bool deaf = false;

    /// An engine is there and no stop runs.
    bool recording() const { return engineId.has_value() && !stopping; }

    friend bool operator==(const DictationSittingState &, const DictationSittingState &) = default;
};

} // namespace kestrovale
