#pragma once

#include "kestrovale/core/ordered_map.h"
#include "kestrovale/session/session_message.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrovale {

/// Publishes this computer's library to one member once it subscribes: the
/// collections, a first snapshot of at most 131,072 UTF-16 units of JSON
/// (always at least one text), the rest one text per message, and from then
/// on only texts whose revision changed and texts removed. Runs on the
/// owner's event loop.
class LibraryPublisher final
{
public:
    static constexpr qsizetype snapshotUnits = 131'072;

    explicit LibraryPublisher(std::function<void(const SessionMessage &message)> send);

    /// The whole library as the member may see it now (empty when it may
    /// see nothing): a subscribed member is told what changed.
    void update(const QList<LibraryEntry> &entries);
    /// Acts on "libSub" and "libUnsub"; ignores every other message.
    void handle(const SessionMessage &message);

private:
    void sendEverything();
    void send(const SessionMessage &message) const;

    std::function<void(const SessionMessage &message)> m_send;
    bool m_subscribed = false;
    bool m_hasData = false;
    OrderedMap<LibraryEntry> m_current;
    OrderedMap<LibraryEntry> m_sent;
};

} // namespace kestrovale
