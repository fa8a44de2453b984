#include "notices/frame_phase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace kestrovale {

namespace {

int depth = 0;

/// Qt shows no hook after an event is delivered, so the filter delivers the
/// paint, resize and layout events itself, counting around the delivery, and
/// stops the original: the event reaches the widget exactly once.
class FramePhaseFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            break;
        default:
            return false;
        }
        if (event == m_delivering || !watched->isWidgetType())
            return false;
        const QEvent *outer = m_delivering;
        m_delivering = event;
        ++depth;
        QCoreApplication::sendEvent(watched, event);
        --depth;
        m_delivering = outer;
        return true;
    }

private:
    const QEvent *m_delivering = nullptr;
};

} // namespace

bool inFramePhase()
{
    return depth > 0;
}

void watchFramePhase()
{
    static FramePhaseFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new FramePhaseFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace kestrovale
