#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QCoreApplication>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// Shows a modal over `context` and completes with what it closed with,
/// or none when it was dismissed or went without closing. The modal goes
/// with `context`: a screen that is left takes its dialog along.
template <typename T>
QCoro::Task<std::optional<T>> askDeskModal(QWidget *context,
                                           std::function<QWidget *(const DeskModalRoute<T> &)> builder,
                                           DeskModalOptions options = {})
{
    // Resumed from the event loop, never inside the button's own press.
    const auto answer = QueuedOneShot<std::optional<T>>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<T>(
        context, std::move(builder), [answer](std::optional<T> value) { answer->complete(std::move(value)); },
        options);
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    if (context != overlay->parentWidget())
        QObject::connect(context, &QObject::destroyed, overlay,
                         [overlay = QPointer<DeskModalOverlay>(overlay)] {
                             if (overlay)
                                 overlay->closeWith(std::any());
                         });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
