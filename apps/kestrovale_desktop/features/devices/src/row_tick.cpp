#include "row_tick.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

namespace {
constexpr double circle = 22;
constexpr double ringWidth = 1.5;
} // namespace

RowTick::RowTick(bool ticked, std::function<void()> onTick, QWidget *parent)
    : DeskControl(parent), m_ticked(ticked), m_onTick(std::move(onTick))
{
    setFixedSize(target, target);
    setActive(bool(m_onTick));
}

void RowTick::tapped(QPointF)
{
    if (m_onTick)
        m_onTick();
}

void RowTick::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (!m_ticked) {
        painter.setPen(QPen(QColor::fromRgba(colors.text3), ringWidth));
        painter.setBrush(Qt::NoBrush);
        const double radius = (circle - ringWidth) / 2;
        painter.drawEllipse(centre, radius, radius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accent));
    painter.drawEllipse(centre, circle / 2, circle / 2);
    // The check, on the same 24-unit grid as the desk's own check mark.
    const double unit = circle / 24;
    QPainterPath check;
    check.moveTo(centre + QPointF(-4.5, 0.3) * unit);
    check.lineTo(centre + QPointF(-1.3, 3.5) * unit);
    check.lineTo(centre + QPointF(5, -3.4) * unit);
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

} // namespace kestrovale
