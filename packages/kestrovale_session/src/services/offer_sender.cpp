/*
 * Offers library items to a member and serves them on request. Offered wraps the library as a
 * filtered source, and the MediaTransferSender reads through it. offer() adds ids to the set that
 * list() and read() consult, and handle() hands offer responses to the callback and other messages
 * to the sender.
 */
#include "kestrovale/session/services/offer_sender.h"

namespace kestrovale {

/// The items offered on this channel, and the library as the member may
/// see it.
struct OfferSender::Offered final : SessionMediaSource {
    std::shared_ptr<SessionMediaSource> library;
    std::function<bool()> mayReadLibrary;
    // Ids from every offer so far; once offered, an item stays readable.
    QSet<QString> ids;

    // Asked anew for each request, so a changed permission counts from the next one.
    // mayReadLibrary must be set, as it is called without a check.
    bool mayRead(const QString &id) const { return mayReadLibrary() || ids.contains(id); }

    QCoro::Task<QList<SessionMediaItem>> list() override
    {
        // Everything used after the await is held here: the channel may
        // close while the library answers.
        const std::shared_ptr<SessionMediaSource> source = library;
        const bool whole = mayReadLibrary();
        const QSet<QString> offered = ids;
        auto listing = source->list();
        QList<SessionMediaItem> items = co_await listing;
        // With a, b and c in the library and b and d offered, the member sees only b.
        if (!whole)
            items.removeIf([&](const SessionMediaItem &item) { return !offered.contains(item.id); });
        co_return items;
    }

    QCoro::Task<Result<void, SessionMediaReadFailure>> read(QString itemId, qint64 offset,
                                                            PieceSink piece) override
    {
        // Checked once, at the start; a read under way runs on if the permission changes.
        if (!mayRead(itemId))
            co_return SessionMediaReadFailure{QStringLiteral("item %1 was not offered").arg(itemId)};
        const std::shared_ptr<SessionMediaSource> source = library;
        auto reading = source->read(itemId, offset, std::move(piece));
        Result<void, SessionMediaReadFailure> read = co_await reading;
        co_return read;
    }
};

OfferSender::OfferSender(OfferSenderSettings settings)
    : m_settings(std::move(settings)), m_offered(std::make_shared<Offered>())
{
    m_offered->library = m_settings.source;
    m_offered->mayReadLibrary = m_settings.mayReadLibrary;
    m_sender = std::make_unique<MediaTransferSender>(m_settings.send, m_offered);
}

OfferSender::~OfferSender()
{
    close();
}

QString OfferSender::offer(const QList<SessionMediaItem> &items, const std::optional<QString> &note)
{
    const QString id = m_settings.ids->next(u"offer");
    if (m_closed)
        return id;
    // Recorded before the offer is sent, so that a fetch arriving from inside send is already
    // allowed.
    for (const SessionMediaItem &item : items)
        m_offered->ids.insert(item.id);
    if (m_settings.send)
        m_settings.send(TransferOffer{id, items, note});
    return id;
}

QCoro::Task<> OfferSender::handle(SessionMessage message)
{
    if (m_closed)
        co_return;
    if (const auto *response = std::get_if<TransferOfferResponse>(&message)) {
        if (m_responses)
            m_responses(*response);
        co_return;
    }
    auto serving = m_sender->handle(std::move(message));
    co_await serving;
}

void OfferSender::close()
{
    m_closed = true;
    m_responses = nullptr;
    m_sender->close();
}

} // namespace kestrovale
