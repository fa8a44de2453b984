/*
 * Keeps other devices' libraries and unsent drafts in memory and logs the calls that tests want to
 * check. Changes take effect and are signalled at once; only the coroutines that save or clear a
 * draft then wait, and only while holdWrites() is in force. Names and kinds learned before a
 * device has a library are parked in m_described until touched() creates one.
 */
#include "kestrovale/connectivity/testing/memory_kept_texts.h"

#include "kestrovale/core/file_system.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

QStringList MemoryKeptTexts::deviceIds() const
{
    QStringList ids;
    for (const Library &library : m_libraries)
        ids.append(library.deviceId);
    // A device with drafts but no library is listed too, and one with both appears once.
    for (const QString &id : m_drafts.keys()) {
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

KeptTexts::Library *MemoryKeptTexts::find(const QString &deviceId)
{
    const auto found = std::ranges::find(m_libraries, deviceId, &Library::deviceId);
    return found == m_libraries.end() ? nullptr : &*found;
}

// Finds or creates the device's library and marks it synced. The reference points into
// m_libraries, so it holds only until that list changes.
KeptTexts::Library &MemoryKeptTexts::touched(const QString &deviceId)
{
    if (Library *library = find(deviceId)) {
        library->synced = true;
        return *library;
    }
    Library library{.deviceId = deviceId};
    const auto described = std::ranges::find(m_described, deviceId, &Library::deviceId);
    // A name and kind that describe() parked earlier move into the new library and leave the
    // waiting list.
    if (described != m_described.end()) {
        library = *described;
        m_described.erase(described);
    }
    library.synced = true;
    m_libraries.append(library);
    return m_libraries.last();
}

void MemoryKeptTexts::applySnapshot(const QString &deviceId, const QList<LibraryEntry> &entries)
{
    // The snapshot replaces the whole list, so texts missing from it disappear.
    touched(deviceId).entries = entries;
    applied.append(deviceId + u" snap"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::applyChanged(const QString &deviceId, const LibraryEntry &entry)
{
    Library &library = touched(deviceId);
    // Only a higher revision replaces a stored text: with 3 held, another 3 is ignored and 4 is
    // taken. The call is logged and signalled in both cases.
    const auto stored = std::ranges::find(library.entries, entry.id, &LibraryEntry::id);
    if (stored == library.entries.end())
        library.entries.append(entry);
    else if (stored->rev < entry.rev)
        *stored = entry;
    applied.append(deviceId + u" changed"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::applyRemoved(const QString &deviceId, const QString &scriptId)
{
    Library *library = find(deviceId);
    // Uses find() rather than touched(), so a removal creates no library, and nothing is logged or
    // signalled unless an entry really went.
    if (!library || !library->entries.removeIf([&](const LibraryEntry &e) { return e.id == scriptId; }))
        return;
    applied.append(deviceId + u" removed"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::applyCollections(const QString &deviceId, const QList<CollectionEntry> &)
{
    // The collections themselves are not kept; the call just marks the library as synced.
    touched(deviceId);
    applied.append(deviceId + u" collections"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::describe(const QString &deviceId, DeviceKind kind, const QString &name)
{
    if (Library *library = find(deviceId)) {
        // An unknown kind says nothing new, so it neither counts as a change nor overwrites a
        // known kind.
        if (library->name == name && (kind == DeviceKind::unknown || library->kind == kind))
            return;
        library->name = name;
        if (kind != DeviceKind::unknown)
            library->kind = kind;
        Q_EMIT changed();
        return;
    }
    // Without a library the description is only parked, replacing any earlier one. No signal is
    // sent, as deviceIds() does not list such a device.
    m_described.removeIf([&](const Library &l) { return l.deviceId == deviceId; });
    m_described.append(Library{.deviceId = deviceId, .name = name, .kind = kind});
}

void MemoryKeptTexts::erase(const QString &deviceId)
{
    erased.append(deviceId);
    m_described.removeIf([&](const Library &l) { return l.deviceId == deviceId; });
    // Done in its own statement, because the short-circuit in the condition below would skip it
    // whenever a library was removed.
    const bool hadDrafts = m_drafts.remove(deviceId) > 0;
    if (m_libraries.removeIf([&](const Library &l) { return l.deviceId == deviceId; }) || hadDrafts)
        Q_EMIT changed();
}

void MemoryKeptTexts::seed(Library library)
{
    m_libraries.removeIf([&](const Library &l) { return l.deviceId == library.deviceId; });
    m_libraries.append(std::move(library));
    Q_EMIT changed();
}

std::optional<LibraryEntry> MemoryKeptTexts::textOf(const QString &deviceId, const QString &scriptId) const
{
    const auto library = std::ranges::find(m_libraries, deviceId, &Library::deviceId);
    if (library == m_libraries.end())
        return std::nullopt;
    const auto entry = std::ranges::find(library->entries, scriptId, &LibraryEntry::id);
    return entry == library->entries.end() ? std::nullopt : std::optional(*entry);
}

std::optional<KeptTexts::Draft> MemoryKeptTexts::draftOf(const QString &deviceId,
                                                         const QString &scriptId) const
{
    const QList<Draft> drafts = m_drafts.value(deviceId);
    const auto found = std::ranges::find(drafts, scriptId, &Draft::scriptId);
    return found == drafts.end() ? std::nullopt : std::optional(*found);
}

QCoro::Task<void> MemoryKeptTexts::saveDraft(QString deviceId, Draft draft)
{
    // Ids that could not serve as file names are dropped without a signal, although nothing is
    // written to disk here.
    if (!isSafeFileName(deviceId) || !isSafeFileName(draft.scriptId))
        co_return;
    QList<Draft> &drafts = m_drafts[deviceId];
    const auto earlier = std::ranges::find(drafts, draft.scriptId, &Draft::scriptId);
    if (earlier == drafts.end()) {
        drafts.append(draft);
    } else {
        earlier->json = draft.json;
        earlier->atMs = draft.atMs;
    }
    // The draft is already readable and signalled before the wait, so held writes delay only the
    // caller awaiting this task.
    Q_EMIT changed();
    auto writing = writesDone();
    co_await writing;
}

QCoro::Task<void> MemoryKeptTexts::clearDraft(QString deviceId, QString scriptId)
{
    const auto drafts = m_drafts.find(deviceId);
    if (drafts == m_drafts.end() || !drafts->removeIf([&](const Draft &d) { return d.scriptId == scriptId; }))
        co_return;
    // An empty list would keep the device in deviceIds().
    if (drafts->isEmpty())
        m_drafts.erase(drafts);
    Q_EMIT changed();
    auto writing = writesDone();
    co_await writing;
}

QCoro::Task<void> MemoryKeptTexts::sending(std::function<QCoro::Task<void>()> job)
{
    ++sendsRunning;
    // Lowers the counter when the coroutine ends, also when the job throws.
    struct Lower {
        int &count;
        ~Lower() { --count; }
    } lower{sendsRunning};
    auto running = job();
    co_await running;
}

QCoro::Task<void> MemoryKeptTexts::writesDone()
{
    // The local copy keeps the gate alive while waiting, since releaseWrites() clears the member
    // before completing it.
    if (const std::shared_ptr<InlineOneShot<bool>> held = m_writesHeld) {
        auto waiting = held->wait();
        co_await waiting;
    }
}

void MemoryKeptTexts::holdWrites()
{
    // A second hold keeps the existing gate, so one release frees everyone who waits.
    if (!m_writesHeld)
        m_writesHeld = InlineOneShot<bool>::make();
}

void MemoryKeptTexts::releaseWrites()
{
    // Cleared before completing: a waiter resumed by this call that saves again finds no closed
    // gate.
    if (const auto held = std::exchange(m_writesHeld, nullptr))
        held->complete(true);
}

} // namespace kestrovale::testing
