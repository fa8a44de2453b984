#pragma once

#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/timer_source.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrovale::testing {

/// A hub with linked devices whose pulls and playable proxies the test
/// answers by hand, and whose posters come after a set delay in virtual
/// time. Every call it takes is kept for the test to read.
class ScriptedMediaHub final : public IdleHub
{
public:
    struct Pull {
        QString deviceId;
        SessionMediaItem item;
        QString file;
        MediaPullSink events;
    };
    struct Playable {
        QString deviceId;
        SessionMediaItem item;
        ProxySubscription subscription = 0;
        /// Cleared once its listener cancels: a cancelled listener hears nothing.
        ProxyPlayableSink events;
    };
    struct Proxy {
        QString deviceId;
        SessionMediaItem item;
        ProxySubscription subscription = 0;
        /// Cleared once its listener cancels or it ended.
        ProxyPullSink events;
    };

    explicit ScriptedMediaHub(std::shared_ptr<VirtualClock> clock);

    /// Without `connected` pulls fail at once, as with an unlinked device.
    void pull(const QString &deviceId, const SessionMediaItem &item, const QString &file,
              MediaPullSink events, std::shared_ptr<const MediaPullStop> stop) override;
    QCoro::Task<std::optional<QByteArray>> posterFor(QString deviceId, SessionMediaItem item) override;
    QCoro::Task<QList<QByteArray>> filmstripFor(QString deviceId, SessionMediaItem item) override;
    ProxySubscription ensureProxy(const QString &deviceId, const SessionMediaItem &item,
                                  ProxyPullSink events) override;
    ProxySubscription ensureProxyPlayable(const QString &deviceId, const SessionMediaItem &item,
                                          ProxyPlayableSink events) override;
    void cancelProxyListening(ProxySubscription subscription) override;
    void releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item) override;

    /// Writes the item's bytes where the pull goes and reports it done.
    void deliver(std::size_t index, const QByteArray &bytes);
    /// Tells the playable listener at `index`, if it still listens.
    void tellPlayable(std::size_t index, const ProxyPlayableProgress &event);
    /// Tells the proxy listener at `index`, if it still listens.
    void tellProxy(std::size_t index, const ProxyPullProgress &event);
    /// Lets go of the playable listener at `index` without an ending, as a
    /// hub does whose stream broke.
    void dropPlayable(std::size_t index);

    bool connected = true;
    /// Given inside `ensureProxyPlayable` when set, as for a proxy already
    /// cached; the listener is kept, already ended.
    std::optional<ProxyPlayableProgress> playableAtOnce;
    std::vector<Pull> pulls;
    std::vector<Playable> playables;
    std::vector<Proxy> proxies;
    std::vector<ProxySubscription> cancelled;
    std::vector<std::pair<QString, QString>> released; ///< (device id, media id)
    std::chrono::milliseconds posterDelay{0};
    std::optional<QByteArray> poster = QByteArray("POSTER");
    int posterAsks = 0;
    /// The frames every filmstrip request gets, after `posterDelay`.
    QList<QByteArray> filmstrip;
    int filmstripAsks = 0;

private:
    std::shared_ptr<VirtualClock> m_clock;
    ProxySubscription m_lastSubscription = 0;
};

} // namespace kestrovale::testing
