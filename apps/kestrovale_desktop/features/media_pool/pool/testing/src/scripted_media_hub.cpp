/*
 * Keeps each request in a list, with the sink that came with it, and sends events only when a test
 * calls `deliver`, `tellPlayable` or `tellProxy` with an index into that list. Entries are never
 * removed, so an index stays good for the hub's whole life; a null sink marks a listener that has
 * ended or left. Posters and filmstrips need no such call, as they wait on the shared virtual
 * clock instead.
 */
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <gtest/gtest.h>

#include <QFile>

#include <utility>

namespace kestrovale::testing {

ScriptedMediaHub::ScriptedMediaHub(std::shared_ptr<VirtualClock> clock) : m_clock(std::move(clock)) {}

void ScriptedMediaHub::pull(const QString &deviceId, const SessionMediaItem &item, const QString &file,
                            MediaPullSink events, std::shared_ptr<const MediaPullStop> stop)
{
    // An unlinked device's pull goes to the base class and is not recorded, so `pulls` holds only
    // what a test can answer.
    if (!connected) {
        DesktopConnectivity::pull(deviceId, item, file, std::move(events), std::move(stop));
        return;
    }
    pulls.push_back({deviceId, item, file, std::move(events)});
}

QCoro::Task<std::optional<QByteArray>> ScriptedMediaHub::posterFor(QString deviceId, SessionMediaItem item)
{
    Q_UNUSED(deviceId);
    Q_UNUSED(item);
    ++posterAsks;
    // The delay is read when the request is made, but `poster` only after the wait, so a test can
    // still change the answer in between.
    const auto clock = m_clock;
    auto wait = delay(*clock, posterDelay);
    co_await wait;
    // A copy: the task's return moves from what it is given.
    std::optional<QByteArray> answer = poster;
    co_return answer;
}

QCoro::Task<QList<QByteArray>> ScriptedMediaHub::filmstripFor(QString deviceId, SessionMediaItem item)
{
    Q_UNUSED(deviceId);
    Q_UNUSED(item);
    ++filmstripAsks;
    const auto clock = m_clock;
    auto wait = delay(*clock, posterDelay);
    co_await wait;
    QList<QByteArray> answer = filmstrip;
    co_return answer;
}

DesktopConnectivity::ProxySubscription ScriptedMediaHub::ensureProxy(const QString &deviceId,
                                                                     const SessionMediaItem &item,
                                                                     ProxyPullSink events)
{
    // Proxy and playable listeners draw from one counter that gives 1 first, so a number names one
    // listener across both lists.
    const ProxySubscription subscription = ++m_lastSubscription;
    proxies.push_back({deviceId, item, subscription, std::move(events)});
    return subscription;
}

void ScriptedMediaHub::tellProxy(std::size_t index, const ProxyPullProgress &event)
{
    const ProxyPullSink events = proxies.at(index).events;
    if (!events)
        return;
    // The sink is cleared before the ending is told, so a call made from inside the listener
    // already finds it ended.
    if (endsProxyPull(event))
        proxies.at(index).events = nullptr;
    events(event);
}

DesktopConnectivity::ProxySubscription ScriptedMediaHub::ensureProxyPlayable(const QString &deviceId,
                                                                             const SessionMediaItem &item,
                                                                             ProxyPlayableSink events)
{
    const ProxySubscription subscription = ++m_lastSubscription;
    if (playableAtOnce) {
        playables.push_back({deviceId, item, subscription, nullptr});
        // The listener hears this before the caller has its subscription number. The entry is
        // stored first with a null sink, so indexes still match the order of requests.
        events(*playableAtOnce);
        return subscription;
    }
    playables.push_back({deviceId, item, subscription, std::move(events)});
    return subscription;
}

void ScriptedMediaHub::cancelProxyListening(ProxySubscription subscription)
{
    cancelled.push_back(subscription);
    // Both lists can be searched by number alone, because no number is in both. An unknown one
    // changes nothing but is still noted in `cancelled`.
    for (auto &playable : playables)
        if (playable.subscription == subscription)
            playable.events = nullptr;
    for (auto &proxy : proxies)
        if (proxy.subscription == subscription)
            proxy.events = nullptr;
}

void ScriptedMediaHub::releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item)
{
    released.emplace_back(deviceId, item.id);
}

void ScriptedMediaHub::deliver(std::size_t index, const QByteArray &bytes)
{
    Pull &pull = pulls.at(index);
    QFile file(pull.file);
    // If the file cannot be opened, the assertion returns from here and neither event is sent.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    pull.events(MediaTransferProgress{bytes.size(), pull.item.size});
    pull.events(MediaTransferDone{});
}

void ScriptedMediaHub::tellPlayable(std::size_t index, const ProxyPlayableProgress &event)
{
    // A copy: the listener may cancel while it is told.
    const ProxyPlayableSink events = playables.at(index).events;
    if (!events)
        return;
    if (endsProxyPlayable(event))
        playables.at(index).events = nullptr;
    events(event);
}

void ScriptedMediaHub::dropPlayable(std::size_t index)
{
    playables.at(index).events = nullptr;
}

} // namespace kestrovale::testing
