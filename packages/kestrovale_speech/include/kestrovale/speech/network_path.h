#pragma once

#include "kestrovale/core/timer_source.h"

#include <QFuture>
#include <QHostAddress>
#include <QList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The addresses of the computer's network interfaces; none when they
/// cannot be listed.
using InterfaceAddresses = std::function<std::optional<QList<QHostAddress>>()>;

/// `QNetworkInterface`'s addresses of every interface.
std::optional<QList<QHostAddress>> systemInterfaceAddresses();

/// True when some interface has an address that is neither loopback nor
/// link-local. An error while listing answers true: a failed listing is no
/// evidence of being offline, and treating it as offline would hold a read
/// back for nothing.
bool hasNetworkPath(const InterfaceAddresses &addresses = systemInterfaceAddresses);

/// The rule of `hasNetworkPath` over one listing of addresses.
bool addressesHavePath(const QList<QHostAddress> &addresses);

/// An asynchronous network path question, as the follow controller asks
/// it: a future that finishes with the answer. Whoever asks may stop
/// listening and cancel it; a check that can stop early looks at
/// `QPromise::isCanceled`.
using NetworkPathCheck = std::function<QFuture<bool>()>;

/// `hasNetworkPath` on a pool thread, since listing interfaces may block.
/// The job cannot stop early; an answer nobody waits for any more is kept
/// by the future alone.
QFuture<bool> backgroundNetworkPath();

/// The check's answer; none when it failed, was cancelled or has not
/// answered within the limit on these timers. The question ends at the
/// limit: the check is cancelled and let go of, and its late answer reaches
/// nothing.
QCoro::Task<std::optional<bool>> networkPathWithin(NetworkPathCheck check,
                                                   std::shared_ptr<TimerSource> timers,
                                                   std::chrono::milliseconds limit = std::chrono::seconds(1));

} // namespace kestrovale
