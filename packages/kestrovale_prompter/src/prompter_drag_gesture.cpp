#include "kestrovale/prompter/prompter_drag_gesture.h"

#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_scroller.h"

#include <QMouseEvent>

#include <cmath>

namespace kestrovale {

PrompterDragGesture::Outcome PrompterDragGesture::handle(const QWidget *surface, QEvent *event,
                                                         PrompterScroller &scroller)
{
    Outcome outcome;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return outcome;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF point = surface->mapToGlobal(PrompterMirror::pointerFor(surface, mouse->position()));

    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return outcome;
        m_downY = point.y();
        m_lastY = point.y();
        m_started = false;
        scroller.pointerDown(point);
        outcome.handled = true;
        return outcome;
    }
    if (!m_downY)
        return outcome;
    outcome.handled = true;
    if (type == QEvent::MouseMove) {
        if (!m_started) {
            if (std::abs(point.y() - *m_downY) <= dragSlop)
                return outcome;
            m_started = true;
            scroller.dragStart(QPointF(point.x(), *m_downY));
        }
        const double delta = point.y() - *m_lastY;
        m_lastY = point.y();
        outcome.moved = scroller.dragUpdate(point, delta);
        return outcome;
    }
    if (mouse->button() != Qt::LeftButton)
        return outcome;
    const bool started = m_started;
    m_downY.reset();
    m_lastY.reset();
    m_started = false;
    if (started) {
        const double before = scroller.offset();
        scroller.dragEnd();
        outcome.moved = scroller.offset() != before;
    }
    return outcome;
}

} // namespace kestrovale
