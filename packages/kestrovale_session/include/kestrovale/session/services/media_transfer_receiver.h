#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/media_transfer_events.h"
#include "kestrovale/session/services/session_id_source.h"
#include "kestrovale/session/session_message.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrovale {

/// Why a media list did not come.
struct MediaRequestFailure {
    QString message;
    friend bool operator==(const MediaRequestFailure &, const MediaRequestFailure &) = default;
};

struct MediaTransferReceiverSettings {
    /// Sends one message to the member.
    std::function<void(const SessionMessage &message)> send;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// The ids of this receiver's requests and transfers; one counter for
    /// all of their kinds.
    std::shared_ptr<SessionIdSource> ids = std::make_shared<SessionIdSource>();
    std::chrono::microseconds listTimeout = std::chrono::seconds(10);
    std::chrono::microseconds posterTimeout = std::chrono::seconds(10);
    std::chrono::microseconds filmstripTimeout = std::chrono::seconds(20);
    /// A transfer that goes this long without a chunk fails.
    std::chrono::microseconds stallTimeout = std::chrono::seconds(30);
    /// How many frames a filmstrip asks for, and the most it delivers.
    int filmstripFrames = 12;
};

/// This computer's asks of one member: its media list, posters, filmstrips
/// and items, the last in checked chunks. Answers are matched to asks by
/// their ids; an answer nobody waits for is dropped. A transfer takes
/// exactly the announced size: a chunk out of order, more bytes than
/// announced, a chunk that is no base64, a last chunk that leaves the size
/// short or carries no digest or a wrong one, a peer's abort, 30 s without
/// a chunk and the channel's end each fail it at once. Runs on the owner's
/// event loop; the owner feeds it every message of the member.
class MediaTransferReceiver final
{
public:
    using ListAnswer = Result<QList<SessionMediaItem>, MediaRequestFailure>;
    /// Hears the events of one fetch.
    using EventSink = std::function<void(const MediaTransferEvent &event)>;

    explicit MediaTransferReceiver(MediaTransferReceiverSettings settings);
    /// Closes (see `close`).
    ~MediaTransferReceiver();
    MediaTransferReceiver(const MediaTransferReceiver &) = delete;
    MediaTransferReceiver &operator=(const MediaTransferReceiver &) = delete;

    /// The member's items; fails with "media list request timed out" after
    /// 10 s without an answer.
    QCoro::Task<ListAnswer> requestList();
    /// An item's poster; none when the member has none, sends no base64 or
    /// does not answer within 10 s.
    QCoro::Task<std::optional<QByteArray>> requestPoster(const QString &itemId);
    /// Up to 12 frames of an item; frames that are no base64 are skipped,
    /// and 20 s without an answer give none.
    QCoro::Task<QList<QByteArray>> requestFilmstrip(const QString &itemId);

    /// Fetches `item` from byte `offset` on into `sink`, reporting to
    /// `events` until exactly one done or failed; the transfer's id, with
    /// which `cancel` stops it. A fetch resumed at an offset checks the
    /// digest of the bytes from there.
    QString fetch(const SessionMediaItem &item, std::shared_ptr<MediaByteSink> sink, EventSink events,
                  qint64 offset = 0);
    /// The listener gives up: the transfer ends without an event and the
    /// member is told "cancelled". Nothing for a transfer that ended.
    void cancel(const QString &transfer);

    /// Acts on answers, chunks and aborts; ignores every other message.
    void handle(const SessionMessage &message);
    /// The channel closed: every transfer fails with "connection lost",
    /// every waiting request is settled (a list fails with that reason, a
    /// poster is none, a filmstrip empty), and later asks settle so at once
    /// without sending. Final.
    void close();

    int activeTransferCount() const { return static_cast<int>(m_transfers.size()); }
    int waitingRequestCount() const;

private:
    struct Transfer;
    template <typename T>
    struct Waiting;

    void onChunk(const MediaChunkMessage &chunk);
    void fail(const QString &transfer, const QString &reason);
    void armStall(const QString &id, Transfer &transfer);
    void send(const SessionMessage &message) const;

    MediaTransferReceiverSettings m_settings;
    bool m_closed = false;
    std::map<QString, std::shared_ptr<Transfer>> m_transfers;
    std::map<QString, std::shared_ptr<Waiting<ListAnswer>>> m_lists;
    std::map<QString, std::shared_ptr<Waiting<std::optional<QByteArray>>>> m_posters;
    std::map<QString, std::shared_ptr<Waiting<QList<QByteArray>>>> m_filmstrips;
};

} // namespace kestrovale
