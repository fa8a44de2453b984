#include "kestrovale/design/controls/hit_slop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace kestrovale {

HitSlop *HitSlop::attach(QWidget *target, bool startOnly)
{
    return new HitSlop(target, startOnly);
}

HitSlop::HitSlop(QWidget *target, bool startOnly) : QObject(target), m_target(target), m_startOnly(startOnly)
{
    target->installEventFilter(this);
    watchParent();
}

void HitSlop::watchParent()
{
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = m_target->parentWidget();
    if (m_parent)
        m_parent->installEventFilter(this);
}

QRectF HitSlop::reach() const
{
    const QSizeF size = m_target->size();
    const double vertical = std::max(0.0, (minimumTarget - size.height()) / 2.0);
    double left = 0.0;
    double right = 0.0;
    if (m_startOnly) {
        (m_target->layoutDirection() == Qt::RightToLeft ? right : left) = startReach;
    } else {
        left = right = std::max(0.0, (minimumTarget - size.width()) / 2.0);
    }
    return QRectF(QPointF(0, 0), size).adjusted(-left, -vertical, right, vertical);
}

bool HitSlop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        if (event->type() == QEvent::ParentChange)
            watchParent();
        return false;
    }
    if (watched != m_parent || !m_target->isVisible() || !m_target->isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return route(event);
    default:
        return false;
    }
}

bool HitSlop::route(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF inTarget = mouse->position() - QPointF(m_target->pos());
    const bool press = event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::MouseButtonDblClick;
    if (press) {
        m_routedTo = nullptr;
        if (QRectF(QPointF(0, 0), QSizeF(m_target->size())).contains(inTarget) || !reach().contains(inTarget))
            return false;
    } else if (!m_routedTo) {
        return false;
    }
    // The nearest point of the box (its last whole pixel, as widgets hit-test
    // rounded points), and the deepest widget under it.
    const QPointF nearest(std::clamp(inTarget.x(), 0.0, std::max(0.0, m_target->width() - 1.0)),
                          std::clamp(inTarget.y(), 0.0, std::max(0.0, m_target->height() - 1.0)));
    QWidget *receiver = press ? m_target->childAt(nearest.toPoint()) : m_routedTo.data();
    if (!receiver)
        receiver = m_target;
    const QPointF local = receiver == m_target ? nearest
                                               : QPointF(receiver->mapFrom(m_target, nearest.toPoint()));
    QMouseEvent routed(event->type(), local, receiver->mapToGlobal(local), mouse->button(), mouse->buttons(),
                       mouse->modifiers());
    routed.setTimestamp(mouse->timestamp());
    QApplication::sendEvent(receiver, &routed);
    if (press) {
        if (!routed.isAccepted())
            return false;
        m_routedTo = receiver;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_routedTo = nullptr;
    }
    return true;
}

} // namespace kestrovale
