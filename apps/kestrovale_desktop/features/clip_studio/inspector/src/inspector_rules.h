#pragma once

#include "kestrovale/editor/caption_track.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/time_range.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

/// The inspector's two tabs, in the order its switch shows them.
enum class InspectorTab { subtitles, clip };

/// What the clip tab shows of the selected source, as texts.
struct ClipFacts {
    /// The display name, else the path.
    QString name;
    /// Only for a probed source.
    std::optional<QString> resolution;
    std::optional<QString> frameRate;
    QString duration;
    QString inPoint;
    QString outPoint;
    /// The reset button shows only while the clip is trimmed.
    bool canReset = false;

    friend bool operator==(const ClipFacts &, const ClipFacts &) = default;
};

/// The facts of `source` with the controller's `duration`, trim range and
/// trimmed flag: in and out read 0 and the duration without a trim range.
ClipFacts clipFactsOf(const MediaSource &source, std::chrono::microseconds duration,
                      const std::optional<TimeRange> &trim, bool hasTrim);

/// "1920 × 1080".
QString resolutionText(int width, int height);
/// Whole frames per second, halves away from zero: 29.97 reads "30 fps".
QString frameRateText(double fps);

/// The range the caption size slider offers; the slider moves in hundredths.
inline constexpr double smallestCaptionSize = 0.35;
inline constexpr double largestCaptionSize = 1.6;
/// The slider's step for a stored size, kept within the slider's range
/// (the stored value itself is left alone until the slider moves).
int captionSizeStep(double sizeScale);
/// The size a slider step stands for.
double captionSizeOfStep(int step);

/// Names a caption line's row by its cue's index and its start in whole
/// milliseconds, so a cue that moved to another place gets a new row.
QString cueRowKey(int index, const CaptionCue &cue);

/// Whether two option lists read the same, so a rebuild leaves a switch
/// (and its moving face) alone when nothing about it changed.
template <typename Options>
bool sameOptions(const Options &a, const Options &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a.at(i).value == b.at(i).value) || a.at(i).label != b.at(i).label)
            return false;
    return true;
}

/// Whether the cue at `index` is the one under `playhead`.
bool isActiveCue(const CaptionTrack &captions, int index, std::chrono::microseconds playhead);

} // namespace kestrovale
