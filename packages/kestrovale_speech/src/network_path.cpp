#include "kestrovale/speech/network_path.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QNetworkInterface>
#include <QtConcurrent>

#include <algorithm>

namespace kestrovale {

namespace {

bool isLinkLocal(const QHostAddress &address)
{
    return address.isLinkLocal();
}

/// The answer of a finished check; none when it failed or was cancelled.
std::optional<bool> answerOf(const QFuture<bool> &asked)
{
    if (asked.isCanceled() || asked.resultCount() < 1)
        return std::nullopt;
    return asked.result();
}

} // namespace

std::optional<QList<QHostAddress>> systemInterfaceAddresses()
{
    return QNetworkInterface::allAddresses();
}

bool addressesHavePath(const QList<QHostAddress> &addresses)
{
    return std::any_of(addresses.begin(), addresses.end(), [](const QHostAddress &address) {
        return !address.isNull() && !address.isLoopback() && !isLinkLocal(address);
    });
}

bool hasNetworkPath(const InterfaceAddresses &addresses)
{
    const std::optional<QList<QHostAddress>> listed = addresses ? addresses() : std::nullopt;
    if (!listed)
        return true;
    return addressesHavePath(*listed);
}

QFuture<bool> backgroundNetworkPath()
{
    return QtConcurrent::run([] { return hasNetworkPath(); });
}

QCoro::Task<std::optional<bool>> networkPathWithin(NetworkPathCheck check,
                                                   std::shared_ptr<TimerSource> timers,
                                                   std::chrono::milliseconds limit)
{
    // Resumed from the loop, never inside the watcher's signal or the
    // timer's callback: this frame ends both.
    const auto answer = QueuedOneShot<std::optional<bool>>::make(QCoreApplication::instance());
    QFuture<bool> asked;
    try {
        asked = check();
    } catch (...) {
        asked = QtFuture::makeExceptionalFuture<bool>(std::current_exception());
    }
    auto watcher = std::make_unique<QFutureWatcher<bool>>();
    QObject::connect(watcher.get(), &QFutureWatcherBase::finished, watcher.get(),
                     [answer, asked] { answer->complete(answerOf(asked)); });
    watcher->setFuture(asked);
    const TimerId timer = timers->singleShot(limit, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    const std::optional<bool> result = co_await waiting;
    timers->cancel(timer);
    // Nothing listens any more: a late answer reaches no one, and a check
    // that can stop, stops.
    watcher.reset();
    asked.cancel();
    co_return result;
}

} // namespace kestrovale
