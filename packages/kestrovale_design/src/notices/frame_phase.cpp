#include "notices/frame_phase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

namespace kestrovale {

namespace {

int depth = 0;
const QEvent *delivering = nullptr;

bool isFramePhaseEvent(QEvent::Type type)
{
    return type == QEvent::Paint || type == QEvent::Resize || type == QEvent::LayoutRequest;
}

/// Qt has no hook after an event is delivered, so this delivers the paint,
/// resize and layout events of widgets itself, counting around the delivery,
/// and stops the original. It runs where Qt lets extensions in without
/// subclassing the application, before any event filter: an event filter
/// would see the event stopped only after the filters installed later had
/// seen it, and they would see it again on the way round. From here every
/// filter and the widget see it exactly once.
bool deliverCounting(void **data)
{
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    // Widgets live on the interface thread only: the count is never shared.
    if (!event || !isFramePhaseEvent(event->type()) || !receiver || !receiver->isWidgetType()
        || event == delivering)
        return false;
    const QEvent *outer = std::exchange(delivering, event);
    ++depth;
    *static_cast<bool *>(data[2]) = QCoreApplication::sendEvent(receiver, event);
    --depth;
    delivering = outer;
    return true;
}

} // namespace

bool inFramePhase()
{
    return depth > 0;
}

void watchFramePhase()
{
    [[maybe_unused]] static const bool registered = QInternal::registerCallback(
        QInternal::EventNotifyCallback, &deliverCounting);
}

} // namespace kestrovale
