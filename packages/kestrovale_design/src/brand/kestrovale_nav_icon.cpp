#include "kestrovale/design/brand/kestrovale_nav_icon.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/theme/widget_scope.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kestrovale {

NavIconTooltipSide::NavIconTooltipSide(QWidget *widget, ShowTooltip show)
    : QObject(widget), m_show(std::move(show))
{
}

NavIconTooltipSide *NavIconTooltipSide::install(QWidget *widget, ShowTooltip show)
{
    if (auto *existing = widget->findChild<NavIconTooltipSide *>(QString(), Qt::FindDirectChildrenOnly))
        delete existing;
    return new NavIconTooltipSide(widget, std::move(show));
}

NavIconTooltipSide *NavIconTooltipSide::delegateOf(const QWidget *widget)
{
    return nearestScope<NavIconTooltipSide>(widget);
}

void NavIconTooltipSide::show(QWidget *icon, const QString &tooltip) const
{
    if (m_show)
        m_show(icon, tooltip);
}

KestrovaleNavIcon::KestrovaleNavIcon(StandardGlyph icon, std::function<void()> onPressed, QRgb color,
                                     QString tooltip, double iconSize, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_onPressed(std::move(onPressed)), m_color(color),
      m_tooltip(std::move(tooltip)), m_iconSize(iconSize)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setFixedSize(edge, edge);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_tooltip);
}

bool KestrovaleNavIcon::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        m_hovered = true;
        update();
        break;
    case QEvent::HoverLeave:
        m_hovered = false;
        update();
        break;
    case QEvent::ToolTip:
        if (m_tooltip.isEmpty())
            return true;
        if (const NavIconTooltipSide *side = NavIconTooltipSide::delegateOf(this))
            side->show(this, m_tooltip);
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_tooltip, this);
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void KestrovaleNavIcon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void KestrovaleNavIcon::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()) && m_onPressed)
        m_onPressed();
}

void KestrovaleNavIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted()) {
        painter.setPen(Qt::NoPen);
        // A nav icon outside any themed screen still highlights, in the light palette's wash.
        const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(this);
        const KestrovaleColors &colors = scope ? scope->theme().colors : KestrovaleColors::light();
        painter.setBrush(QColor::fromRgba(colors.fill3));
        painter.drawEllipse(QRectF(rect()));
    }
    const QPointF topLeft((width() - m_iconSize) / 2, (height() - m_iconSize) / 2);
    paintVectorIcon(painter, standardGlyphPath(m_icon), topLeft, m_iconSize, QColor::fromRgba(m_color),
                    iconGridStroke, isFilledGlyph(m_icon));
}

} // namespace kestrovale
