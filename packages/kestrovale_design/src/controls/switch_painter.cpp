#include "kestrovale/design/controls/switch_painter.h"

#include "kestrovale/design/painting/shadow_painter.h"

#include <QPainter>

namespace kestrovale {

namespace {

constexpr double inset = 2.0;
const ShadowList knobShadow = {BoxShadow{.color = 0x4D000000, .offsetY = 1.0, .blur = 3.0}};

} // namespace

QRectF switchKnobRect(const QRectF &box, double position)
{
    const double diameter = box.height() - 2 * inset;
    const double travel = box.width() - 2 * inset - diameter;
    return QRectF(box.left() + inset + travel * position, box.top() + inset, diameter, diameter);
}

void paintSwitch(QPainter &painter, const QRectF &box, double position, QRgb track)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(track));
    // The corner radius equals the height; the painter caps it at half.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QRectF knob = switchKnobRect(box, position);
    paintBoxShadows(painter, knob, knob.height() / 2, knobShadow);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    painter.restore();
}

} // namespace kestrovale
