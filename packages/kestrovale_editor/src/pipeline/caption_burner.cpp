/*
 * Turns a caption track into the captions to draw on an output that covers `range`. Each cue is
 * cut to the range and its times are counted from the range's start; then it becomes one caption,
 * or one per word in the word style.
 */
#include "kestrovale/editor/caption_burner.h"

#include <algorithm>

namespace kestrovale {

namespace {

using std::chrono::microseconds;

// span x i / n (0 <= i <= n) to the nearest microsecond, halves up, split
// into whole and remaining shares so that long spans never overflow.
microseconds shareOf(microseconds span, qsizetype i, qsizetype n)
{
    // For 10 µs in 4 shares, whole is 2 and rest is 2, so i = 1 gives 2 + (4 + 4) / 8 = 3. At i =
    // n the result is exactly `span`.
    const qint64 whole = span.count() / n;
    const qint64 rest = span.count() % n;
    return microseconds(whole * i + (2 * rest * i + n) / (2 * n));
}

} // namespace

QList<BurnCaption> CaptionBurner::resolve(const CaptionTrack &track, const TimeRange &range)
{
    const CaptionStyle &style = track.style;
    const CaptionAnchor anchor = style.effectiveAnchor();
    const auto caption = [&](QString text, microseconds start, microseconds end) {
        return BurnCaption{std::move(text), start - range.start, end - range.start,
                           style.kind,      style.sizeScale,     anchor.x,
                           anchor.y};
    };

    QList<BurnCaption> captions;
    for (const CaptionCue &cue : track.cues) {
        const microseconds start = std::max(cue.range().start, range.start);
        const microseconds end = std::min(cue.range().end, range.end);
        if (start >= end)
            continue;
        if (style.kind == CaptionStyleKind::word) {
            const QStringList &words = cue.words();
            const qsizetype count = words.size();
            const microseconds span = end - start;
            // One word's end is computed just as the next one's start, so rounding opens no gap or
            // overlap. The words share the time left after the cut, not the whole cue.
            for (qsizetype i = 0; i < count; ++i)
                captions.append(caption(words[i], start + shareOf(span, i, count),
                                        start + shareOf(span, i + 1, count)));
        } else if (cue.hasText()) {
            captions.append(caption(cue.text(), start, end));
        }
    }
    return captions;
}

} // namespace kestrovale
