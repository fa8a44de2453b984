/*
 * Fetches a device's proxy of a media item into the cache folder and reports the progress to
 * listeners. A pull asks the device, hears encoding updates, transfers into a part file and
 * renames it at the end; callers with the same key share one running pull, and finish() is where
 * each pull ends. ensureProxyPlayable() sits on top and offers a streaming address during the
 * transfer, once the head of the part file shows that it can be played early. Sinks may call back
 * into this class, so the maps are brought up to date or copied before sinks run.
 */
#include "kestrovale/connectivity/proxy_pulls.h"

#include "kestrovale/connectivity/mp4_box_order.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The smallest head in which sniffMp4BoxOrder() can read a box: four bytes of size and four of
// type.
constexpr qint64 headProbeLeast = 8;
// If the order is still open beyond 8 MiB, the file is not streamed while it grows.
constexpr qint64 headProbeMost = 8 * 1024 * 1024;
/// Room left in a file name of at most 255 bytes for the hash, the part
/// suffix and the extension.
constexpr qsizetype cleanNameMost = 200;

const QString connectionLost = u"connection lost"_s;

QString cleanIdPart(const QString &id)
{
    // Different ids can end up alike: "a/b" and "a:b" both become "a_b". The hash in
    // cacheFileName() tells them apart.
    static const QRegularExpression unsafe(u"[^A-Za-z0-9._-]"_s);
    QString clean = id;
    clean.replace(unsafe, u"_"_s);
    return clean;
}

/// Writes a transfer's pieces to the cache file as they come, and counts
/// what reached the file.
class CacheFileSink final : public MediaByteSink
{
public:
    explicit CacheFileSink(const QString &path) : m_file(path) {}

    // Truncates, so that what an earlier pull left in the part file is not appended to.
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    void add(const QByteArray &piece) override
    {
        // The first failure is final: a later piece written after a lost one would land at the
        // wrong offset.
        if (m_failed)
            return;
        // Flushed at once: the streaming server reads what was counted.
        if (m_file.write(piece) != piece.size() || !m_file.flush()) {
            m_failed = true;
            return;
        }
        // Counted only when the whole piece was written and flushed, so a piece that got in
        // halfway doesn't show.
        m_written += piece.size();
    }
    void close() { m_file.close(); }
    bool failed() const { return m_failed; }
    qint64 written() const { return m_written; }

private:
    QFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
};

// Gives fewer bytes if the file is shorter, and none if it can't be opened.
QByteArray readHead(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

} // namespace

struct ProxyPulls::Pull {
    ProxyPullKey key;
    SessionMediaItem item;
    QString finalPath;
    QString partPath;
    std::map<Subscription, PullSink> listeners;
    // Set once, in finish(). Callbacks of the timer and the receivers test it, as they may still
    // come in later.
    bool ended = false;
    // Present while the device's answer is awaited, so that the timeout and stop() know what to
    // cancel.
    std::optional<QString> request;
    std::optional<TimerId> answerTimer;
    std::optional<QString> transfer;
    std::shared_ptr<CacheFileSink> sink;
    bool original = false;
};

struct ProxyPulls::Playable {
    PlayableSink events;
    // The subscription of the ensureProxy() call underneath, to which cancel() translates; 0 until
    // that call returns.
    Subscription pull = 0;
    ProxyPullKey key;
    // Keeps the streaming address from being sent more than once to a subscriber.
    bool addressGiven = false;
};

ProxyPulls::ProxyPulls(ProxyPullsSettings settings) : m_settings(std::move(settings)) {}

// Listeners of pulls still running are told of a failure from within this destructor, so what
// their sinks use must still exist.
ProxyPulls::~ProxyPulls()
{
    stop();
}

QString ProxyPulls::cacheFileName(const QString &deviceId, const QString &itemId)
{
    QByteArray raw = deviceId.toUtf8();
    // The zero byte marks where one id ends: without it, "ab" with "c" and "a" with "bc" would
    // hash alike.
    raw.append('\0');
    raw.append(itemId.toUtf8());
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toHex().left(8));
    // Only ASCII is left after cleaning, so characters are bytes: at most 200, then 1 for the
    // dash, 8 for the hash, 4 for ".mp4" and 5 for ".part" make 218.
    const QString clean = QString(cleanIdPart(deviceId) + u"__"_s + cleanIdPart(itemId)).left(cleanNameMost);
    return clean + u"-"_s + hash + u".mp4"_s;
}

// Knows only the pulls that ended as ready in this object; a file already on disk is noticed in
// run().
std::optional<ProxyPulls::Finished> ProxyPulls::finished(const ProxyPullKey &key) const
{
    const auto found = m_ready.find(key);
    return found == m_ready.end() ? std::nullopt : std::optional<Finished>(found->second);
}

// An entry outlives its pull, until a new transfer of the same key or stop() takes it out. An
// address given out during the transfer can therefore go on working when the file is complete.
std::shared_ptr<GrowingProxyFile> ProxyPulls::growingFile(const ProxyPullKey &key) const
{
    const auto found = m_growing.find(key);
    return found == m_growing.end() ? nullptr : found->second;
}

// The sink may be called before this returns: scripts, finished proxies and a missing path are
// answered at once, when the caller doesn't have its subscription yet. Cancelling such a
// subscription later does nothing.
ProxyPulls::Subscription ProxyPulls::ensureProxy(const QString &deviceId, const SessionMediaItem &item,
                                                 PullSink events)
{
    const Subscription subscription = m_nextSubscription++;
    const ProxyPullKey key{deviceId, item.id};
    if (item.kind == u"script"_s) {
        events(ProxyPullFailed{u"scripts have no proxy"_s});
        return subscription;
    }
    if (const auto found = m_ready.find(key); found != m_ready.end()) {
        events(ProxyPullReady{found->second.path, found->second.original});
        return subscription;
    }
    if (const auto running = m_pulls.find(key); running != m_pulls.end()) {
        // Whoever joins late hears events from now on; earlier ones are not repeated.
        running->second->listeners.emplace(subscription, std::move(events));
        m_listening.emplace(subscription, key);
        return subscription;
    }
    const std::optional<MediaPath> path = m_settings.pathTo ? m_settings.pathTo(deviceId) : std::nullopt;
    // The receiver is needed only after the encoding, but without it the device would encode a
    // proxy that can't be fetched.
    if (!path || !path->proxyReceiver || !path->receiver
        || path->mediaKind != MediaTransportKind::lanDirect) {
        events(ProxyPullFailed{u"proxy pull needs a direct LAN connection to this device"_s});
        return subscription;
    }
    auto pull = std::make_shared<Pull>();
    pull->key = key;
    pull->item = item;
    pull->finalPath = m_settings.cacheFolder + u"/"_s + cacheFileName(deviceId, item.id);
    pull->partPath = pull->finalPath + u".part"_s;
    pull->listeners.emplace(subscription, std::move(events));
    // Both maps are filled before run(), which may finish the pull at once, and finish() has to
    // find the entries to remove them.
    m_pulls.emplace(key, pull);
    m_listening.emplace(subscription, key);
    run(pull);
    return subscription;
}

// Takes both kinds of subscription. Only the listener goes: the pull runs on even without any, and
// its file still lands in the cache.
void ProxyPulls::cancel(Subscription subscription)
{
    if (const auto playable = m_playables.extract(subscription))
        subscription = playable.mapped()->pull;
    const auto listening = m_listening.extract(subscription);
    if (!listening)
        return;
    if (const auto pull = m_pulls.find(listening.mapped()); pull != m_pulls.end())
        pull->second->listeners.erase(subscription);
}

void ProxyPulls::emit(const std::shared_ptr<Pull> &pull, const ProxyPullProgress &event)
{
    // From a copy: a listener may cancel itself or another.
    const std::map<Subscription, PullSink> listeners = pull->listeners;
    // Checked again before each call, because an earlier sink may have stopped everything; the
    // others have then already heard the end and must not hear older progress after it.
    for (const auto &[subscription, sink] : listeners)
        if (!pull->ended && pull->listeners.contains(subscription))
            sink(event);
}

// Ends a pull once; further calls return at the top. Timer, maps and result are settled before the
// first sink runs, so a sink may ask for the same key again and gets the finished file or, after a
// failure, a new pull.
void ProxyPulls::finish(const std::shared_ptr<Pull> &pull, const ProxyPullProgress &event)
{
    if (pull->ended)
        return;
    pull->ended = true;
    if (pull->answerTimer)
        m_settings.timers->cancel(*pull->answerTimer);
    // Compared by pointer, because stop() empties the map first and a sink may since have started
    // another pull under this key, which has to stay.
    if (const auto running = m_pulls.find(pull->key); running != m_pulls.end() && running->second == pull)
        m_pulls.erase(running);
    if (const auto *ready = std::get_if<ProxyPullReady>(&event))
        m_ready[pull->key] = Finished{ready->original, ready->path};
    const std::map<Subscription, PullSink> listeners = std::exchange(pull->listeners, {});
    for (const auto &[subscription, sink] : listeners)
        m_listening.erase(subscription);
    for (const auto &[subscription, sink] : listeners)
        sink(event);
}

void ProxyPulls::run(const std::shared_ptr<Pull> &pull)
{
    if (!QDir().mkpath(m_settings.cacheFolder)) {
        finish(pull, ProxyPullFailed{u"cannot make the proxy cache folder"_s});
        return;
    }
    // Only a completed transfer is given the final name, so a file with content there needs no new
    // request. Nothing on disk tells whether it was the original, hence false.
    if (QFileInfo(pull->finalPath).size() > 0) {
        finish(pull, ProxyPullReady{pull->finalPath, false});
        return;
    }
    const std::optional<MediaPath> path = m_settings.pathTo(pull->key.first);
    if (!path || !path->proxyReceiver) {
        finish(pull, ProxyPullFailed{connectionLost});
        return;
    }
    // Armed before asking: an answer that comes within request() must find the timer there to
    // cancel it.
    armAnswerTimeout(pull);
    // The receiver may hold on to the callback for longer than the pull lasts.
    const std::weak_ptr<Pull> weak = pull;
    pull->request = path->proxyReceiver->request(pull->item.id, [this, weak](const ProxyProgress &event) {
        if (const std::shared_ptr<Pull> held = weak.lock(); held && !held->ended)
            onRequestEvent(held, event);
    });
}

// Starts the wait afresh on each encoding update, so answerTimeout limits the silence between two
// signs of life and not the whole encoding.
void ProxyPulls::armAnswerTimeout(const std::shared_ptr<Pull> &pull)
{
    if (pull->answerTimer)
        m_settings.timers->cancel(*pull->answerTimer);
    const std::weak_ptr<Pull> weak = pull;
    pull->answerTimer = m_settings.timers->singleShot(m_settings.answerTimeout, [this, weak] {
        const std::shared_ptr<Pull> held = weak.lock();
        if (!held || held->ended)
            return;
        // This timer has fired, so finish() must not cancel it by its old id.
        held->answerTimer.reset();
        if (held->request)
            if (const std::optional<MediaPath> path = m_settings.pathTo(held->key.first);
                path && path->proxyReceiver)
                path->proxyReceiver->cancel(*held->request);
        finish(held, ProxyPullFailed{u"proxy request timed out: the device stopped responding"_s});
    });
}

void ProxyPulls::onRequestEvent(const std::shared_ptr<Pull> &pull, const ProxyProgress &event)
{
    if (const auto *progress = std::get_if<ProxyProgressUpdate>(&event)) {
        armAnswerTimeout(pull);
        emit(pull, ProxyPullEncoding{progress->fraction});
    } else if (const auto *ready = std::get_if<ProxyReady>(&event)) {
        pull->request.reset();
        // The timeout covers the device's answer only; the transfer reports its own failures.
        if (pull->answerTimer)
            m_settings.timers->cancel(*std::exchange(pull->answerTimer, std::nullopt));
        startTransfer(pull, *ready);
    } else if (const auto *failed = std::get_if<ProxyFailed>(&event)) {
        pull->request.reset();
        finish(pull, ProxyPullFailed{failed->reason});
    }
}

void ProxyPulls::startTransfer(const std::shared_ptr<Pull> &pull, const ProxyReady &ready)
{
    pull->original = ready.original;
    // The file of an earlier pull may still be served. Its server is closed before the same part
    // path is truncated below.
    if (const auto old = m_growing.extract(pull->key))
        old.mapped()->release();
    auto growing = std::make_shared<GrowingProxyFile>(pull->partPath, ready.size);
    m_growing.emplace(pull->key, growing);
    // The path may have changed while the device encoded.
    const std::optional<MediaPath> path = m_settings.pathTo(pull->key.first);
    if (!path || !path->receiver || path->mediaKind != MediaTransportKind::lanDirect) {
        growing->markFailed(connectionLost);
        finish(pull, ProxyPullFailed{connectionLost});
        return;
    }
    pull->sink = std::make_shared<CacheFileSink>(pull->partPath);
    if (!pull->sink->open()) {
        const QString reason = u"cannot write the proxy cache file"_s;
        growing->markFailed(reason);
        finish(pull, ProxyPullFailed{reason});
        return;
    }
    // Fetched under the id and size the device gave for the proxy, while name and kind stay those
    // of the item.
    const SessionMediaItem proxy{.id = ready.id,
                                 .name = pull->item.name,
                                 .size = ready.size,
                                 .kind = pull->item.kind,
                                 .durationMs = std::nullopt,
                                 .createdMs = std::nullopt};
    const std::weak_ptr<Pull> weak = pull;
    pull->transfer = path->receiver->fetch(proxy, pull->sink, [this, weak](const MediaTransferEvent &event) {
        if (const std::shared_ptr<Pull> held = weak.lock(); held && !held->ended)
            onTransferEvent(held, event);
    });
}

void ProxyPulls::onTransferEvent(const std::shared_ptr<Pull> &pull, const MediaTransferEvent &event)
{
    const std::shared_ptr<GrowingProxyFile> growing = growingFile(pull->key);
    // Closes before removing, since Windows doesn't delete a file that is open. markFailed() then
    // releases the answers waiting for more bytes, and finish() tells the listeners.
    const auto failWith = [&](const QString &reason) {
        pull->sink->close();
        QFile::remove(pull->partPath);
        if (growing)
            growing->markFailed(reason);
        finish(pull, ProxyPullFailed{reason});
    };
    if (const auto *progress = std::get_if<MediaTransferProgress>(&event)) {
        // The sink can't report a failed write from add(), so a full disk, for instance, is
        // noticed here at the next event.
        if (pull->sink->failed()) {
            if (const std::optional<MediaPath> path = m_settings.pathTo(pull->key.first);
                path && path->receiver && pull->transfer)
                path->receiver->cancel(*pull->transfer);
            failWith(u"cannot write the proxy cache file"_s);
            return;
        }
        const double fraction = progress->total > 0
            ? static_cast<double>(progress->received) / progress->total
            : 0.0;
        // The sink's count and not progress->received, because answers read from disk up to this
        // number. It has to come before emit(), in which maybeStartStreaming() looks at it.
        if (growing)
            growing->noteWritten(pull->sink->written());
        emit(pull, ProxyPullTransferring{fraction});
    } else if (std::holds_alternative<MediaTransferDone>(event)) {
        pull->sink->close();
        if (pull->sink->failed()) {
            failWith(u"cannot write the proxy cache file"_s);
            return;
        }
        // The digest matched: only now does the file take the name that
        // marks a finished proxy.
        QFile::remove(pull->finalPath);
        // QFile::rename() doesn't replace an existing file, hence the removal before it.
        if (!QFile::rename(pull->partPath, pull->finalPath)) {
            failWith(u"cannot move the proxy into the cache"_s);
            return;
        }
        // Also switches the path to the final name, where answers still being written find the
        // file when they open it for their next slice.
        if (growing)
            growing->markComplete(pull->finalPath);
        finish(pull, ProxyPullReady{pull->finalPath, pull->original});
    } else if (const auto *failed = std::get_if<MediaTransferFailed>(&event)) {
        failWith(failed->reason);
    }
}

ProxyPulls::Subscription ProxyPulls::ensureProxyPlayable(const QString &deviceId,
                                                         const SessionMediaItem &item, PlayableSink events)
{
    const Subscription subscription = m_nextSubscription++;
    auto playable = std::make_shared<Playable>();
    playable->events = std::move(events);
    playable->key = {deviceId, item.id};
    // Stored before ensureProxy(), which may report at once: onPlayableEvent() drops events whose
    // subscription it can't find. If that first event is also the last, the entry is erased again,
    // and the local pointer keeps the Playable alive for the assignment below.
    m_playables.emplace(subscription, playable);
    playable->pull = ensureProxy(deviceId, item, [this, subscription](const ProxyPullProgress &event) {
        onPlayableEvent(subscription, event);
    });
    return subscription;
}

void ProxyPulls::onPlayableEvent(Subscription subscription, const ProxyPullProgress &event)
{
    const auto found = m_playables.find(subscription);
    if (found == m_playables.end())
        return;
    // Held by an own pointer, because the entry may be erased just below or by a sink that
    // cancels.
    const std::shared_ptr<Playable> playable = found->second;
    if (endsProxyPull(event))
        m_playables.erase(found);
    if (const auto *encoding = std::get_if<ProxyPullEncoding>(&event)) {
        playable->events(ProxyPlayableEncoding{encoding->fraction});
    } else if (const auto *transferring = std::get_if<ProxyPullTransferring>(&event)) {
        playable->events(ProxyPlayableTransferring{transferring->fraction});
        // The sink may have cancelled in the call above; no server is started for it then.
        if (playable->addressGiven || !m_playables.contains(subscription))
            return;
        if (const std::optional<QString> url = maybeStartStreaming(playable->key);
            url && m_playables.contains(subscription)) {
            playable->addressGiven = true;
            playable->events(ProxyPlayableStreamable{*url});
        }
    } else if (const auto *ready = std::get_if<ProxyPullReady>(&event)) {
        playable->events(ProxyPlayableReady{ready->path});
    } else {
        playable->events(ProxyPlayableFailed{});
    }
}

// Without an address, the answer is either "not yet" or "not at all", and streamDecided tells them
// apart: once it is set and no server runs, later calls return without reading the file.
std::optional<QString> ProxyPulls::maybeStartStreaming(const ProxyPullKey &key)
{
    const std::shared_ptr<GrowingProxyFile> file = growingFile(key);
    if (!file)
        return std::nullopt;
    // Several playable subscriptions of one key share the same server and address.
    if (ProgressiveProxyServer *server = file->server())
        return server->url().toString();
    if (file->streamDecided || file->probing || file->writtenBytes() < headProbeLeast)
        return std::nullopt;
    if (file->writtenBytes() > headProbeMost) {
        file->streamDecided = true;
        return std::nullopt;
    }
    file->probing = true;
    // Reads from the start each time, as the sniffer keeps nothing between calls; headProbeMost
    // limits what that costs.
    const QByteArray head = readHead(file->path(), file->writtenBytes());
    file->probing = false;
    if (head.isEmpty())
        return std::nullopt;
    switch (sniffMp4BoxOrder(head)) {
    case Mp4BoxOrder::undetermined:
        // Left undecided, so the next progress event tries again with more bytes.
        return std::nullopt;
    case Mp4BoxOrder::mdatFirst:
        // The "moov" box holds the index a player needs, and here it comes after the media data,
        // so playing can't begin before the end has arrived.
        file->streamDecided = true;
        return std::nullopt;
    case Mp4BoxOrder::moovFirst:
        break;
    }
    // Set before serve(), so that a server that can't start is not tried again on each progress
    // event.
    file->streamDecided = true;
    std::unique_ptr<ProgressiveProxyServer> server = ProgressiveProxyServer::serve(file, m_settings.server);
    if (!server)
        return std::nullopt;
    const QString url = server->url().toString();
    file->setServer(std::move(server));
    return url;
}

// Closes the server and leaves the pull running. streamDecided stays set, so no new server is
// started for this file.
void ProxyPulls::releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item)
{
    if (const std::shared_ptr<GrowingProxyFile> file = growingFile({deviceId, item.id}))
        file->release();
}

void ProxyPulls::stop()
{
    // Swapped out, because finish() calls sinks and these may start new pulls while the loop runs.
    const auto pulls = std::exchange(m_pulls, {});
    for (const auto &[key, pull] : pulls) {
        if (const std::optional<MediaPath> path = m_settings.pathTo ? m_settings.pathTo(key.first)
                                                                    : std::nullopt) {
            // The pull has not ended yet, so a receiver that reports back from within cancel() may
            // finish it here; the finish() below then does nothing.
            if (pull->request && path->proxyReceiver)
                path->proxyReceiver->cancel(*pull->request);
            if (pull->transfer && path->receiver)
                path->receiver->cancel(*pull->transfer);
        }
        if (pull->sink) {
            pull->sink->close();
            // An unfinished part file is of no use later, as a new pull starts from the first
            // byte.
            QFile::remove(pull->partPath);
        }
        finish(pull, ProxyPullFailed{connectionLost});
    }
    const auto growing = std::exchange(m_growing, {});
    // Closing a server also cuts the answers that wait for bytes which will no longer come.
    for (const auto &[key, file] : growing)
        file->release();
}

} // namespace kestrovale
