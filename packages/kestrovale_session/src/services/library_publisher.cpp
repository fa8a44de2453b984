/*
 * Keeps one subscriber's copy of the library in step. update() stores the newest entries and sends
 * only what differs from m_sent, the record of what the subscriber holds. Nothing goes out until
 * there are both data and a subscription; whichever comes second triggers sendEverything().
 */
#include "kestrovale/session/services/library_publisher.h"

namespace kestrovale {

LibraryPublisher::LibraryPublisher(std::function<void(const SessionMessage &message)> send)
    : m_send(std::move(send))
{
}

void LibraryPublisher::send(const SessionMessage &message) const
{
    if (m_send)
        m_send(message);
}

void LibraryPublisher::update(const QList<LibraryEntry> &entries)
{
    OrderedMap<LibraryEntry> current;
    for (const LibraryEntry &entry : entries)
        current.insert(entry.id, entry);
    m_current = current;
    const bool first = !m_hasData;
    m_hasData = true;
    if (!m_subscribed)
        return;
    // The subscriber came before the data, so it gets the full snapshot, even of an empty list.
    if (first) {
        sendEverything();
        return;
    }
    for (const auto &[id, entry] : m_current) {
        const LibraryEntry *sent = m_sent.find(id);
        if (!sent || sent->rev != entry.rev) {
            m_sent.insert(id, entry);
            send(LibraryScriptChanged{entry});
        }
    }
    // Ids are gathered first, because removing from m_sent inside the loop over it would disturb
    // the iteration.
    QList<QString> gone;
    for (const auto &[id, entry] : m_sent)
        if (!m_current.contains(id))
            gone.append(id);
    for (const QString &id : gone) {
        m_sent.remove(id);
        send(LibraryScriptRemoved{id});
    }
}

void LibraryPublisher::handle(const SessionMessage &message)
{
    if (std::holds_alternative<LibrarySubscribe>(message)) {
        m_subscribed = true;
        if (m_hasData)
            sendEverything();
    } else if (std::holds_alternative<LibraryUnsubscribe>(message)) {
        m_subscribed = false;
        m_sent = {};
    }
}

void LibraryPublisher::sendEverything()
{
    send(LibraryCollections{});
    LibrarySnapshot snapshot;
    qsizetype units = 0;
    qsizetype at = 0;
    const QList<std::pair<QString, LibraryEntry>> &entries = m_current.entries();
    for (; at < entries.size(); ++at) {
        const qsizetype length = entries[at].second.json.size();
        // The first entry goes in whatever its size. With a limit of 100 and entries of 60, 30 and
        // 20, the snapshot takes 90 and the third follows as a change.
        if (at > 0 && units + length > snapshotUnits)
            break;
        units += length;
        snapshot.entries.append(entries[at].second);
    }
    send(snapshot);
    for (; at < entries.size(); ++at)
        send(LibraryScriptChanged{entries[at].second});
    m_sent = m_current;
}

} // namespace kestrovale
