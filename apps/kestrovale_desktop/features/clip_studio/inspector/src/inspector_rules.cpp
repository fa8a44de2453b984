/*
 * Turns clip and caption values into what the inspector shows: texts, slider steps, row keys and
 * the active cue. The functions hold no state and touch no widgets, so their results depend only
 * on their arguments.
 */
#include "inspector_rules.h"

#include "kestrovale/clip_studio/clip_time_code.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

using std::chrono::microseconds;

ClipFacts clipFactsOf(const MediaSource &source, microseconds duration, const std::optional<TimeRange> &trim,
                      bool hasTrim)
{
    ClipFacts facts;
    // Only a missing display name falls back to the path; one that is set but empty is kept.
    facts.name = source.displayName.value_or(source.path);
    if (source.metadata) {
        facts.resolution = resolutionText(source.metadata->width, source.metadata->height);
        facts.frameRate = frameRateText(source.metadata->fps);
    }
    facts.duration = clipTimeCode(duration);
    facts.inPoint = clipTimeCode(trim ? trim->start : microseconds(0));
    facts.outPoint = clipTimeCode(trim ? trim->end : duration);
    // Taken from the flag and not from `trim`, so the two arguments must describe the same state.
    facts.canReset = hasTrim;
    return facts;
}

QString resolutionText(int width, int height)
{
    return QString::number(width) + QStringLiteral(" \u00d7 ") + QString::number(height);
}

QString frameRateText(double fps)
{
    // std::round takes halves away from zero.
    const double whole = std::isfinite(fps) ? std::round(fps) : 0.0;
    // NaN and infinity read "0 fps", since converting them to an integer would be undefined.
    return QString::number(static_cast<qint64>(whole)) + QStringLiteral(" fps");
}

// Sizes become hundredths: 0.35 gives 35, and a stored 2.0 is held at 1.6 and gives 160. A size
// that is not finite counts as 1.0, so 100.
int captionSizeStep(double sizeScale)
{
    if (!std::isfinite(sizeScale))
        sizeScale = 1.0;
    const double shown = std::clamp(sizeScale, smallestCaptionSize, largestCaptionSize);
    return static_cast<int>(std::lround(shown * 100.0));
}

double captionSizeOfStep(int step)
{
    return std::clamp(step / 100.0, smallestCaptionSize, largestCaptionSize);
}

QString cueRowKey(int index, const CaptionCue &cue)
{
    // The cue at index 2 that starts at 1.5 s gets "cue-2-1500".
    return QStringLiteral("cue-") + QString::number(index) + QLatin1Char('-')
        + QString::number(wholeMilliseconds(cue.range().start));
}

bool isActiveCue(const CaptionTrack &captions, int index, microseconds playhead)
{
    // With cues at 0 to 4 s and 3 to 6 s, a playhead at 3.5 s makes only index 0 active. In a gap
    // between cues no index is.
    if (index < 0 || index >= captions.cues.size())
        return false;
    // cueAt answers the earliest cue under the playhead; overlapping later
    // cues stay inactive, like the timeline's chips.
    for (int i = 0; i < captions.cues.size(); ++i)
        if (captions.cues.at(i).range().contains(playhead))
            return i == index;
    return false;
}

} // namespace kestrovale
