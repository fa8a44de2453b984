/*
 * Reduces the state of the device model to one line for display: a face, the progress or failure
 * that belongs to it, and the size in bytes. The long form of the factory decides from plain
 * values, and the short one reads them from a DeviceModel.
 */
#include "kestrovale/desktop_ai/desk_ai_model_line.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

// Rounds down, so 0.999 shows as 99 and not as a finished 100.
int DeskAiModelLine::percent() const
{
    // A hair above the product keeps 0.29 at 29 in spite of its binary form.
    return int(std::floor(std::clamp(progress, 0.0, 1.0) * 100.0 + 1e-9));
}

// Counts a million bytes to the megabyte and rounds to the nearest: 1,550,000 bytes give 2.
qint64 DeskAiModelLine::sizeMb() const
{
    return std::llround(double(bytes) / 1e6);
}

DeskAiModelLine DeskAiModelLine::of(bool judged, std::optional<DeviceModelRefusal> refusal,
                                    const ModelState &state, qint64 bytes)
{
    DeskAiModelLine line{.bytes = bytes};
    // Before the device has been judged the face keeps its default and only the size is filled in.
    if (!judged)
        return line;
    // An installed model outranks a refusal and is shown as installed.
    if (refusal && !std::holds_alternative<ModelInstalled>(state)) {
        line.face = *refusal == DeviceModelRefusal::memory ? DeskAiModelFace::needsMemory
                                                           : DeskAiModelFace::unavailable;
        return line;
    }
    if (std::holds_alternative<ModelInstalled>(state)) {
        line.face = DeskAiModelFace::installed;
    } else if (const auto *downloading = std::get_if<ModelDownloading>(&state)) {
        line.face = DeskAiModelFace::downloading;
        line.progress = downloading->progress;
    } else if (const auto *failed = std::get_if<ModelFailed>(&state)) {
        line.face = DeskAiModelFace::failed;
        line.failure = failed->kind;
    } else if (const auto *absent = std::get_if<ModelNotInstalled>(&state);
               absent && absent->partialFraction) {
        line.face = DeskAiModelFace::partial;
        line.progress = *absent->partialFraction;
    } else {
        line.face = DeskAiModelFace::notDownloaded;
    }
    return line;
}

DeskAiModelLine DeskAiModelLine::of(const DeviceModel &model)
{
    return of(model.judged(), model.refusal(), model.state(), model.pack().totalByteCount());
}

} // namespace kestrovale
