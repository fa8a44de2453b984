#pragma once

#include "kestrovale/editor/canvas/caption_layout.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

class QPainter;

namespace kestrovale {

/// The caption of one moment as the preview draws it over the video: the
/// words of the cue shown now in the track's style, the spoken word in the
/// accent colour. A plain value; `CaptionLayer` shows one.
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

/// A transparent layer that draws a caption over whatever lies below it,
/// filling its parent's frame; it takes no room while it has no words.
class CaptionLayer final : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionLayer(QWidget *parent = nullptr);
    ~CaptionLayer() override;

    void setRenderer(CaptionRenderer renderer);
    const CaptionRenderer &renderer() const { return m_renderer; }
    /// Corners cut off with this radius, so the caption never draws over a
    /// rounded frame's edge.
    void setCornerRadius(double radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CaptionRenderer m_renderer;
    double m_cornerRadius = 0.0;
};

} // namespace kestrovale
