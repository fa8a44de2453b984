// Media of linked devices: the path to a device, its lists, posters and
// filmstrips with their caches, pulls into files and script pulls into the
// library. Media move only over a direct LAN path.
#include "kestrovale/core/one_shot.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/transport_member_session.h"
#include "hub_state.h"
#include "media_file_pull.h"

#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using MediaKey = std::pair<QString, QString>;

QString notConnected(const QString &deviceId)
{
    return u"member "_s + deviceId + u" is not connected"_s;
}

const QString needsDirectLan = QStringLiteral("media pull needs a direct LAN connection to this device");

bool isScript(const SessionMediaItem &item)
{
    return item.kind == u"script"_s;
}

// A missing path counts as not direct, so callers that need the LAN can test this alone and then
// use the path.
bool isDirect(const std::optional<MediaPath> &path)
{
    return path && path->mediaKind == MediaTransportKind::lanDirect;
}

/// One cache of answers by (device, item) with the asks under way: an ask
/// is sent once, every caller in the meantime shares it, and its answer is
/// kept, unless the path it went on closed before it came (a cut is no
/// answer of the device).
template <typename T>
struct CachedAsks {
    // Both maps belong to the hub and are held by reference, so a copy of this struct works on the
    // same cache. It may be used only while the hub lives.
    std::map<MediaKey, T> &answers;
    std::map<MediaKey, std::shared_ptr<InlineOneShot<T>>> &waiting;
};

/// `pathHolds` tells, once the answer came, whether the path it went on is
/// still the device's.
template <typename T>
QCoro::Task<void> keepAnswer(std::shared_ptr<bool> alive, CachedAsks<T> cache, MediaKey key,
                             std::function<bool()> pathHolds, std::shared_ptr<InlineOneShot<T>> shot,
                             QCoro::Task<T> asking)
{
    T answer = co_await asking;
    if (*alive) {
        const auto found = cache.waiting.find(key);
        // The entry may have been cleared and replaced by a newer ask for the same item. Then the
        // newer one stays, and this late answer is not kept.
        if (found != cache.waiting.end() && found->second == shot) {
            cache.waiting.erase(found);
            // Whatever the answer is, it is kept if the path holds, an empty one too: a device
            // that has no poster is not asked again.
            if (pathHolds())
                cache.answers.insert_or_assign(key, answer);
        }
    }
    // The callers that wait get the answer even when it was not kept or the hub is gone. It comes
    // last because it moves the answer away.
    shot->complete(std::move(answer));
}

// Looks in the kept answers, then among the asks under way, and only then sends. Three calls for
// one item before the reply make one request and three waits; a fourth call after the reply is
// served from the cache.
template <typename T, typename Ask>
QCoro::Task<T> askOnce(std::shared_ptr<bool> alive, CachedAsks<T> cache, MediaKey key,
                       std::function<bool()> pathHolds, Ask ask)
{
    if (const auto found = cache.answers.find(key); found != cache.answers.end()) {
        // A copy: QCoro's task moves from an lvalue it is given, which
        // would empty the kept answer for every later ask.
        T kept = found->second;
        co_return kept;
    }
    std::shared_ptr<InlineOneShot<T>> shot;
    if (const auto found = cache.waiting.find(key); found != cache.waiting.end()) {
        shot = found->second;
    } else {
        shot = InlineOneShot<T>::make();
        // Registered before ask() is called, since keepAnswer may run to its end at once and must
        // find its entry to keep the answer.
        cache.waiting.emplace(key, shot);
        detach(keepAnswer<T>(std::move(alive), cache, key, std::move(pathHolds), shot, ask()),
               u"media preview ask"_s);
    }
    auto awaiting = shot->wait();
    co_return co_await awaiting;
}

/// Forces the part file to the disk and renames it, off the event loop.
QCoro::Task<std::optional<QString>> finishInBackground(std::shared_ptr<MediaFilePull> writer)
{
    // The lambda's copy of the pointer keeps the writer alive on the pool thread until finish()
    // returns.
    auto finishing = QtConcurrent::run([writer] { return writer->finish(); });
    co_return co_await finishing;
}

// Ends a pull whose bytes have all come. Done is told only after finish() succeeded, so a listener
// that hears it finds the file under its final name; an error there turns the end into a failure.
QCoro::Task<void> endPull(std::shared_ptr<bool> alive, std::shared_ptr<MediaFilePull> writer,
                          MediaTransferReceiver::EventSink events)
{
    auto finishing = finishInBackground(writer);
    const std::optional<QString> error = co_await finishing;
    // When the hub is gone the file is still finished, but nobody is told.
    if (!*alive)
        co_return;
    if (error)
        events(MediaTransferFailed{.reason = *error});
    else
        events(MediaTransferDone{});
}

} // namespace

// A member's own channel goes first, then the host this computer has joined. The path is a
// snapshot: a later step has to ask again or use holdsPath to know whether it still stands.
std::optional<MediaPath> ConnectivityHub::State::mediaPathTo(const QString &deviceId) const
{
    if (deviceId.isEmpty())
        return std::nullopt;
    if (const auto found = channels.find(deviceId); found != channels.end()) {
        const std::shared_ptr<MemberChannel> &channel = found->second;
        MediaTransferReceiver *receiver = channel->mediaReceiver();
        // A closed channel, or one without a receiver, ends the search; the joined host is not
        // tried in its place.
        if (channel->closed() || !receiver)
            return std::nullopt;
        // The owner keeps the channel, and with it the receiver, alive for as long as the caller
        // holds the path.
        return MediaPath{.receiver = receiver,
                         .proxyReceiver = channel->proxyReceiver(),
                         .mediaKind = channel->mediaKind(),
                         .owner = channel};
    }
    JoinedHostMedia *media = joinedHostMedia.get();
    const TransportMemberSession *session = control.session();
    if (!media || !media->linked() || !session)
        return std::nullopt;
    // The joined session leads only to its host, and only while connected; any other device id
    // gets no path.
    if (session->connectionState() != SessionConnectionState::connected || session->hostId() != deviceId)
        return std::nullopt;
    // There is no owner to hold here: the receivers belong to joinedHostMedia and live only as
    // long as it does.
    return MediaPath{.receiver = &media->receiver(),
                     .proxyReceiver = &media->proxyReceiver(),
                     .mediaKind = media->mediaKind(),
                     .owner = nullptr};
}

// Only the address is compared, so `receiver` may point to one that is already gone. After a
// reconnect that brings a new receiver this is false, and an answer from the old one is not
// cached.
bool ConnectivityHub::State::holdsPath(const QString &deviceId, const MediaTransferReceiver *receiver) const
{
    const std::optional<MediaPath> path = mediaPathTo(deviceId);
    return path && path->receiver == receiver;
}

// Works over any media kind and leaves scripts in the list, unlike deviceMedia.
QCoro::Task<MediaTransferReceiver::ListAnswer> ConnectivityHub::listMedia(QString deviceId)
{
    const std::optional<MediaPath> path = d->mediaPathTo(deviceId);
    if (!path)
        co_return MediaRequestFailure{notConnected(deviceId)};
    auto listing = path->receiver->requestList();
    co_return co_await listing;
}

QCoro::Task<ConnectivityHub::DeviceMediaAnswer> ConnectivityHub::deviceMedia(QString deviceId)
{
    const std::optional<MediaPath> path = d->mediaPathTo(deviceId);
    // No direct path gives an empty list rather than an error; an error means that the device was
    // asked and the listing failed.
    if (!isDirect(path))
        co_return QList<MediaReference>{};
    auto listing = path->receiver->requestList();
    const MediaTransferReceiver::ListAnswer listed = co_await listing;
    if (!listed.ok())
        co_return listed.error();
    QList<MediaReference> media;
    for (const SessionMediaItem &item : *listed) {
        if (!isScript(item))
            media.append(MediaReference{.deviceId = deviceId, .item = item});
    }
    co_return media;
}

QCoro::Task<std::optional<QByteArray>> ConnectivityHub::posterFor(QString deviceId, SessionMediaItem item)
{
    const std::optional<MediaPath> path = d->mediaPathTo(deviceId);
    // Tested before the cache, so a poster fetched earlier is not given either while the device
    // has no direct path.
    if (isScript(item) || !isDirect(path))
        co_return std::nullopt;
    MediaTransferReceiver *receiver = path->receiver;
    // The receiver is called at once within askOnce, or not at all, while `path` still holds its
    // owner. The plain state pointer is used only by the path check, which keepAnswer runs after
    // testing the alive flag.
    auto asking = askOnce(
        d->alive, CachedAsks<std::optional<QByteArray>>{d->posters, d->posterRequests}, {deviceId, item.id},
        [state = d.get(), deviceId, receiver] { return state->holdsPath(deviceId, receiver); },
        [receiver, id = item.id] { return receiver->requestPoster(id); });
    co_return co_await asking;
}

// Works as posterFor does, with its own cache and its own waiting asks. An empty list stands for a
// script, a missing direct path or an empty answer.
QCoro::Task<QList<QByteArray>> ConnectivityHub::filmstripFor(QString deviceId, SessionMediaItem item)
{
    const std::optional<MediaPath> path = d->mediaPathTo(deviceId);
    if (isScript(item) || !isDirect(path))
        co_return QList<QByteArray>{};
    MediaTransferReceiver *receiver = path->receiver;
    auto asking = askOnce(
        d->alive, CachedAsks<QList<QByteArray>>{d->filmstrips, d->filmstripRequests}, {deviceId, item.id},
        [state = d.get(), deviceId, receiver] { return state->holdsPath(deviceId, receiver); },
        [receiver, id = item.id] { return receiver->requestFilmstrip(id); });
    co_return co_await asking;
}

// Problems found before the transfer starts are told through `events` before this returns. A pull
// that runs through gives progress events and then one end, done or failed; one stopped through
// `stop` gives no end event.
void ConnectivityHub::pull(const QString &deviceId, const SessionMediaItem &item, const QString &file,
                           MediaTransferReceiver::EventSink events, std::shared_ptr<const MediaPullStop> stop)
{
    const std::optional<MediaPath> path = d->mediaPathTo(deviceId);
    if (!path) {
        events(MediaTransferFailed{.reason = notConnected(deviceId)});
        return;
    }
    if (path->mediaKind != MediaTransportKind::lanDirect) {
        events(MediaTransferFailed{.reason = needsDirectLan});
        return;
    }
    auto writer = std::make_shared<MediaFilePull>(d->settings.files, file);
    if (const std::optional<QString> error = writer->open()) {
        events(MediaTransferFailed{.reason = *error});
        return;
    }
    // Shared because the handler needs the transfer's id to cancel, while the id is known only
    // once fetch() has returned.
    auto transfer = std::make_shared<QString>();
    // Set once the pull told its end: a write that failed on the last chunk
    // ends it before the receiver's own done.
    auto over = std::make_shared<bool>(false);
    MediaTransferReceiver *receiver = path->receiver;
    *transfer = receiver->fetch(item, writer,
                                [receiver, transfer, over, writer, events, stop,
                                 alive = d->alive](const MediaTransferEvent &event) {
                                    if (*over)
                                        return;
                                    // The stop flag is read only when an event comes, so a stop
                                    // takes effect with the next one. The part file is dropped and
                                    // the caller hears nothing more.
                                    if (stop && stop->requested) {
                                        *over = true;
                                        receiver->cancel(*transfer);
                                        writer->discard();
                                        return;
                                    }
                                    if (std::holds_alternative<MediaTransferProgress>(event)) {
                                        // Writing happens inside the receiver's work, so an error
                                        // there shows up only at the next progress event. It
                                        // becomes the pull's failure, and the transfer is
                                        // cancelled instead of sending further bytes that cannot
                                        // be stored.
                                        if (const std::optional<QString> error = writer->writeError()) {
                                            *over = true;
                                            // The receiver calls from inside its own work, so it is
                                            // there to be told to stop.
                                            receiver->cancel(*transfer);
                                            writer->discard();
                                            events(MediaTransferFailed{.reason = *error});
                                            return;
                                        }
                                        events(event);
                                        return;
                                    }
                                    *over = true;
                                    // The sender's reason is passed on unchanged, after the part
                                    // file is gone.
                                    if (std::holds_alternative<MediaTransferFailed>(event)) {
                                        writer->discard();
                                        events(event);
                                        return;
                                    }
                                    // What is left is the done event. It is held back here,
                                    // because the file is not finished yet; endPull tells the end
                                    // instead.
                                    detach(endPull(alive, writer, events), u"media pull finish"_s);
                                });
}

// An empty optional means that the device has no usable channel; every later problem comes back as
// a failure with words. Only member channels are looked at, not the joined host, and the media
// kind is not asked.
QCoro::Task<ConnectivityHub::ScriptPull> ConnectivityHub::pullScript(QString memberId, SessionMediaItem item)
{
    const auto found = d->channels.find(memberId);
    if (found == d->channels.end() || found->second->closed() || !found->second->mediaReceiver())
        co_return std::optional<Script>();
    // Held while the bytes come, so that its receiver stays.
    const std::shared_ptr<MemberChannel> channel = found->second;
    const std::shared_ptr<ScriptRepository> scripts = d->settings.scripts;
    // Refused by its announced size before a byte is fetched. An item of exactly the limit still
    // passes.
    if (item.size > scriptPullLimit) {
        co_return MediaRequestFailure{
            u"script pull failed: the item's %1 bytes are above the %2-byte limit"_s.arg(item.size).arg(
                scriptPullLimit)};
    }
    if (!scripts)
        co_return MediaRequestFailure{u"script pull failed: this computer's library takes no imports"_s};

    // The receiver takes no more than the announced size, which is capped
    // above, so the buffer is bounded too.
    auto bytes = std::make_shared<ByteAccumulatorSink>();
    // Completed with a reason on failure and with nullopt on success. Progress events leave it
    // open.
    const auto ended = InlineOneShot<std::optional<QString>>::make();
    channel->mediaReceiver()->fetch(item, bytes, [ended](const MediaTransferEvent &event) {
        if (const auto *failed = std::get_if<MediaTransferFailed>(&event))
            ended->complete(failed->reason);
        else if (std::holds_alternative<MediaTransferDone>(event))
            ended->complete(std::nullopt);
    });
    auto ending = ended->wait();
    const std::optional<QString> failure = co_await ending;
    if (failure)
        co_return MediaRequestFailure{u"script pull failed: "_s + *failure};

    // Stateless makes a sequence cut off at the end of the bytes an error, where a decoder with
    // state would wait for the rest.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(bytes->bytes());
    // The decoder works only when its result is turned into the QString above, so the error can be
    // read only after that line.
    if (utf8.hasError())
        co_return MediaRequestFailure{u"script pull failed: the script is not UTF-8 text"_s};
    // The repository is held by this frame, so the import can run to its end even if the hub goes
    // meanwhile.
    auto importing = scripts->importScriptJson(json);
    const RepositoryResult<Script> imported = co_await importing;
    if (!imported.ok())
        co_return MediaRequestFailure{imported.error().message};
    co_return std::optional<Script>(*imported);
}

} // namespace kestrovale
