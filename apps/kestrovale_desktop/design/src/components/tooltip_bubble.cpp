#include "tooltip_bubble.h"

#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double horizontalPadding = 8.0;
constexpr double verticalPadding = 4.0;
constexpr double minimumBoxHeight = 24.0;

} // namespace

TooltipBubble::TooltipBubble(const QWidget *anchor, QString message)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_anchor(anchor),
      m_message(std::move(message))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    relayout();
}

void TooltipBubble::setMessage(const QString &message)
{
    m_message = message;
    relayout();
    update();
}

QFont TooltipBubble::messageFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, DeskTooltip::textSize);
    font.setWeight(QFont::Medium);
    return font;
}

void TooltipBubble::relayout()
{
    m_reach = DeskColors::popShadowReach();
    const QFontMetricsF metrics(messageFont());
    const double width = std::ceil(metrics.horizontalAdvance(m_message) + 2 * horizontalPadding);
    const double height = std::max(minimumBoxHeight, std::ceil(metrics.height() + 2 * verticalPadding));
    m_boxSize = QSizeF(width, height);
    setFixedSize(
        QSizeF(width + m_reach.left() + m_reach.right(), height + m_reach.top() + m_reach.bottom()).toSize());
}

QRectF TooltipBubble::boxRect() const
{
    return QRectF(QPointF(m_reach.left(), m_reach.top()), m_boxSize);
}

void TooltipBubble::placeAt(const QRect &anchorGlobal, const QRect &screen)
{
    const QPointF centre = QRectF(anchorGlobal).center();
    double boxLeft = centre.x() - m_boxSize.width() / 2.0;
    boxLeft = std::clamp(boxLeft, double(screen.left()),
                         std::max(double(screen.left()), screen.right() + 1.0 - m_boxSize.width()));
    double boxTop = centre.y() + DeskTooltip::verticalOffset;
    if (boxTop + m_boxSize.height() > screen.bottom() + 1.0)
        boxTop = centre.y() - DeskTooltip::verticalOffset - m_boxSize.height();
    move(QPointF(boxLeft - m_reach.left(), boxTop - m_reach.top()).toPoint());
}

void TooltipBubble::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(m_anchor);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    paintBoxShadows(painter, box, DeskTooltip::cornerRadius, colors.popShadow());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.popover));
    painter.drawRoundedRect(box, DeskTooltip::cornerRadius, DeskTooltip::cornerRadius);
    painter.setFont(messageFont());
    painter.setPen(QColor::fromRgba(colors.text));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_message);
}

} // namespace kestrovale
