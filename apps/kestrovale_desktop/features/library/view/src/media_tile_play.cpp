/*
 * Paints a round play control whose visibility is one animated opacity, and runs a callback on a
 * completed left click. setShown switches the mouse transparency at once and starts the fade; each
 * new fade value asks for a repaint, which reads opacity(). Presses and releases are accepted
 * here, so they do not travel on to the parent.
 */
#include "media_tile_play.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_tooltip.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

MediaTilePlayButton::MediaTilePlayButton(std::function<void()> onPlay, QWidget *parent)
    : QWidget(parent), m_onPlay(std::move(onPlay))
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    m_fade.setDuration(fadeMs);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(0.0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Hidden, the pointer goes through to the tile below.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void MediaTilePlayButton::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // Read before the range changes, so that a reversal in mid-fade goes on from the opacity on
    // screen.
    const double from = opacity();
    m_fade.stop();
    m_fade.setStartValue(from);
    m_fade.setEndValue(shown ? 1.0 : 0.0);
    // The time shrinks with the distance left: hidden again at 0.25, the fade out takes int(140 *
    // 0.25) = 35 ms.
    m_fade.setDuration(int(fadeMs * std::abs((shown ? 1.0 : 0.0) - from)));
    m_fade.start();
}

double MediaTilePlayButton::opacity() const
{
    return m_fade.currentValue().isValid() ? m_fade.currentValue().toDouble() : 0.0;
}

QString MediaTilePlayButton::tooltipText() const
{
    return m_tooltip ? m_tooltip->message() : QString();
}

void MediaTilePlayButton::setTooltipText(const QString &text)
{
    if (!m_tooltip)
        m_tooltip = DeskTooltip::attach(this, text);
    else
        m_tooltip->setMessage(text);
}

void MediaTilePlayButton::paintEvent(QPaintEvent *)
{
    const double shownBy = opacity();
    if (shownBy <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shownBy);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 122));
    painter.drawEllipse(QRectF(rect()));
    // The triangle's weight sits left of its box: nudge it to look centred.
    paintCardIcon(painter, u"play"_s, QPointF((size - iconSize) / 2.0 + 1, (size - iconSize) / 2.0), iconSize,
                  0xFFFFFFFF, true);
}

void MediaTilePlayButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MediaTilePlayButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the widget, so dragging off before letting go cancels the
    // click.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // m_shown is checked again because the button may have been hidden since the press.
    if (click && m_shown && m_onPlay)
        m_onPlay();
}

} // namespace kestrovale
