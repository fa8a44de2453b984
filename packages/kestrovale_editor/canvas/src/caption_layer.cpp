/*
 * Shows the held caption across the whole widget, clipped to the corner radius, and lets mouse
 * events through to what lies below.
 */
#include "kestrovale/editor/canvas/caption_layer.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

CaptionLayer::CaptionLayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CaptionLayer::~CaptionLayer() = default;

void CaptionLayer::setRenderer(CaptionRenderer renderer)
{
    if (renderer == m_renderer)
        return;
    const bool hadWords = !m_renderer.words.isEmpty();
    m_renderer = std::move(renderer);
    // The size hint is empty without words, so parents must lay out again when words appear or
    // vanish; other changes only repaint.
    if (hadWords != !m_renderer.words.isEmpty())
        updateGeometry();
    update();
}

void CaptionLayer::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QSize CaptionLayer::sizeHint() const
{
    if (m_renderer.words.isEmpty())
        return {0, 0};
    // An unbounded height makes the layout fall back to the reference height, so the hint follows
    // the width and not the current height.
    const std::optional<CaptionLayout> placed = m_renderer.layout(QSizeF(width(), qQNaN()), this);
    return placed ? placed->block.size().toSize() : QSize(0, 0);
}

void CaptionLayer::paintEvent(QPaintEvent *)
{
    if (m_renderer.words.isEmpty())
        return;
    QPainter painter(this);
    if (m_cornerRadius > 0.0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    m_renderer.paint(painter, QSizeF(size()));
}

} // namespace kestrovale
