#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/channel_hang_up.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace kestrovale {

namespace {

// Resolved inside a step of the sender's loop posted for it, or inside the
// call that cuts the line: the waiter may go on at once.
using Answer = InlineOneShot<std::optional<QByteArray>>;

/// One send: the answer its waiter awaits, and what the other end answered
/// while that answer is on its way to the sender's loop.
struct Send {
    std::shared_ptr<Answer> answer = Answer::make();
    /// Set once the other end answered: a cut that comes before the posted
    /// answer runs ends the send with it, not with none.
    std::optional<std::optional<QByteArray>> given;

    void end() { answer->complete(given.value_or(std::nullopt)); }
};

/// What the two ends of a pair share: whether the line is cut and the sends
/// of either end not ended yet (a send's frame holds it while it waits).
struct Line {
    bool cut = false;
    std::vector<std::weak_ptr<Send>> waiting;

    void wait(const std::shared_ptr<Send> &send)
    {
        std::erase_if(waiting, [](const std::weak_ptr<Send> &held) {
            const std::shared_ptr<Send> waiter = held.lock();
            return !waiter || waiter->answer->isCompleted();
        });
        waiting.push_back(send);
    }

    /// Only locals once the waiters run: one may let go of the last end,
    /// and of this line with it.
    static void cutOff(std::shared_ptr<Line> line)
    {
        line->cut = true;
        const std::vector<std::weak_ptr<Send>> ended = std::exchange(line->waiting, {});
        line.reset();
        for (const std::weak_ptr<Send> &held : ended)
            if (const std::shared_ptr<Send> send = held.lock())
                send->end();
    }
};

/// The name of an end's hold on its line. The host program and the app
/// library each carry this code, and an end one of them made is used by the
/// other: the hold is found by its name, which both know, not by its type,
/// which each has apart.
constexpr const char *lineHoldName = "kestrovale-channel-line";

/// An end's hold on its line, as a child of the end: it lives until the
/// end's destructor has run.
class LineHold final : public QObject
{
public:
    LineHold(ChannelEndpoint *end, std::shared_ptr<Line> held) : QObject(end), line(std::move(held))
    {
        setObjectName(QLatin1StringView(lineHoldName));
    }
    std::shared_ptr<Line> line;
};

LineHold &holdOf(const ChannelEndpoint &end)
{
    for (QObject *child : end.children())
        if (child->objectName() == QLatin1StringView(lineHoldName))
            return *static_cast<LineHold *>(child);
    Q_UNREACHABLE();
}

std::shared_ptr<Line> lineOf(const ChannelEndpoint &end)
{
    return holdOf(end).line;
}

/// The sender's side of one message: answers once, on the sender's loop,
/// and answers none when the handler drops its reply unanswered.
class PendingReply
{
public:
    PendingReply(QPointer<ChannelEndpoint> sender, std::weak_ptr<Line> line, std::shared_ptr<Send> send)
        : m_sender(std::move(sender)), m_line(std::move(line)), m_send(std::move(send))
    {
    }
    ~PendingReply() { answer(std::nullopt); }

    void answer(std::optional<QByteArray> bytes)
    {
        if (m_answered)
            return;
        m_answered = true;
        // A cut line has ended the send already (a sender that goes cuts it).
        const std::shared_ptr<Line> line = m_line.lock();
        if (!m_sender || !line || line->cut)
            return;
        m_send->given = std::move(bytes);
        // While the application is being destroyed it drops its posted
        // events under its own lock; a pending message dropped then ends
        // here, and posting the answer would wait on that lock for ever, as
        // would resuming the waiter here. The send ends when its line is
        // cut, as the engine or its end goes.
        if (QCoreApplication::closingDown())
            return;
        // Dropped unrun when the loop never turns again; the cut ends the
        // send then.
        QTimer::singleShot(0, m_sender.data(), [send = m_send] { send->end(); });
    }

private:
    QPointer<ChannelEndpoint> m_sender;
    std::weak_ptr<Line> m_line;
    std::shared_ptr<Send> m_send;
    bool m_answered = false;
};

} // namespace

std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ChannelEndpoint::makePair()
{
    auto first = std::make_shared<ChannelEndpoint>();
    auto second = std::make_shared<ChannelEndpoint>();
    first->m_peer = second;
    second->m_peer = first;
    holdOf(*second).line = lineOf(*first);
    return {first, second};
}

ChannelEndpoint::ChannelEndpoint()
{
    new LineHold(this, std::make_shared<Line>());
}

ChannelEndpoint::~ChannelEndpoint()
{
    // The other end can no longer be reached, nor reach this one.
    Line::cutOff(lineOf(*this));
}

void hangUp(ChannelEndpoint &end)
{
    Line::cutOff(lineOf(end));
}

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
    const auto send = std::make_shared<Send>();
    const std::shared_ptr<Line> line = lineOf(*this);
    if (line->cut) {
        // Nobody is left to answer, nor any loop perhaps to answer on.
        send->end();
    } else {
        line->wait(send);
        auto pending = std::make_shared<PendingReply>(QPointer<ChannelEndpoint>(this), line, send);
        const std::shared_ptr<ChannelEndpoint> peer = m_peer.lock();
        if (!peer) {
            pending->answer(std::nullopt);
        } else {
            QTimer::singleShot(0, peer.get(),
                               [weakPeer = std::weak_ptr<ChannelEndpoint>(peer),
                                weakLine = std::weak_ptr<Line>(line), channel, message, pending]() mutable {
                                   const auto receiver = weakPeer.lock();
                                   Reply reply = [pending](std::optional<QByteArray> bytes) {
                                       pending->answer(std::move(bytes));
                                   };
                                   // Only the reply holds the pending answer now:
                                   // dropping it unanswered answers none at once.
                                   pending.reset();
                                   // A cut line hands nothing over: its sender
                                   // has been told none.
                                   const auto held = weakLine.lock();
                                   if (receiver && held && !held->cut)
                                       receiver->deliver(channel, message, std::move(reply));
                               });
        }
        // The frame must not keep the pending answer alive: it ends with the reply.
        pending.reset();
    }
    // Nothing of this end is touched past the wait: the end may be gone.
    auto answered = send->answer->wait();
    std::optional<QByteArray> bytes = co_await answered;
    co_return bytes;
}

} // namespace kestrovale
