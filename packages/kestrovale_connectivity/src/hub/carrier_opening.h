#pragma once

// Opening a carrier to another device within what is left of a budget:
// what calls and links through a device's own session share.

#include "kestrovale/connectivity/client_dialers.h"
#include "kestrovale/core/timer_source.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace kestrovale {

/// What a carrier that did not open within its limit fails with.
extern const QString carrierTimeout;

QCoro::Task<void> closeTransport(std::unique_ptr<SessionTransport> transport);

/// The opening of a carrier, or `carrierTimeout` once `limit` passed first;
/// a transport that opens after that is closed as soon as it opens.
QCoro::Task<OpenedTransport> openWithin(QCoro::Task<OpenedTransport> opening, std::chrono::microseconds limit,
                                        std::shared_ptr<TimerSource> timers);

} // namespace kestrovale
