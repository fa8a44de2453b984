#include "kestrovale/design/painting/target_pixel_ratio.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

namespace kestrovale {

double targetPixelRatio(const QPainter &painter)
{
    // What lies between the painter's logical coordinates and the device's.
    const QTransform toDevice = painter.worldTransform().inverted() * painter.combinedTransform();
    if (toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0)
        return toDevice.m11();
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace kestrovale
