#include "kestrovale/engine/channel_endpoint.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace kestrovale {

namespace {

// Resolved inside a step of the sender's loop posted for it: the waiter may
// go on at once, and still hears when its endpoint is gone.
using Answer = InlineOneShot<std::optional<QByteArray>>;

/// The sender's side of one message: answers once, on the sender's loop,
/// and answers none when the handler drops its reply unanswered.
class PendingReply
{
public:
    PendingReply(QPointer<ChannelEndpoint> sender, std::shared_ptr<Answer> answer)
        : m_sender(std::move(sender)), m_answer(std::move(answer))
    {
    }
    ~PendingReply() { answer(std::nullopt); }

    void answer(std::optional<QByteArray> bytes)
    {
        if (m_answered)
            return;
        m_answered = true;
        // While the application is being destroyed it drops its posted
        // events under its own lock; a pending message dropped then ends
        // here, and posting the answer would wait on that lock for ever.
        // Nothing is left to hear the answer anyway.
        if (!m_sender || QCoreApplication::closingDown())
            return;
        QTimer::singleShot(0, m_sender.data(),
                           [answer = m_answer, bytes = std::move(bytes)] { answer->complete(bytes); });
    }

private:
    QPointer<ChannelEndpoint> m_sender;
    std::shared_ptr<Answer> m_answer;
    bool m_answered = false;
};

} // namespace

std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ChannelEndpoint::makePair()
{
    auto first = std::make_shared<ChannelEndpoint>();
    auto second = std::make_shared<ChannelEndpoint>();
    first->m_peer = second;
    second->m_peer = first;
    return {first, second};
}

ChannelEndpoint::ChannelEndpoint() = default;
ChannelEndpoint::~ChannelEndpoint() = default;

void ChannelEndpoint::setMessageHandler(const QString &channel, MessageHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool ChannelEndpoint::hasHandler(const QString &channel) const
{
    return m_handlers.contains(channel);
}

void ChannelEndpoint::deliver(const QString &channel, const QByteArray &message, Reply reply)
{
    const auto handler = m_handlers.value(channel);
    if (!handler) {
        reply(std::nullopt);
        return;
    }
    // A copy: the handler may replace itself while it runs.
    handler(message, std::move(reply));
}

QCoro::Task<std::optional<QByteArray>> ChannelEndpoint::send(QString channel, QByteArray message)
{
    const auto answer = Answer::make();
    auto pending = std::make_shared<PendingReply>(QPointer<ChannelEndpoint>(this), answer);
    const std::shared_ptr<ChannelEndpoint> peer = m_peer.lock();
    if (!peer) {
        pending->answer(std::nullopt);
    } else {
        QTimer::singleShot(0, peer.get(),
                           [weakPeer = std::weak_ptr<ChannelEndpoint>(peer), channel, message,
                            pending]() mutable {
                               const auto receiver = weakPeer.lock();
                               Reply reply = [pending](std::optional<QByteArray> bytes) {
                                   pending->answer(std::move(bytes));
                               };
                               // Only the reply holds the pending answer now:
                               // dropping it unanswered answers none at once.
                               pending.reset();
                               if (receiver)
                                   receiver->deliver(channel, message, std::move(reply));
                           });
    }
    // The frame must not keep the pending answer alive: it ends with the reply.
    pending.reset();
    auto answered = answer->wait();
    std::optional<QByteArray> bytes = co_await answered;
    co_return bytes;
}

} // namespace kestrovale
