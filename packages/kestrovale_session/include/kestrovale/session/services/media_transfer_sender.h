#pragma once

#include "kestrovale/session/services/session_media_source.h"
#include "kestrovale/session/session_message.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

/// Serves one member's media asks from a source: lists, items in chunks of
/// `mediaChunkBytes` with the SHA-256 of the bytes sent on the last one,
/// and empty posters and filmstrips. An item it cannot read, or an offset
/// outside it, is answered with "mediaAbort" and the reason; a transfer the
/// member aborted stops at its next piece without a last chunk. Runs on
/// the owner's event loop; a serve still running when the sender is
/// destroyed or closed sends nothing more.
class MediaTransferSender final
{
public:
    MediaTransferSender(std::function<void(const SessionMessage &message)> send,
                        std::shared_ptr<SessionMediaSource> source);
    ~MediaTransferSender();
    MediaTransferSender(const MediaTransferSender &) = delete;
    MediaTransferSender &operator=(const MediaTransferSender &) = delete;

    /// Acts on "mediaList", "mediaFetch", "mediaAbort", "posterReq" and
    /// "filmstripReq"; ignores every other message. Ends when the answer
    /// is sent.
    QCoro::Task<> handle(SessionMessage message);
    /// Nothing more is sent, not even by serves under way.
    void close();

private:
    struct State;
    /// Each serve holds the state, so it may outlive the sender.
    static QCoro::Task<> serveList(std::shared_ptr<State> state, QString req);
    static QCoro::Task<> serveItem(std::shared_ptr<State> state, MediaFetchRequest fetch);

    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
