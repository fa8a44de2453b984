#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/speech/model_state.h"

#include <optional>

namespace kestrovale {

/// What the AI settings' model line shows of the on-device model.
enum class DeskAiModelFace {
    unjudged,      ///< not judged yet: nothing is shown
    needsMemory,   ///< refused for memory, not installed: a note instead of the line
    unavailable,   ///< refused otherwise, not installed: a note instead of the line
    installed,     ///< ready offline; it can be removed
    downloading,   ///< a transfer runs; it can be paused
    partial,       ///< paused with part of the file on disk; resume or remove
    notDownloaded, ///< nothing on disk yet; the pack's size and "Prepare"
    failed,        ///< the last transfer failed; its reason and "Retry"
};
constexpr auto enumNamesOf(DeskAiModelFace)
{
    return enumNameList(u"DeskAiModelFace",
                        {u"unjudged", u"needsMemory", u"unavailable", u"installed", u"downloading",
                         u"partial", u"notDownloaded", u"failed"});
}

/// The model line as a value, read from the pack's state and verdict.
struct DeskAiModelLine {
    DeskAiModelFace face = DeskAiModelFace::unjudged;
    /// From 0 to 1, for `downloading` and `partial`.
    double progress = 0;
    /// For `failed`.
    ModelFailureKind failure = ModelFailureKind::server;
    /// The pack's total size.
    qint64 bytes = 0;

    /// The whole percent of `progress`, rounded down (0.4567 gives 45).
    int percent() const;
    /// The pack's size in decimal megabytes, rounded (2490 for the current pack).
    qint64 sizeMb() const;

    static DeskAiModelLine of(bool judged, std::optional<DeviceModelRefusal> refusal, const ModelState &state,
                              qint64 bytes);
    static DeskAiModelLine of(const DeviceModel &model);

    friend bool operator==(const DeskAiModelLine &, const DeskAiModelLine &) = default;
};

} // namespace kestrovale
