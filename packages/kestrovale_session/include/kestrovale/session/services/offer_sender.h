#pragma once

#include "kestrovale/session/services/media_transfer_sender.h"
#include "kestrovale/session/services/session_id_source.h"
#include "kestrovale/session/services/session_media_source.h"
#include "kestrovale/session/session_message.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

struct OfferSenderSettings {
    /// Sends one message to the member.
    std::function<void(const SessionMessage &message)> send;
    /// What this computer can serve: its shared library.
    std::shared_ptr<SessionMediaSource> source;
    /// Whether the member may read the whole library (a linked device
    /// while network folders are shared); asked at every ask. Otherwise
    /// the member sees and fetches only the items offered to it.
    std::function<bool()> mayReadLibrary = [] { return false; };
    /// The ids of this channel's offers.
    std::shared_ptr<SessionIdSource> ids = std::make_shared<SessionIdSource>();
};

/// Offers items to one member and serves the member's media asks: the
/// whole library to a member that may read it, else only what was offered
/// to it on this channel (anything else is answered with "mediaAbort").
/// An offer the member sends is not acted on. Runs on the owner's event
/// loop.
class OfferSender final
{
public:
    using ResponseSink = std::function<void(const TransferOfferResponse &response)>;

    explicit OfferSender(OfferSenderSettings settings);
    ~OfferSender();
    OfferSender(const OfferSender &) = delete;
    OfferSender &operator=(const OfferSender &) = delete;

    /// Sends an offer of `items` and answers its id.
    QString offer(const QList<SessionMediaItem> &items, const std::optional<QString> &note = std::nullopt);
    /// Where the member's answers go until `close`.
    void setResponseSink(ResponseSink sink) { m_responses = std::move(sink); }

    /// "offerResp" goes to the response sink; every other message to the
    /// media sender, whose serve this awaits.
    QCoro::Task<> handle(SessionMessage message);
    /// No more answers are passed on and nothing more is served.
    void close();

private:
    struct Offered;

    OfferSenderSettings m_settings;
    std::shared_ptr<Offered> m_offered;
    std::unique_ptr<MediaTransferSender> m_sender;
    ResponseSink m_responses;
    bool m_closed = false;
};

} // namespace kestrovale
