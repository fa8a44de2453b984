/*
 * Answers a member's media requests from a SessionMediaSource. handle() picks the reply by message
 * type; serveItem() streams an item as base64 chunks and ends with either a last chunk bearing the
 * digest or an abort. The coroutines share State, so they can outlive the sender. close() only
 * sets a flag, which mutes deliver() and stops a running read at its next piece.
 */
#include "kestrovale/session/services/media_transfer_sender.h"

#include "running_sha256.h"

#include <QScopeGuard>
#include <QSet>

namespace kestrovale {

struct MediaTransferSender::State {
    std::function<void(const SessionMessage &message)> send;
    std::shared_ptr<SessionMediaSource> source;
    /// Transfers being served, and those of them the member gave up; each
    /// of the latter stops at its next piece. An abort for a transfer not
    /// being served is forgotten at once, so a member cannot grow the set.
    QSet<QString> serving;
    QSet<QString> aborted;
    bool closed = false;

    void deliver(const SessionMessage &message) const
    {
        if (!closed && send)
            send(message);
    }
};

MediaTransferSender::MediaTransferSender(std::function<void(const SessionMessage &message)> send,
                                         std::shared_ptr<SessionMediaSource> source)
    : m_state(std::make_shared<State>())
{
    m_state->send = std::move(send);
    m_state->source = std::move(source);
}

MediaTransferSender::~MediaTransferSender()
{
    close();
}

void MediaTransferSender::close()
{
    m_state->closed = true;
}

QCoro::Task<> MediaTransferSender::serveList(std::shared_ptr<State> state, QString req)
{
    const std::shared_ptr<SessionMediaSource> source = state->source;
    auto listing = source->list();
    QList<SessionMediaItem> items = co_await listing;
    state->deliver(MediaListResponse{req, std::move(items)});
}

QCoro::Task<> MediaTransferSender::serveItem(std::shared_ptr<State> state, MediaFetchRequest fetch)
{
    // Only a negative offset is refused here; one past the end is passed on to the source.
    if (fetch.off < 0) {
        state->deliver(MediaTransferAbort{fetch.x,
                                          QStringLiteral("offset %1 is out of range").arg(fetch.off)});
        co_return;
    }
    state->serving.insert(fetch.x);
    // Clears both sets on every way out, so an abort that came after the last piece leaves no mark
    // behind.
    const auto served = qScopeGuard([&] {
        state->serving.remove(fetch.x);
        state->aborted.remove(fetch.x);
    });
    RunningSha256 digest;
    QByteArray buffer;
    qint64 offset = fetch.off;
    bool stopped = false;
    // Takes pieces of any size from the source. It refers to locals of this coroutine, so it may
    // be called only while the read below is awaited.
    const auto piece = [&](const QByteArray &bytes) {
        if (state->closed || state->aborted.remove(fetch.x)) {
            stopped = true;
            return false;
        }
        digest.add(bytes);
        buffer.append(bytes);
        if (buffer.size() < mediaChunkBytes)
            return true;
        qsizetype at = 0;
        // Sends whole chunks and keeps the rest. With a chunk size of 100 and 250 bytes buffered,
        // two chunks go out, offset grows by 200 and 50 bytes wait for the next piece.
        for (; buffer.size() - at >= mediaChunkBytes; at += mediaChunkBytes) {
            state->deliver(MediaChunkMessage{
                fetch.x, offset, QString::fromLatin1(buffer.sliced(at, mediaChunkBytes).toBase64())});
            offset += mediaChunkBytes;
        }
        buffer.remove(0, at);
        return true;
    };
    const std::shared_ptr<SessionMediaSource> source = state->source;
    auto reading = source->read(fetch.id, fetch.off, piece);
    const Result<void, SessionMediaReadFailure> read = co_await reading;
    // Checked before the read's result, so that a stopped transfer sends neither an abort nor a
    // last chunk.
    if (stopped)
        co_return;
    if (!read) {
        state->deliver(MediaTransferAbort{fetch.x, read.error().message});
        co_return;
    }
    // Sent even when the buffer is empty, because the receiver finishes only on a chunk marked
    // last with a digest.
    state->deliver(MediaChunkMessage{fetch.x, offset, QString::fromLatin1(buffer.toBase64()), true,
                                     digest.finishHex()});
}

QCoro::Task<> MediaTransferSender::handle(SessionMessage message)
{
    const std::shared_ptr<State> state = m_state;
    if (state->closed)
        co_return;
    if (const auto *list = std::get_if<MediaListRequest>(&message)) {
        auto serving = serveList(state, list->req);
        co_await serving;
    } else if (const auto *fetch = std::get_if<MediaFetchRequest>(&message)) {
        auto serving = serveItem(state, *fetch);
        co_await serving;
    } else if (const auto *abort = std::get_if<MediaTransferAbort>(&message)) {
        // Only marks the transfer; piece sees the mark at its next call.
        if (state->serving.contains(abort->x))
            state->aborted.insert(abort->x);
    } else if (const auto *poster = std::get_if<MediaPosterRequest>(&message)) {
        state->deliver(MediaPosterResponse{poster->req});
    } else if (const auto *filmstrip = std::get_if<MediaFilmstripRequest>(&message)) {
        state->deliver(MediaFilmstripResponse{filmstrip->req});
    }
}

} // namespace kestrovale
