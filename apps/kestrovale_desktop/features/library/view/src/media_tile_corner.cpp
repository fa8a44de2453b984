#include "media_tile_corner.h"

#include "spinning_ring.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_tooltip.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;

} // namespace

MediaCornerButton::MediaCornerButton(std::function<void()> onPress, QWidget *parent)
    : QWidget(parent), m_onPress(std::move(onPress))
{
    setFixedSize(size, size);
}

void MediaCornerButton::setLook(const MediaCornerLook &look)
{
    if (look == m_look && (m_tooltip || look.tooltip.isEmpty()))
        return;
    m_look = look;
    if (!m_tooltip)
        m_tooltip = DeskTooltip::attach(this, m_look.tooltip);
    else
        m_tooltip->setMessage(m_look.tooltip);
    const bool spins = m_look.ring && !m_look.ringFraction;
    if (spins && !m_spinner) {
        m_spinner = new SpinningRing(white, ringSize, this);
        m_spinner->move((size - ringSize) / 2, (size - ringSize) / 2);
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->show();
    } else if (!spins && m_spinner) {
        delete m_spinner;
        m_spinner = nullptr;
    }
    setCursor(acts() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QString MediaCornerButton::tooltipText() const
{
    return m_tooltip ? m_tooltip->message() : QString();
}

bool MediaCornerButton::acts() const
{
    return (m_actsAlways || m_look.action != MediaCornerAction::none) && m_onPress;
}

void MediaCornerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 128));
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    if (m_look.ring) {
        if (!m_look.ringFraction)
            return; // the spinner draws itself
        const QRectF ring(QRectF(rect()).center() - QPointF(ringSize / 2.0, ringSize / 2.0),
                          QSizeF(ringSize, ringSize));
        const QRectF inner = ring.adjusted(1, 1, -1, -1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 70), 2));
        painter.drawEllipse(inner);
        painter.setPen(QPen(QColor::fromRgba(white), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(inner, 90 * 16, -int(*m_look.ringFraction * 360 * 16));
        return;
    }
    if (m_dots) {
        painter.setBrush(QColor::fromRgba(white));
        const QPointF middle = QRectF(rect()).center();
        for (const double offset : {-5.0, 0.0, 5.0})
            painter.drawEllipse(middle + QPointF(offset, 0), 1.5, 1.5);
        return;
    }
    if (!m_look.icon.isEmpty())
        paintCardIcon(painter, m_look.icon, QPointF((size - iconSize) / 2.0, (size - iconSize) / 2.0),
                      iconSize, m_look.tint.value_or(white), std::nullopt, 2.0);
}

void MediaCornerButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MediaCornerButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && acts())
        m_onPress();
}

} // namespace kestrovale
