/*
 * Holds the timing and placement rules of captions: which cue covers a moment, which of its words
 * is active then, and where the text sits in the picture. A cue splits its text once, when built,
 * and `activeWordAt` spreads these words evenly over the cue's range.
 */
#include "kestrovale/editor/caption_track.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

QStringList wordsOf(const QString &text)
{
    // "\s" with Unicode properties: no-break and other Unicode spaces split too.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.split(whiteSpace, Qt::SkipEmptyParts);
}

} // namespace

// `m_words` is split from `m_text`, not from the moved-from parameter, so `m_text` must be
// declared before `m_words` in the class.
CaptionCue::CaptionCue(TimeRange range, QString text)
    : m_range(range), m_text(std::move(text)), m_words(wordsOf(m_text))
{
}

std::optional<int> CaptionCue::activeWordAt(std::chrono::microseconds t) const
{
    if (!m_range.contains(t) || m_words.isEmpty())
        return std::nullopt;
    const qint64 length = m_range.duration().count();
    if (length <= 0)
        return 0;
    const qsizetype count = m_words.size();
    const double share = double((t - m_range.start).count()) / double(length) * double(count);
    // Three words over 3 s, asked 1.5 s after the start, give a share of 1.5 and so word 1. The
    // clamp keeps a share that rounds up to `count` on the last word.
    return int(std::clamp<double>(std::floor(share), 0.0, double(count - 1)));
}

bool CaptionCue::hasText() const
{
    return !m_text.trimmed().isEmpty();
}

CaptionAnchor CaptionAnchor::limited(double x, double y)
{
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

// An empty argument keeps the present value, so a set anchor cannot be cleared this way.
CaptionStyle CaptionStyle::copyWith(std::optional<CaptionStyleKind> newKind,
                                    std::optional<CaptionPosition> newPosition,
                                    std::optional<double> newSizeScale,
                                    std::optional<CaptionAnchor> newAnchor) const
{
    return {newKind.value_or(kind), newPosition.value_or(position), newSizeScale.value_or(sizeScale),
            newAnchor ? newAnchor : anchor};
}

CaptionAnchor CaptionStyle::effectiveAnchor() const
{
    if (anchor)
        return *anchor;
    switch (position) {
    case CaptionPosition::top:
        return {0.5, 0.14};
    case CaptionPosition::center:
        return {0.5, 0.5};
    case CaptionPosition::bottom:
        break;
    }
    return {0.5, 0.86};
}

// Where cues overlap, the first in list order wins; the caller gets a copy.
std::optional<CaptionCue> CaptionTrack::cueAt(std::chrono::microseconds t) const
{
    for (const CaptionCue &cue : cues) {
        if (cue.range().contains(t))
            return cue;
    }
    return std::nullopt;
}

} // namespace kestrovale
