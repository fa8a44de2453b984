#pragma once

#include "kestrovale/editor/canvas/caption_renderer.h"

#include <QWidget>

namespace kestrovale {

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
