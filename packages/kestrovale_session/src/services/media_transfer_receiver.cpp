/*
 * Requests lists, posters, filmstrips and item bytes from a peer and matches the replies by
 * request id. The first three park a coroutine on a one-shot that the reply, a timeout or close()
 * completes; whichever takes the map entry out first settles it. fetch() reports through events
 * instead, while onChunk() checks each chunk and feeds the sink. An entry leaves its map before
 * its final answer or event goes out, because the listener may call back in or destroy the
 * receiver.
 */
#include "kestrovale/session/services/media_transfer_receiver.h"

#include "running_sha256.h"

#include "kestrovale/core/one_shot.h"

#include <utility>
#include <vector>

namespace kestrovale {

namespace {

const QString connectionLost = QStringLiteral("connection lost");

// Any invalid character rejects the whole text instead of being skipped. Empty text is valid and
// gives an empty array.
std::optional<QByteArray> fromBase64(const QString &text)
{
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

struct MediaTransferReceiver::Transfer {
    // Size of the whole item, not of the part requested, so a fetch that starts at an offset is
    // complete when received reaches this value.
    qint64 total = 0;
    /// Bytes received so far, counted from the item's start: the offset
    /// the next chunk must bear.
    qint64 received = 0;
    std::shared_ptr<MediaByteSink> sink;
    EventSink events;
    // Covers only the bytes of this transfer: after a fetch from offset 500, the peer's digest
    // must be that of bytes 500 onward.
    RunningSha256 digest;
    std::optional<TimerId> stall;
};

// A parked request. The one-shot is shared with the waiting coroutine, so it survives the removal
// of the map entry that precedes its completion.
template <typename T>
struct MediaTransferReceiver::Waiting {
    std::shared_ptr<InlineOneShot<T>> answer = InlineOneShot<T>::make();
    TimerId timeout = 0;
};

MediaTransferReceiver::MediaTransferReceiver(MediaTransferReceiverSettings settings)
    : m_settings(std::move(settings))
{
}

MediaTransferReceiver::~MediaTransferReceiver()
{
    close();
}

// Running transfers are not counted.
int MediaTransferReceiver::waitingRequestCount() const
{
    return static_cast<int>(m_lists.size() + m_posters.size() + m_filmstrips.size());
}

void MediaTransferReceiver::send(const SessionMessage &message) const
{
    if (!m_closed && m_settings.send)
        m_settings.send(message);
}

// Suspends until handle(), the timer or close() completes the one-shot. No member is used after
// the await, so the coroutine can still finish when the receiver is gone. The poster and filmstrip
// requests follow the same pattern.
QCoro::Task<MediaTransferReceiver::ListAnswer> MediaTransferReceiver::requestList()
{
    if (m_closed)
        co_return MediaRequestFailure{connectionLost};
    const QString req = m_settings.ids->next(u"list");
    auto waiting = std::make_shared<Waiting<ListAnswer>>();
    // Extracting the entry makes the request unknown to handle(), so a reply that comes after the
    // timeout is dropped.
    waiting->timeout = m_settings.timers->singleShot(m_settings.listTimeout, [this, req] {
        if (const auto node = m_lists.extract(req))
            node.mapped()->answer->complete(MediaRequestFailure{
                QStringLiteral("media list request timed out")});
    });
    // Registered before the request is sent, so that a reply delivered from inside send() finds
    // its entry.
    m_lists.emplace(req, waiting);
    const auto answer = waiting->answer;
    send(MediaListRequest{req});
    auto awaiting = answer->wait();
    ListAnswer result = co_await awaiting;
    co_return result;
}

// The caller sees nullopt alike for a timeout, a closed channel, a reply without a picture and one
// that does not decode.
QCoro::Task<std::optional<QByteArray>> MediaTransferReceiver::requestPoster(const QString &itemId)
{
    if (m_closed)
        co_return std::nullopt;
    const QString req = m_settings.ids->next(u"poster");
    auto waiting = std::make_shared<Waiting<std::optional<QByteArray>>>();
    waiting->timeout = m_settings.timers->singleShot(m_settings.posterTimeout, [this, req] {
        if (const auto node = m_posters.extract(req))
            node.mapped()->answer->complete(std::nullopt);
    });
    m_posters.emplace(req, waiting);
    const auto answer = waiting->answer;
    send(MediaPosterRequest{req, itemId});
    auto awaiting = answer->wait();
    std::optional<QByteArray> result = co_await awaiting;
    co_return result;
}

// An empty list stands for a timeout or a closed channel as well as for a reply without a usable
// frame.
QCoro::Task<QList<QByteArray>> MediaTransferReceiver::requestFilmstrip(const QString &itemId)
{
    if (m_closed)
        co_return QList<QByteArray>{};
    const QString req = m_settings.ids->next(u"filmstrip");
    auto waiting = std::make_shared<Waiting<QList<QByteArray>>>();
    waiting->timeout = m_settings.timers->singleShot(m_settings.filmstripTimeout, [this, req] {
        if (const auto node = m_filmstrips.extract(req))
            node.mapped()->answer->complete(QList<QByteArray>{});
    });
    m_filmstrips.emplace(req, waiting);
    const auto answer = waiting->answer;
    send(MediaFilmstripRequest{req, itemId, m_settings.filmstripFrames});
    auto awaiting = answer->wait();
    QList<QByteArray> result = co_await awaiting;
    co_return result;
}

// Returns an id even when the fetch fails at once; the failure event then arrives before the
// caller has that id. An offset equal to the size is accepted: at 1000 of 1000 bytes, an empty
// last chunk with the digest of no bytes completes the transfer.
QString MediaTransferReceiver::fetch(const SessionMediaItem &item, std::shared_ptr<MediaByteSink> sink,
                                     EventSink events, qint64 offset)
{
    const QString id = m_settings.ids->next(u"xfer");
    if (m_closed) {
        events(MediaTransferFailed{connectionLost});
        return id;
    }
    if (offset < 0 || offset > item.size) {
        events(MediaTransferFailed{
            QStringLiteral("offset %1 lies outside the item's %2 bytes").arg(offset).arg(item.size)});
        return id;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->total = item.size;
    transfer->received = offset;
    transfer->sink = std::move(sink);
    transfer->events = std::move(events);
    armStall(id, *transfer);
    m_transfers.emplace(id, transfer);
    send(MediaFetchRequest{id, item.id, offset});
    return id;
}

// Restarts the wait for data. The old timer must be cancelled first, or it would fail a transfer
// that is still moving.
void MediaTransferReceiver::armStall(const QString &id, Transfer &transfer)
{
    if (transfer.stall)
        m_settings.timers->cancel(*transfer.stall);
    transfer.stall = m_settings.timers->singleShot(m_settings.stallTimeout, [this, id] {
        // The count is in microseconds, so 30'000'000 reads as 30 s.
        fail(id, QStringLiteral("no data for %1 s").arg(m_settings.stallTimeout.count() / 1'000'000));
    });
}

// Tells the peer but sends the listener no event. Chunks still on their way find no entry and are
// ignored, and an unknown or finished id does nothing.
void MediaTransferReceiver::cancel(const QString &transfer)
{
    const auto node = m_transfers.extract(transfer);
    if (!node)
        return;
    if (node.mapped()->stall)
        m_settings.timers->cancel(*node.mapped()->stall);
    send(MediaTransferAbort{transfer, QStringLiteral("cancelled")});
}

// The counterpart of cancel(): the listener gets the event and the peer gets no message. Since the
// entry is taken out first, a second failure of the same transfer is silent.
void MediaTransferReceiver::fail(const QString &transfer, const QString &reason)
{
    const auto node = m_transfers.extract(transfer);
    if (!node)
        return;
    const std::shared_ptr<Transfer> ended = node.mapped();
    if (ended->stall)
        m_settings.timers->cancel(*ended->stall);
    // Nothing of this receiver is touched after the event: its listener
    // may end the channel.
    ended->events(MediaTransferFailed{reason});
}

void MediaTransferReceiver::onChunk(const MediaChunkMessage &chunk)
{
    const auto found = m_transfers.find(chunk.x);
    if (found == m_transfers.end())
        return;
    // This hold keeps the transfer alive after its entry is erased, whether below or by a listener
    // that calls cancel().
    const std::shared_ptr<Transfer> transfer = found->second;
    // Chunks must join without gap or overlap. After 300 bytes only offset 300 is accepted; a
    // repeat of 0 or a jump to 600 ends the transfer.
    if (chunk.off != transfer->received) {
        fail(
            chunk.x,
            QStringLiteral("unexpected chunk offset %1, expected %2").arg(chunk.off).arg(transfer->received));
        return;
    }
    const std::optional<QByteArray> bytes = fromBase64(chunk.data);
    if (!bytes) {
        fail(chunk.x, QStringLiteral("chunk at offset %1 is not valid base64").arg(chunk.off));
        return;
    }
    // Checked before the sink takes anything: a peer cannot make this
    // computer hold more than the size it announced.
    if (bytes->size() > transfer->total - transfer->received) {
        fail(chunk.x, QStringLiteral("more bytes than the announced %1").arg(transfer->total));
        return;
    }
    std::optional<MediaTransferEvent> ending;
    // The verdict is noted here but delivered last, so the listener sees the progress of the final
    // bytes first. With 900 of 1000 bytes received, a last chunk of 80 still reaches the sink,
    // then fails as ended at 980 of 1000.
    if (chunk.last) {
        if (transfer->received + bytes->size() != transfer->total)
            ending = MediaTransferFailed{QStringLiteral("transfer ended at %1 of %2 bytes")
                                             .arg(transfer->received + bytes->size())
                                             .arg(transfer->total)};
        else if (!chunk.sha)
            ending = MediaTransferFailed{QStringLiteral("last chunk carries no digest")};
    }
    if (!bytes->isEmpty()) {
        transfer->digest.add(*bytes);
        transfer->sink->add(*bytes);
        transfer->received += bytes->size();
    }
    if (chunk.last && !ending) {
        const QString digest = transfer->digest.finishHex();
        // An empty digest means hashing failed, and without this test it would match an empty one
        // from the peer. Case is ignored because hex digits may come in either.
        ending = !digest.isEmpty() && chunk.sha->compare(digest, Qt::CaseInsensitive) == 0
            ? MediaTransferEvent(MediaTransferDone{})
            : MediaTransferEvent(MediaTransferFailed{QStringLiteral("integrity check failed")});
    }
    // A last chunk has an ending by now, and any other chunk has none. Erasing before the events
    // means that a cancel() from a listener finds nothing and sends no abort.
    if (ending) {
        m_transfers.erase(chunk.x);
        if (transfer->stall)
            m_settings.timers->cancel(*transfer->stall);
    } else {
        armStall(chunk.x, *transfer);
    }
    // From here only the transfer's own copy is used: a listener may cancel
    // it or end the channel from inside an event.
    if (!bytes->isEmpty())
        transfer->events(MediaTransferProgress{transfer->received, transfer->total});
    if (ending)
        transfer->events(*ending);
}

// Replies are looked up by id in the map of their own kind, so one that is late, repeated or
// unknown has no effect.
void MediaTransferReceiver::handle(const SessionMessage &message)
{
    if (m_closed)
        return;
    if (const auto *chunk = std::get_if<MediaChunkMessage>(&message)) {
        onChunk(*chunk);
    } else if (const auto *abort = std::get_if<MediaTransferAbort>(&message)) {
        fail(abort->x, abort->reasonOrDefault());
    } else if (const auto *items = std::get_if<MediaListResponse>(&message)) {
        if (const auto node = m_lists.extract(items->req)) {
            m_settings.timers->cancel(node.mapped()->timeout);
            node.mapped()->answer->complete(items->items);
        }
    } else if (const auto *poster = std::get_if<MediaPosterResponse>(&message)) {
        if (const auto node = m_posters.extract(poster->req)) {
            m_settings.timers->cancel(node.mapped()->timeout);
            node.mapped()->answer->complete(poster->jpg ? fromBase64(*poster->jpg) : std::nullopt);
        }
    } else if (const auto *filmstrip = std::get_if<MediaFilmstripResponse>(&message)) {
        if (const auto node = m_filmstrips.extract(filmstrip->req)) {
            m_settings.timers->cancel(node.mapped()->timeout);
            // No more frames than asked for: a peer cannot fill memory
            // with a strip of thousands.
            QList<QByteArray> frames;
            for (const QString &jpg : filmstrip->jpgs) {
                if (frames.size() >= m_settings.filmstripFrames)
                    break;
                // A frame that does not decode is skipped and does not use up the limit: with a
                // limit of 3 and a bad second string out of five, the first, third and fourth are
                // kept.
                if (std::optional<QByteArray> frame = fromBase64(jpg))
                    frames.append(std::move(*frame));
            }
            node.mapped()->answer->complete(std::move(frames));
        }
    }
}

// Fails whatever is still open. A second call returns at once, so the destructor may follow an
// explicit close().
void MediaTransferReceiver::close()
{
    if (m_closed)
        return;
    // Set before anything is settled, so that a listener that asks again gets an immediate failure
    // instead of an entry in a map already emptied.
    m_closed = true;
    auto transfers = std::exchange(m_transfers, {});
    auto lists = std::exchange(m_lists, {});
    auto posters = std::exchange(m_posters, {});
    auto filmstrips = std::exchange(m_filmstrips, {});
    // All timers are cancelled before the first listener runs: their callbacks hold this receiver,
    // and m_settings is out of reach once a listener has destroyed it.
    for (auto &[id, transfer] : transfers)
        if (transfer->stall)
            m_settings.timers->cancel(*transfer->stall);
    for (auto &[id, waiting] : lists)
        m_settings.timers->cancel(waiting->timeout);
    for (auto &[id, waiting] : posters)
        m_settings.timers->cancel(waiting->timeout);
    for (auto &[id, waiting] : filmstrips)
        m_settings.timers->cancel(waiting->timeout);
    // Settled from the copies: a waiter that resumes here may destroy this
    // receiver.
    for (auto &[id, transfer] : transfers)
        transfer->events(MediaTransferFailed{connectionLost});
    for (auto &[id, waiting] : lists)
        waiting->answer->complete(MediaRequestFailure{connectionLost});
    for (auto &[id, waiting] : posters)
        waiting->answer->complete(std::nullopt);
    for (auto &[id, waiting] : filmstrips)
        waiting->answer->complete(QList<QByteArray>{});
}

} // namespace kestrovale
