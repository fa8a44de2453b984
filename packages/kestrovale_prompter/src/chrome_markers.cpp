/*
 * Two wrapper widgets that adopt a child and stretch it over their whole area at each resize.
 */
#include "kestrovale/prompter/chrome_markers.h"

namespace kestrovale {

YieldToChrome::YieldToChrome(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    child->setParent(this);
    // Needed because `setParent()` hides a widget, even one that was visible before.
    child->show();
}

void YieldToChrome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_child->setGeometry(rect());
}

ClearOfChrome::ClearOfChrome(QWidget *child, double fade, QWidget *parent)
    : QWidget(parent), m_child(child), m_fade(fade)
{
    child->setParent(this);
    child->show();
}

void ClearOfChrome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_child->setGeometry(rect());
}

} // namespace kestrovale
