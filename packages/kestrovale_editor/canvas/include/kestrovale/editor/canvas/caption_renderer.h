#pragma once

#include "kestrovale/editor/canvas/caption_layout.h"

#include <QColor>
#include <QStringList>

#include <chrono>
#include <optional>

class QPainter;

namespace kestrovale {

/// The caption of one moment as the preview draws it over the video: the
/// words of the cue shown now in the track's style, the spoken word in the
/// accent colour. A plain value; `CaptionLayer` (caption_layer.h) shows one.
struct CaptionRenderer {
    CaptionStyle style;
    /// Empty when no cue is shown: nothing is drawn.
    QStringList words;
    std::optional<int> activeWord;
    QColor accent;

    /// The caption of `track` at `t`: the cue there and its spoken word.
    static CaptionRenderer fromTrack(const CaptionTrack &track, std::chrono::microseconds t, QColor accent);

    std::optional<CaptionLayout> layout(QSizeF frame, const QPaintDevice *device = nullptr) const
    {
        return layoutCaption(style, words, activeWord, accent, frame, device);
    }
    /// Draws the block into a frame of `frame` size at the painter's origin.
    void paint(QPainter &painter, QSizeF frame) const;

    friend bool operator==(const CaptionRenderer &, const CaptionRenderer &) = default;
};

} // namespace kestrovale
