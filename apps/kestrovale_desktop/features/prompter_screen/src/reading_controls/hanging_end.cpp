/*
 * Gives the body the whole rectangle and hangs the end widget just outside its trailing edge,
 * centred vertically. Size hints come from the body alone, so a bar that centres this layout
 * centres the body, and the end overlaps whatever lies beside it.
 */
#include "kestrovale/prompter_screen/reading_controls/hanging_end.h"

#include <QWidget>
#include <QWidgetItem>

#include <utility>

namespace kestrovale {

HangingEnd::HangingEnd(QWidget *body, QWidget *end, QWidget *parent) : SlottedLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    m_items[0] = new QWidgetItem(body);
    m_items[1] = new QWidgetItem(end);
    // Without a parent the widgets are not adopted here; that happens when the layout is nested in
    // one that has a widget, as through CenteredBar::setMiddle.
    if (parent) {
        addChildWidget(body);
        addChildWidget(end);
        end->raise();
    }
}

QWidget *HangingEnd::body() const
{
    return m_items[0] ? m_items[0]->widget() : nullptr;
}

QWidget *HangingEnd::end() const
{
    return m_items[1] ? m_items[1]->widget() : nullptr;
}

QSize HangingEnd::sizeHint() const
{
    // Only the body counts: the end takes no room of its own.
    return m_items[0] ? m_items[0]->sizeHint() : QSize(0, 0);
}

QSize HangingEnd::minimumSize() const
{
    return m_items[0] ? m_items[0]->minimumSize() : QSize(0, 0);
}

Qt::Orientations HangingEnd::expandingDirections() const
{
    return m_items[0] ? m_items[0]->expandingDirections() : Qt::Orientations();
}

void HangingEnd::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (m_items[0])
        m_items[0]->setGeometry(rect);
    if (!m_items[1] || m_items[1]->isEmpty())
        return;
    const QSize end = m_items[1]->sizeHint();
    const QWidget *widget = parentWidget();
    const bool rightToLeft = widget && widget->layoutDirection() == Qt::RightToLeft;
    // For a body at x 100 that is 200 wide and an end 30 wide, the end starts at 300, or at 70
    // when right to left.
    const int x = rightToLeft ? rect.x() - end.width() : rect.x() + rect.width();
    const int y = rect.y() + (rect.height() - end.height()) / 2;
    m_items[1]->setGeometry(QRect(QPoint(x, y), end));
    // Where it overhangs a neighbour, the end is the one that takes the click.
    if (QWidget *endWidget = m_items[1]->widget())
        endWidget->raise();
}

} // namespace kestrovale
