#include "kestrovale/desk/components/hover_builder.h"

#include <QEvent>
#include <QWidget>

namespace kestrovale {

HoverBuilder::HoverBuilder(QWidget *target, std::optional<Qt::CursorShape> cursor, Builder builder)
    : QObject(target), m_target(target), m_builder(std::move(builder))
{
    Q_ASSERT(target);
    target->installEventFilter(this);
    setCursor(cursor);
}

void HoverBuilder::setCursor(std::optional<Qt::CursorShape> cursor)
{
    m_cursor = cursor;
    if (m_cursor)
        m_target->setCursor(*m_cursor);
    else
        m_target->unsetCursor();
}

bool HoverBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Enter:
            setHovered(true);
            break;
        case QEvent::Leave:
        // A widget hidden or disabled under the pointer gets no Leave of its own.
        case QEvent::Hide:
        case QEvent::EnabledChange:
            if (event->type() != QEvent::EnabledChange || !m_target->isEnabled())
                setHovered(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HoverBuilder::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_target->update();
    if (m_builder)
        m_builder(hovered);
    Q_EMIT hoveredChanged(hovered);
}

} // namespace kestrovale
