#include "kestrovale/speech/network_path.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>

namespace kestrovale {

namespace {

bool isLinkLocal(const QHostAddress &address)
{
    return address.isLinkLocal();
}

QCoro::Task<> answerInto(NetworkPathCheck check, std::shared_ptr<QueuedOneShot<std::optional<bool>>> shot)
{
    const auto asked = check();
    const bool answer = co_await asked;
    shot->complete(answer);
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

QCoro::Task<bool> backgroundNetworkPath()
{
    const auto future = QtConcurrent::run([] { return hasNetworkPath(); });
    co_return co_await future;
}

QCoro::Task<std::optional<bool>> networkPathWithin(NetworkPathCheck check,
                                                   std::shared_ptr<TimerSource> timers,
                                                   std::chrono::milliseconds limit)
{
    auto shot = QueuedOneShot<std::optional<bool>>::make(QCoreApplication::instance());
    const TimerId timer = timers->singleShot(limit, [shot] { shot->complete(std::nullopt); });
    // Runs on by itself: a check that answers after the limit completes a shot nobody reads.
    answerInto(std::move(check), shot);
    auto answer = shot->wait();
    const std::optional<bool> result = co_await answer;
    timers->cancel(timer);
    co_return result;
}

} // namespace kestrovale
