#include "kestrovale/design/painting/scale_opacity_effect.h"

#include <QPainter>

namespace kestrovale {

ScaleOpacityEffect::ScaleOpacityEffect(QObject *parent) : QGraphicsEffect(parent) {}

void ScaleOpacityEffect::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void ScaleOpacityEffect::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ScaleOpacityEffect::draw(QPainter *painter)
{
    if (m_scale == 1.0 && m_opacity == 1.0) {
        drawSource(painter);
        return;
    }
    if (m_opacity <= 0.0)
        return;
    // As Qt's own opacity effect does: a widget's picture is taken in device
    // pixels and drawn with the world transform reset, so a painter that
    // scales (a high-density screen, a render at twice the size) places it right.
    const Qt::CoordinateSystem system = sourceIsPixmap() ? Qt::LogicalCoordinates : Qt::DeviceCoordinates;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(system, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    painter->save();
    if (system == Qt::DeviceCoordinates)
        painter->setWorldTransform(QTransform());
    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const QPointF centre = QPointF(offset) + QPointF(size.width() / 2.0, size.height() / 2.0);
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace kestrovale
