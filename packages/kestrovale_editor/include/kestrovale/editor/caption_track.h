#pragma once

#include "kestrovale/editor/editor_enums.h"
#include "kestrovale/editor/time_range.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// One timed caption. Its words are made from its text when it is made and
/// never edited apart from it.
class CaptionCue
{
public:
    /// The text is kept as typed; the words are its pieces between runs of
    /// white space (Unicode spaces, tabs, line breaks), empty pieces dropped.
    CaptionCue(TimeRange range, QString text);

    const TimeRange &range() const { return m_range; }
    const QString &text() const { return m_text; }
    const QStringList &words() const { return m_words; }

    /// The same range with another text (and so other words).
    CaptionCue withText(QString text) const { return {m_range, std::move(text)}; }
    CaptionCue withRange(TimeRange range) const { return {range, m_text}; }

    /// The word spoken at t: the words share the range evenly, each owning
    /// one n-th of it. None outside the range (half-open) or without words;
    /// 0 when the range has no length.
    std::optional<int> activeWordAt(std::chrono::microseconds t) const;
    /// Whether the text holds anything but white space.
    bool hasText() const;

    friend bool operator==(const CaptionCue &, const CaptionCue &) = default;

private:
    TimeRange m_range;
    QString m_text;
    QStringList m_words;
};

/// A point of the frame as fractions 0 .. 1 of its width and height.
struct CaptionAnchor {
    double x = 0.5;
    double y = 0.5;

    /// Each coordinate limited to 0 .. 1, as anchors from the file or a drag are.
    static CaptionAnchor limited(double x, double y);

    friend bool operator==(const CaptionAnchor &, const CaptionAnchor &) = default;
};

/// The look of all the captions of a project.
struct CaptionStyle {
    CaptionStyleKind kind = CaptionStyleKind::karaoke;
    CaptionPosition position = CaptionPosition::bottom;
    /// Multiplier of every size of the drawing style.
    double sizeScale = 1.0;
    std::optional<CaptionAnchor> anchor;

    /// Each given field replaced, the others kept: copying never removes an anchor.
    CaptionStyle copyWith(std::optional<CaptionStyleKind> newKind = {},
                          std::optional<CaptionPosition> newPosition = {},
                          std::optional<double> newSizeScale = {},
                          std::optional<CaptionAnchor> newAnchor = {}) const;
    /// The anchor when there is one, else the place of the position: top
    /// (0.5, 0.14), center (0.5, 0.5), bottom (0.5, 0.86).
    CaptionAnchor effectiveAnchor() const;

    friend bool operator==(const CaptionStyle &, const CaptionStyle &) = default;
};

/// The captions of a project: its cues (the editor keeps them sorted by
/// start) and their look.
struct CaptionTrack {
    QList<CaptionCue> cues;
    CaptionStyle style;

    CaptionTrack withCues(QList<CaptionCue> value) const { return {std::move(value), style}; }
    CaptionTrack withStyle(CaptionStyle value) const { return {cues, std::move(value)}; }
    /// The first cue in list order whose range contains t, so overlapping
    /// cues resolve to the earlier one; none when no cue does.
    std::optional<CaptionCue> cueAt(std::chrono::microseconds t) const;

    friend bool operator==(const CaptionTrack &, const CaptionTrack &) = default;
};

} // namespace kestrovale
