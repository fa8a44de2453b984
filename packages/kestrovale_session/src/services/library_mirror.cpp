/*
 * Keeps a bounded local copy of a remote library, fed by session messages. start() asks for the
 * library; a snapshot then replaces every entry, and single changes and removals adjust them. Each
 * accepted change hands the whole list to the library sink, not a difference. After stop()
 * messages are ignored and the sinks are dropped, but the entries can still be read.
 */
#include "kestrovale/session/services/library_mirror.h"

#include "session_log.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The first test avoids a conversion: 10 units need at most 30 bytes, so with a limit of 30 or
// more they pass unmeasured. A surrogate pair stays within the bound, with 4 bytes for 2 units.
bool tooLarge(const LibraryEntry &entry)
{
    // A UTF-16 unit takes at most three UTF-8 bytes; only texts near the
    // limit are measured.
    if (entry.json.size() * 3 <= LibraryMirror::maxEntryJsonBytes)
        return false;
    return entry.json.toUtf8().size() > LibraryMirror::maxEntryJsonBytes;
}

void logSkipped(qsizetype large, qsizetype beyond)
{
    if (large == 0 && beyond == 0)
        return;
    qCInfo(sessionLog).noquote() << u"LibraryMirror: skipped %1 texts over %2 bytes and %3 beyond %4 texts"_s
                                        .arg(large)
                                        .arg(LibraryMirror::maxEntryJsonBytes)
                                        .arg(beyond)
                                        .arg(LibraryMirror::maxEntries);
}

} // namespace

LibraryMirror::LibraryMirror(std::function<void(const SessionMessage &message)> send)
    : m_send(std::move(send))
{
}

void LibraryMirror::start()
{
    if (!m_stopped && m_send)
        m_send(LibrarySubscribe{});
}

void LibraryMirror::stop()
{
    if (m_stopped)
        return;
    // Sent before the sinks are dropped, and only once, as a second stop() returns above.
    if (m_send)
        m_send(LibraryUnsubscribe{});
    m_stopped = true;
    m_librarySink = nullptr;
    m_collectionsSink = nullptr;
}

QList<LibraryEntry> LibraryMirror::current() const
{
    QList<LibraryEntry> entries;
    entries.reserve(m_entries.size());
    for (const auto &[id, entry] : m_entries)
        entries.append(entry);
    return entries;
}

void LibraryMirror::emitLibrary() const
{
    if (m_librarySink)
        m_librarySink(current());
}

void LibraryMirror::handle(const SessionMessage &message)
{
    if (m_stopped)
        return;
    if (const auto *snapshot = std::get_if<LibrarySnapshot>(&message)) {
        // Texts absent from the snapshot disappear, and revisions are not compared with the old
        // entries.
        m_entries = {};
        qsizetype large = 0;
        qsizetype beyond = 0;
        for (const LibraryEntry &entry : snapshot->entries) {
            // The count limit holds back new ids only. An id repeated within the snapshot replaces
            // its earlier entry even when the mirror is full.
            if (tooLarge(entry))
                ++large;
            else if (!m_entries.contains(entry.id) && m_entries.size() >= maxEntries)
                ++beyond;
            else
                m_entries.insert(entry.id, entry);
        }
        logSkipped(large, beyond);
        emitLibrary();
    } else if (const auto *changed = std::get_if<LibraryScriptChanged>(&message)) {
        const LibraryEntry *stored = m_entries.find(changed->entry.id);
        // An older revision arriving late never overwrites a newer one.
        if (stored && changed->entry.rev <= stored->rev)
            return;
        if (tooLarge(changed->entry)) {
            logSkipped(1, 0);
            return;
        }
        // A text already stored can still be updated at the limit, since replacing it adds no
        // entry.
        if (!stored && m_entries.size() >= maxEntries) {
            logSkipped(0, 1);
            return;
        }
        m_entries.insert(changed->entry.id, changed->entry);
        emitLibrary();
    } else if (const auto *removed = std::get_if<LibraryScriptRemoved>(&message)) {
        // Removing an unknown id changes nothing, so the sink is not called.
        if (m_entries.remove(removed->id))
            emitLibrary();
    } else if (const auto *collections = std::get_if<LibraryCollections>(&message)) {
        // Only the leading items up to the limit are kept. The std::min is needed because first()
        // must not be asked for more than the list has.
        QList<CollectionEntry> kept = collections->items.first(std::min(collections->items.size(),
                                                                        maxCollections));
        // Names are cut by UTF-16 units, not bytes, and in the copy, so the message stays as it
        // came.
        for (CollectionEntry &collection : kept)
            collection.name.truncate(maxCollectionNameUnits);
        m_collections = kept;
        if (m_collectionsSink)
            m_collectionsSink(m_collections);
    }
}

} // namespace kestrovale
