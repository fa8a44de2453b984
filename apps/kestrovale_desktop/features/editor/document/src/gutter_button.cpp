/*
 * Paints and runs the small control beside a block. setControl() stores what to show, and
 * paintEvent() then draws nothing for a disabled control, the block's number, or a filled circle
 * with the play glyph. The mouse handlers keep two flags: hover picks the accent colour, and
 * pressed remembers a left press until the release or the leave.
 */
#include "gutter_button.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrovale {

GutterButton::GutterButton(QWidget *parent, std::function<void()> onClick, std::function<double()> opacity)
    : QWidget(parent), m_onClick(std::move(onClick)), m_opacity(std::move(opacity))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void GutterButton::setControl(const GutterControl &control, const QString &tooltip)
{
    if (control == m_control && toolTip() == tooltip)
        return;
    m_control = control;
    setObjectName(control.key);
    // A disabled control and a block number carry no tooltip, whatever text the caller passes.
    setToolTip(control.enabled && control.kind != GutterControl::Kind::blockNumber ? tooltip : QString());
    setCursor(control.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void GutterButton::paintEvent(QPaintEvent *)
{
    if (!m_control.enabled)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity is read anew at each paint, so a change of it shows once something calls
    // update().
    if (m_opacity)
        painter.setOpacity(m_opacity());
    const DeskColors &colors = desk(this);
    if (m_control.kind == GutterControl::Kind::blockNumber) {
        QFont font = DeskType::mono(colors.text2, 11.5, {.weight = 600}).font;
        font.setPointSizeF(11.5);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(m_hovered ? colors.accent : colors.text2));
        painter.drawText(QRect(0, 0, width(), box), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(m_control.number.value_or(0)));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_hovered ? colors.accent : colors.fill2));
    painter.drawEllipse(QRectF(0, 0, box, box));
    // The glyph's weight sits left of its box: one pixel right centres it.
    const QColor glyph = m_hovered ? QColor(Qt::white) : QColor::fromRgba(colors.text2);
    // With a box of 24 the 11 px glyph starts (24 - 11) / 2 = 6.5 from the top and 7.5 from the
    // left.
    paintVectorIcon(painter, deskIconPath(u"play"), QPointF((box - 11) / 2.0 + 1, (box - 11) / 2.0), 11,
                    glyph, 1.7, true);
}

void GutterButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void GutterButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    m_pressed = false;
    update();
}

void GutterButton::mousePressEvent(QMouseEvent *event)
{
    // An ignored press goes on to the parent widget, so an empty slot doesn't swallow it.
    if (event->button() != Qt::LeftButton || !m_control.enabled)
        return event->ignore();
    m_pressed = true;
}

void GutterButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a press that began here and a release inside the widget; letting go outside
    // cancels it. The flag is cleared before the callback, so no member is written after it.
    const bool clicked = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked && m_onClick)
        m_onClick();
}

} // namespace kestrovale
