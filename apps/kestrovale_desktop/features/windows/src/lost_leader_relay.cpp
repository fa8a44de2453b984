/*
 * Tells every listed display window when the cast was lost, and keeps the receiving end in step.
 * The relay gathers a deadline and a source name into one note at construction and on each change
 * of the hub, then sends the encoded frame over the window's own bus channel, but only where the
 * note or the window is new. The listener takes the frames of its own window id, decodes them and
 * emits a change only when the held note really differs.
 */
#include "kestrovale/windows/lost_leader_relay.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/windows/window_bus_channel.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

LostLeaderRelay::LostLeaderRelay(Inputs inputs, DesktopConnectivity *hub, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
{
    // The hub may be null. Then the single run below is the only one made from here.
    if (hub)
        connect(hub, &DesktopConnectivity::changed, this, &LostLeaderRelay::run);
    run();
}

void LostLeaderRelay::run()
{
    LostLeaderNote note;
    if (m_inputs.lostCastDeadline)
        note.deadline = m_inputs.lostCastDeadline();
    if (m_inputs.castSourceName)
        note.from = m_inputs.castSourceName().value_or(QString());
    const QStringList listed = m_inputs.displayWindowIds ? m_inputs.displayWindowIds() : QStringList();
    const QSet<QString> ids(listed.cbegin(), listed.cend());
    // Both comparisons need the previous state, so it is read before the two members are
    // overwritten. On the first run no ids are remembered, so every listed window gets the note.
    const bool changed = m_lastNote != note;
    const QSet<QString> before = m_lastIds;
    m_lastNote = note;
    m_lastIds = ids;
    const QByteArray frame = note.encode();
    for (const QString &id : listed) {
        // With an unchanged note and windows going from {a} to {a, b}, only b is sent a frame. A
        // window that leaves the list and returns counts as new.
        if (changed || !before.contains(id))
            sendTo(id, frame);
    }
}

void LostLeaderRelay::sendTo(const QString &windowId, const QByteArray &frame)
{
    if (!m_inputs.endpoint)
        return;
    // The lambda captures nothing and takes its values as parameters, because they are kept in the
    // coroutine's frame while the lambda itself ends with sendTo.
    const auto sending = [](std::shared_ptr<ChannelEndpoint> endpoint, QString channel,
                            QByteArray bytes) -> QCoro::Task<void> {
        const auto sent = endpoint->send(std::move(channel), std::move(bytes));
        co_await sent;
    };
    detach(sending(m_inputs.endpoint, windowBusChannel(windowId), frame), u"lost leader note"_s);
}

LostLeaderListener::LostLeaderListener(std::shared_ptr<ChannelEndpoint> endpoint, QString windowId,
                                       QObject *parent)
    : Observable(parent), m_endpoint(std::move(endpoint)), m_channel(windowBusChannel(windowId))
{
    if (!m_endpoint)
        return;
    // The handler lives in the endpoint, so it holds a guarded pointer that turns null once the
    // listener is destroyed.
    const QPointer<LostLeaderListener> self(this);
    m_endpoint->setMessageHandler(m_channel, [self](const QByteArray &frame, ChannelEndpoint::Reply reply) {
        // Answered before any check, so the sender gets its reply even for a frame that is then
        // dropped.
        reply(QByteArray());
        if (!self)
            return;
        const std::optional<LostLeaderNote> note = LostLeaderNote::decode(frame);
        if (!note)
            return;
        // A note without a deadline means nothing is lost any more, so it clears the held value.
        self->set(note->deadline ? note : std::nullopt);
    });
}

LostLeaderListener::~LostLeaderListener()
{
    dispose();
}

void LostLeaderListener::set(std::optional<LostLeaderNote> value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    Q_EMIT changed();
}

void LostLeaderListener::dispose()
{
    // Runs its work once, whether called by hand or from the destructor, so a later call can't
    // remove a handler that someone else has set on the channel since.
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_endpoint)
        m_endpoint->setMessageHandler(m_channel, {});
}

} // namespace kestrovale
