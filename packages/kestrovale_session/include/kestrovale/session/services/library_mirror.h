#pragma once

#include "kestrovale/core/ordered_map.h"
#include "kestrovale/session/session_message.h"

#include <QList>

#include <functional>

namespace kestrovale {

/// A live copy of one member's library: its texts, never taken back to an
/// older revision, and its collections (at most 64, names cut to 120
/// UTF-16 units). A member may not fill this computer's memory: a text
/// whose JSON is over `maxEntryJsonBytes`, and texts beyond `maxEntries`,
/// are skipped with one diagnostic line per message that skipped any.
/// Each change goes to the library sink as the whole list. Runs on the
/// owner's event loop.
class LibraryMirror final
{
public:
    static constexpr qsizetype maxCollections = 64;
    static constexpr qsizetype maxCollectionNameUnits = 120;
    /// UTF-8 bytes of one text's script JSON.
    static constexpr qsizetype maxEntryJsonBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maxEntries = 10'000;
    using LibrarySink = std::function<void(const QList<LibraryEntry> &entries)>;
    using CollectionsSink = std::function<void(const QList<CollectionEntry> &collections)>;

    explicit LibraryMirror(std::function<void(const SessionMessage &message)> send);

    /// Subscribes to the member's library.
    void start();
    /// Unsubscribes; nothing more goes to the sinks. Final.
    void stop();
    /// Acts on the publisher's messages; ignores every other message.
    void handle(const SessionMessage &message);

    QList<LibraryEntry> current() const;
    QList<CollectionEntry> collections() const { return m_collections; }
    void setLibrarySink(LibrarySink sink) { m_librarySink = std::move(sink); }
    void setCollectionsSink(CollectionsSink sink) { m_collectionsSink = std::move(sink); }

private:
    void emitLibrary() const;

    std::function<void(const SessionMessage &message)> m_send;
    OrderedMap<LibraryEntry> m_entries;
    QList<CollectionEntry> m_collections;
    LibrarySink m_librarySink;
    CollectionsSink m_collectionsSink;
    bool m_stopped = false;
};

} // namespace kestrovale
