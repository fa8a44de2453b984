/*
 * Draws an icon and a label, and acts as a button while it holds an action. set() stores the
 * state, and the presence of the action then decides font weight, ink, cursor, tooltip and whether
 * the mouse handlers respond. A click is a left press followed by a release inside the chip.
 */
#include "versions_chip.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int inset = 6;
constexpr int gap = 5;

} // namespace

VersionsChip::VersionsChip(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(height);
}

void VersionsChip::set(const QString &label, const QString &tooltip, std::function<void()> action)
{
    m_label = label;
    m_action = std::move(action);
    setToolTip(m_action ? tooltip : QString());
    setAccessibleName(m_action ? tooltip : label);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The pointer may be over the chip when the action goes; without this the flag would outlast
    // it.
    if (!m_action)
        m_hovered = false;
    // Both the label and the font weight, which follows the action, change the width.
    updateGeometry();
    update();
}

QFont VersionsChip::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(m_action ? QFont::DemiBold : QFont::Normal);
    return font;
}

QSize VersionsChip::sizeHint() const
{
    const int text = QFontMetrics(labelFont()).horizontalAdvance(m_label);
    // A label 60 wide gives 6 + 14 + 5 + 60 + 6 = 91; paintEvent() lays the parts out with the
    // same sums.
    return {inset + iconSize + gap + text + inset, height};
}

void VersionsChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DeskColors &colors = desk(this);
    if (m_action && m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.hover));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QColor ink = QColor::fromRgba(m_action ? colors.text2 : colors.text3);
    paintVectorIcon(painter, deskIconPath(u"translate"), QPointF(inset, (height - iconSize) / 2.0), iconSize,
                    ink, 1.7, false);
    painter.setFont(labelFont());
    painter.setPen(ink);
    painter.drawText(QRect(inset + iconSize + gap, 0, width() - inset - iconSize - gap, height),
                     Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

void VersionsChip::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = bool(m_action);
    update();
}

void VersionsChip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    // A press is forgotten here, so a later release runs nothing.
    m_pressed = false;
    update();
}

void VersionsChip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_action)
        return event->ignore();
    m_pressed = true;
}

void VersionsChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the chip before letting go cancels the click.
    const bool clicked = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked && m_action)
        m_action();
}

} // namespace kestrovale
