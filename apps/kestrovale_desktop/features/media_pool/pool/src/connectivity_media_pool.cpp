/*
 * Joins the local media library and the hub of linked devices. Most calls pass straight to one of
 * the two, while saves and fetches of originals run as detached coroutines. Both are kept in maps
 * by device and item id, so that a second request joins the running work, and the entry goes when
 * the work ends. A pull writes to a part file, which becomes the real one only after the whole
 * pull succeeded. The pool can be destroyed during a wait, so these coroutines hold a QPointer to
 * it and check it before they use its members again.
 */
#include "kestrovale/media_pool/connectivity_media_pool.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/media_pool/pull_into_file.h"
#include "kestrovale/platform/device/reveal_in_file_manager.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

namespace kestrovale {

using namespace Qt::StringLiterals;

// Held by shared pointer, so that `tellOriginal` can drop the map's entry and still go through the
// listeners.
struct ConnectivityMediaPool::OriginalFetch {
    std::map<OriginalSubscription, OriginalSink> listeners;
};

// The hub and the library are kept by reference and have to outlive the pool.
ConnectivityMediaPool::ConnectivityMediaPool(DesktopConnectivity &hub, LocalMediaLibrary &library,
                                             MediaFileActions fileActions,
                                             ConnectivityMediaPoolSettings settings)
    : m_hub(hub), m_library(library), m_fileActions(std::move(fileActions)), m_settings(std::move(settings))
{
    if (!m_settings.reveal)
        m_settings.reveal = [](QString path) { return revealInFileManager(std::move(path)); };
    connect(&m_library, &LocalMediaLibrary::changes, this, &ConnectivityMediaPool::changes);
    connect(&m_hub, &DesktopConnectivity::changed, this, &ConnectivityMediaPool::hubChanged);
}

ConnectivityMediaPool::~ConnectivityMediaPool() = default;

QCoro::Task<QList<SessionMediaItem>> ConnectivityMediaPool::localMedia()
{
    co_return co_await m_library.list();
}

QString ConnectivityMediaPool::localMediaPath(const SessionMediaItem &item) const
{
    return m_library.fileFor(item.id);
}

QCoro::Task<std::optional<QByteArray>> ConnectivityMediaPool::localStill(SessionMediaItem item)
{
    co_return co_await m_library.stillFor(item.id);
}

QCoro::Task<std::optional<std::chrono::microseconds>> ConnectivityMediaPool::localDuration(
    SessionMediaItem item)
{
    const auto facts = co_await m_library.factsFor(item.id);
    if (!facts)
        co_return std::nullopt;
    co_return facts->duration;
}

QCoro::Task<std::optional<QList<double>>> ConnectivityMediaPool::waveformOf(QString path)
{
    co_return co_await m_library.waveformOf(std::move(path));
}

QCoro::Task<QList<MediaImportResult>> ConnectivityMediaPool::importFiles(QStringList paths)
{
    QList<MediaImportResult> results;
    // `paths` is taken by value and lives in the coroutine's frame, so the loop can use its
    // elements across the waits.
    for (const QString &path : paths)
        results.append(co_await m_library.importFile(path));
    co_return results;
}

QCoro::Task<bool> ConnectivityMediaPool::renameLocal(SessionMediaItem item, QString newName)
{
    co_return m_library.rename(item.id, newName).has_value();
}

QCoro::Task<bool> ConnectivityMediaPool::trashLocal(SessionMediaItem item)
{
    const QPointer<ConnectivityMediaPool> alive(this);
    const auto trashed = co_await m_fileActions.trash(localMediaPath(item));
    // The call itself has to succeed and its answer has to be true; otherwise the item stays in
    // the library. If the pool went away during the wait, the library is left alone but the caller
    // still gets the answer.
    const bool ok = trashed.ok() && trashed.value();
    if (ok && alive)
        m_library.forget(item.id);
    co_return ok;
}

QCoro::Task<void> ConnectivityMediaPool::revealLocalMedia(SessionMediaItem item)
{
    co_await m_settings.reveal(localMediaPath(item));
}

QCoro::Task<bool> ConnectivityMediaPool::dragOut(QString path, std::optional<QByteArray> preview)
{
    const auto started = co_await m_fileActions.startDrag(std::move(path), std::move(preview));
    co_return started.ok() && started.value();
}

QCoro::Task<DesktopConnectivity::DeviceMediaAnswer> ConnectivityMediaPool::deviceMedia(QString deviceId)
{
    co_return co_await m_hub.deviceMedia(std::move(deviceId));
}

std::optional<QString> ConnectivityMediaPool::savedPathOf(const QString &deviceId,
                                                          const SessionMediaItem &item)
{
    return m_library.savedCopyOf(item, deviceId);
}

std::shared_ptr<MediaSaveJob> ConnectivityMediaPool::saveInFlight(const QString &deviceId,
                                                                  const SessionMediaItem &item) const
{
    const auto found = m_saves.find({deviceId, item.id});
    return found == m_saves.end() ? nullptr : found->second;
}

std::shared_ptr<MediaSaveJob> ConnectivityMediaPool::saveMedia(const QString &deviceId,
                                                               const SessionMediaItem &item)
{
    Key key{deviceId, item.id};
    if (const auto found = m_saves.find(key); found != m_saves.end())
        return found->second;
    auto job = std::make_shared<MediaSaveJob>();
    // Entered before `runSave` starts, because that runs at once up to its first wait. When
    // `beginSave` fails, the save is over and the entry erased before `detach` returns; an entry
    // made afterwards would stay, and later calls would join a dead job.
    m_saves.emplace(key, job);
    // Told after the caller has the job in hand, so that a listener that
    // reads `saveInFlight` finds it.
    QMetaObject::invokeMethod(this, &ConnectivityMediaPool::changes, Qt::QueuedConnection);
    detach(runSave(std::move(key), deviceId, item, job), u"media save"_s);
    return job;
}

QCoro::Task<void> ConnectivityMediaPool::runSave(Key key, QString deviceId, SessionMediaItem item,
                                                 std::shared_ptr<MediaSaveJob> job)
{
    const QPointer<ConnectivityMediaPool> alive(this);
    const MediaSaveState outcome = co_await save(std::move(deviceId), std::move(item), job);
    // Finished before the entry is erased, so a listener called from here still finds the job
    // through `saveInFlight`. It is finished even when the pool is gone, so that those waiting for
    // it get their answer.
    job->finish(outcome);
    if (!alive)
        co_return;
    m_saves.erase(key);
    Q_EMIT changes();
}

// Takes one save through its stages: a part file from the library, the pull, the poster, the
// commit. While the pool lives, a failure after the first stage hands the part to `abandonSave`.
QCoro::Task<MediaSaveState> ConnectivityMediaPool::save(QString deviceId, SessionMediaItem item,
                                                        std::shared_ptr<MediaSaveJob> job)
{
    const QPointer<ConnectivityMediaPool> alive(this);
    const auto part = m_library.beginSave(item, deviceId);
    if (!part)
        co_return MediaSaveFailed{};
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    std::function<void(double)> progress = [job](double fraction) { job->report(fraction); };
    // The progress callback holds the job and not the pool, so a fraction can be reported without
    // the pool.
    const bool pulled = co_await pullIntoFile(m_hub, deviceId, item, part.value(), std::move(progress));
    if (!alive)
        co_return MediaSaveFailed{};
    if (!pulled) {
        m_library.abandonSave(part.value());
        co_return MediaSaveFailed{};
    }
    const auto poster = co_await posterWithin(deviceId, item);
    if (!alive)
        co_return MediaSaveFailed{};
    const auto saved = m_library.commitSave(part.value(), item, deviceId, poster);
    if (!saved) {
        m_library.abandonSave(part.value());
        co_return MediaSaveFailed{};
    }
    co_return MediaSaveDone{saved.value()};
}

// Lets a timer and the hub race to complete one shared answer; the first decides. With the default
// wait of 2 seconds, a poster that takes 0.3 seconds is returned then, and one that takes 3
// seconds comes too late, so the result is none.
QCoro::Task<std::optional<QByteArray>> ConnectivityMediaPool::posterWithin(QString deviceId,
                                                                           SessionMediaItem item)
{
    const auto answer = InlineOneShot<std::optional<QByteArray>>::make();
    // A copy of its own, since the pool may be gone when the timer is cancelled after the wait.
    const auto timers = m_settings.timers;
    const auto timer = timers->singleShot(m_settings.posterWait,
                                          [answer] { answer->complete(std::nullopt); });
    // Captures nothing on purpose: a coroutine keeps its parameters in its frame, but captures
    // stay in the lambda object, which is gone once this function ends, while a late poster may
    // still be awaited.
    const auto ask = [](QCoro::Task<std::optional<QByteArray>> asking,
                        std::shared_ptr<InlineOneShot<std::optional<QByteArray>>> into) -> QCoro::Task<void> {
        into->complete(co_await std::move(asking));
    };
    auto asking = m_hub.posterFor(std::move(deviceId), std::move(item));
    detach(ask(std::move(asking), answer), u"media save poster"_s);
    auto waiting = answer->wait();
    auto poster = co_await waiting;
    timers->cancel(timer);
    co_return poster;
}

QCoro::Task<std::optional<QString>> ConnectivityMediaPool::exportMedia(QString deviceId,
                                                                       SessionMediaItem item)
{
    const auto job = saveMedia(deviceId, item);
    co_return co_await job->completion();
}

// Tries a saved copy, a running fetch, a whole play-cache copy and then a new fetch. `events` may
// be called before this returns, when a file is at hand or a new fetch fails at once, so a caller
// can't count on having the subscription by then.
ConnectivityMediaPool::OriginalSubscription ConnectivityMediaPool::ensureOriginal(
    const QString &deviceId, const SessionMediaItem &item, OriginalSink events)
{
    const OriginalSubscription subscription = ++m_lastSubscription;
    if (const auto saved = m_library.savedCopyOf(item, deviceId)) {
        events(ProxyPullReady{*saved, true});
        return subscription;
    }
    Key key{deviceId, item.id};
    if (const auto running = m_originals.find(key); running != m_originals.end()) {
        running->second->listeners.emplace(subscription, std::move(events));
        return subscription;
    }
    const QString target = m_library.playCacheFileFor(item, deviceId);
    const auto length = m_settings.files->length(target);
    // The size tells a whole copy from another: for an item of 1000 bytes, a cached file of 400 is
    // not taken and gets fetched anew. A length that can't be read leads to a fetch as well.
    if (length && length.value() == item.size) {
        events(ProxyPullReady{target, true});
        return subscription;
    }
    auto fetch = std::make_shared<OriginalFetch>();
    fetch->listeners.emplace(subscription, std::move(events));
    // Entered before `runOriginal` starts, since that reaches its listeners through this map and
    // can fail before its first wait.
    m_originals.emplace(key, std::move(fetch));
    detach(runOriginal(std::move(key), deviceId, item, target), u"original fetch"_s);
    return subscription;
}

// A subscription doesn't name its fetch, so all running ones are searched; numbers are not reused
// between fetches, and an unknown one changes nothing. The fetch itself stays, even with no
// listener left.
void ConnectivityMediaPool::stopListening(OriginalSubscription subscription)
{
    for (auto &[key, fetch] : m_originals)
        fetch->listeners.erase(subscription);
}

void ConnectivityMediaPool::tellOriginal(const Key &key, const ProxyPullProgress &event)
{
    const auto found = m_originals.find(key);
    if (found == m_originals.end())
        return;
    const auto fetch = found->second;
    // The entry goes before the listeners hear of the ending, so one that calls `ensureOriginal`
    // from its sink doesn't join a fetch that is over.
    if (endsProxyPull(event))
        m_originals.erase(found);
    // A listener may stop listening (or start another fetch) while told.
    const auto listeners = fetch->listeners;
    // If listener 1 stops listener 2 while both are being told of a transfer's progress, the copy
    // still holds 2 but the live map doesn't, so 2 is skipped.
    for (const auto &[subscription, sink] : listeners)
        if (fetch->listeners.contains(subscription))
            sink(event);
}

QCoro::Task<void> ConnectivityMediaPool::runOriginal(Key key, QString deviceId, SessionMediaItem item,
                                                     QString target)
{
    const QPointer<ConnectivityMediaPool> alive(this);
    // Held here so that the part file can be removed or renamed even after the pool is gone.
    const auto files = m_settings.files;
    // Keeps a half-finished pull from ever lying under the name that `ensureOriginal` looks for.
    const QString part = target + u".part"_s;
    if (const auto made = files->createFolders(QFileInfo(target).path()); !made) {
        tellOriginal(key, ProxyPullFailed{made.error().message()});
        co_return;
    }
    // The hub never writes over a file: a copy of another size and a part
    // left by an earlier run go first.
    files->remove(part);
    files->remove(target);
    std::function<void(double)> progress = [this, alive, key](double fraction) {
        if (alive)
            tellOriginal(key, ProxyPullTransferring{fraction});
    };
    const bool pulled = co_await pullIntoFile(m_hub, deviceId, item, part, std::move(progress));
    if (!pulled) {
        files->remove(part);
        if (alive)
            tellOriginal(key, ProxyPullFailed{u"transfer failed"_s});
        co_return;
    }
    // Done before the pool is checked: a finished pull is kept even when nobody is left to tell,
    // and a later `ensureOriginal` can find it by its size.
    const auto moved = files->rename(part, target, RenameMode::replace);
    if (!alive)
        co_return;
    if (!moved) {
        files->remove(part);
        tellOriginal(key, ProxyPullFailed{moved.error().message()});
        co_return;
    }
    tellOriginal(key, ProxyPullReady{target, true});
}

DesktopConnectivity::ProxySubscription ConnectivityMediaPool::ensureProxy(
    const QString &deviceId, const SessionMediaItem &item, DesktopConnectivity::ProxyPullSink events)
{
    return m_hub.ensureProxy(deviceId, item, std::move(events));
}

DesktopConnectivity::ProxySubscription ConnectivityMediaPool::ensureProxyPlayable(
    const QString &deviceId, const SessionMediaItem &item, DesktopConnectivity::ProxyPlayableSink events)
{
    return m_hub.ensureProxyPlayable(deviceId, item, std::move(events));
}

// Takes the numbers the hub gave out through `ensureProxy` and `ensureProxyPlayable`. Those of
// `ensureOriginal` are counted separately and belong to `stopListening`.
void ConnectivityMediaPool::cancelProxyListening(DesktopConnectivity::ProxySubscription subscription)
{
    m_hub.cancelProxyListening(subscription);
}

void ConnectivityMediaPool::releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item)
{
    m_hub.releasePlayableProxy(deviceId, item);
}

// Sets no time limit of its own; `posterWait` applies only to the poster of a save.
QCoro::Task<std::optional<QByteArray>> ConnectivityMediaPool::posterFor(QString deviceId,
                                                                        SessionMediaItem item)
{
    co_return co_await m_hub.posterFor(std::move(deviceId), std::move(item));
}

QCoro::Task<QList<QByteArray>> ConnectivityMediaPool::filmstripFor(QString deviceId, SessionMediaItem item)
{
    co_return co_await m_hub.filmstripFor(std::move(deviceId), std::move(item));
}

} // namespace kestrovale
