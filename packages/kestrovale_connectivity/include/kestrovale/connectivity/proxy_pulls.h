#pragma once

#include "kestrovale/connectivity/growing_proxy_file.h"
#include "kestrovale/connectivity/progressive_proxy_server.h"
#include "kestrovale/connectivity/proxy_pull_events.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/media_transport_kind.h"
#include "kestrovale/session/services/media_transfer_events.h"
#include "kestrovale/session/services/proxy_transfer_events.h"
#include "kestrovale/session/session_media_messages.h"

#include <QString>

#include <chrono>
#include "kestrovale/connectivity/media_path.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

class MediaTransferReceiver;
class ProxyTransferReceiver;

/// Finds the path to a device now; none when there is none.
using ProxyPathLookup = std::function<std::optional<MediaPath>(const QString &deviceId)>;

struct ProxyPullsSettings {
    /// The folder of the cache files, made with its parents when needed.
    QString cacheFolder;
    ProxyPathLookup pathTo;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// A device that says nothing about a proxy for this long has stopped
    /// responding; every answer starts the wait again.
    std::chrono::microseconds answerTimeout = std::chrono::seconds(180);
    /// The loopback servers of files that can be played while they arrive.
    ProgressiveProxyServerSettings server;
};

/// A pull key: (device id, media item id).
using ProxyPullKey = std::pair<QString, QString>;

/// Smaller copies of linked devices' videos pulled into the cache folder,
/// and their streaming while they arrive. A pull is keyed by (device, item):
/// two asks while one runs share it and its one request to the device; a
/// finished pull is kept for the rest of the run. The bytes arrive in a
/// "<name>.part" file that takes its final name only once the transfer's
/// digest matched, so a cut or failed transfer never passes for a finished
/// proxy. A file whose head shows its index before its samples is offered
/// for playing from a loopback address while it grows. Runs on the event
/// loop of the thread that made it.
class ProxyPulls final
{
public:
    using PullSink = std::function<void(const ProxyPullProgress &event)>;
    using PlayableSink = std::function<void(const ProxyPlayableProgress &event)>;
    /// Names one listener, for `cancel`.
    using Subscription = quint64;

    /// What a finished pull left in the cache.
    struct Finished {
        bool original = false;
        QString path;
        friend bool operator==(const Finished &, const Finished &) = default;
    };

    explicit ProxyPulls(ProxyPullsSettings settings);
    /// Stops (see `stop`).
    ~ProxyPulls();
    ProxyPulls(const ProxyPulls &) = delete;
    ProxyPulls &operator=(const ProxyPulls &) = delete;

    /// Pulls the proxy of `item` of device `deviceId` into the cache,
    /// reporting to `events` until exactly one ready or failed; may report
    /// the end before it returns. A listener that joins a running pull
    /// hears only what comes after.
    Subscription ensureProxy(const QString &deviceId, const SessionMediaItem &item, PullSink events);
    /// The same pull, and the address to play from while the file arrives
    /// when its head allows it.
    Subscription ensureProxyPlayable(const QString &deviceId, const SessionMediaItem &item,
                                     PlayableSink events);
    /// The listener gives up; the pull goes on for the others.
    void cancel(Subscription subscription);
    /// Stops streaming the file of that pull; it is not offered again.
    void releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item);
    /// Hosting stopped: every running pull fails with "connection lost",
    /// every server closes, and the running pulls and growing files are
    /// forgotten. Finished pulls stay known.
    void stop();

    /// The cache file's name: the device id and item id with every
    /// character but A-Z, a-z, 0-9, ".", "_" and "-" made "_", joined by
    /// "__", then "-" and 8 hex digits of a hash of the raw pair (so that
    /// ids that read alike once cleaned keep files of their own), ".mp4".
    static QString cacheFileName(const QString &deviceId, const QString &itemId);

    std::optional<Finished> finished(const ProxyPullKey &key) const;
    bool pulling(const ProxyPullKey &key) const { return m_pulls.contains(key); }
    std::shared_ptr<GrowingProxyFile> growingFile(const ProxyPullKey &key) const;

private:
    struct Pull;
    struct Playable;

    void run(const std::shared_ptr<Pull> &pull);
    void onRequestEvent(const std::shared_ptr<Pull> &pull, const ProxyProgress &event);
    void armAnswerTimeout(const std::shared_ptr<Pull> &pull);
    void startTransfer(const std::shared_ptr<Pull> &pull, const ProxyReady &ready);
    void onTransferEvent(const std::shared_ptr<Pull> &pull, const MediaTransferEvent &event);
    void emit(const std::shared_ptr<Pull> &pull, const ProxyPullProgress &event);
    void finish(const std::shared_ptr<Pull> &pull, const ProxyPullProgress &event);
    void onPlayableEvent(Subscription subscription, const ProxyPullProgress &event);
    std::optional<QString> maybeStartStreaming(const ProxyPullKey &key);

    ProxyPullsSettings m_settings;
    Subscription m_nextSubscription = 1;
    std::map<ProxyPullKey, Finished> m_ready;
    std::map<ProxyPullKey, std::shared_ptr<Pull>> m_pulls;
    std::map<ProxyPullKey, std::shared_ptr<GrowingProxyFile>> m_growing;
    std::map<Subscription, ProxyPullKey> m_listening;
    std::map<Subscription, std::shared_ptr<Playable>> m_playables;
};

} // namespace kestrovale
