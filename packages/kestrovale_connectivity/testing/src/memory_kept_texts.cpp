#include "kestrovale/connectivity/testing/memory_kept_texts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

QStringList MemoryKeptTexts::deviceIds() const
{
    QStringList ids;
    for (const Library &library : m_libraries)
        ids.append(library.deviceId);
    return ids;
}

KeptTexts::Library *MemoryKeptTexts::find(const QString &deviceId)
{
    const auto found = std::ranges::find(m_libraries, deviceId, &Library::deviceId);
    return found == m_libraries.end() ? nullptr : &*found;
}

KeptTexts::Library &MemoryKeptTexts::touched(const QString &deviceId)
{
    if (Library *library = find(deviceId)) {
        library->synced = true;
        return *library;
    }
    Library library{.deviceId = deviceId};
    const auto described = std::ranges::find(m_described, deviceId, &Library::deviceId);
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
    touched(deviceId).entries = entries;
    applied.append(deviceId + u" snap"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::applyChanged(const QString &deviceId, const LibraryEntry &entry)
{
    Library &library = touched(deviceId);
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
    if (!library || !library->entries.removeIf([&](const LibraryEntry &e) { return e.id == scriptId; }))
        return;
    applied.append(deviceId + u" removed"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::applyCollections(const QString &deviceId, const QList<CollectionEntry> &)
{
    touched(deviceId);
    applied.append(deviceId + u" collections"_s);
    Q_EMIT changed();
}

void MemoryKeptTexts::describe(const QString &deviceId, DeviceKind kind, const QString &name)
{
    if (Library *library = find(deviceId)) {
        if (library->name == name && (kind == DeviceKind::unknown || library->kind == kind))
            return;
        library->name = name;
        if (kind != DeviceKind::unknown)
            library->kind = kind;
        Q_EMIT changed();
        return;
    }
    m_described.removeIf([&](const Library &l) { return l.deviceId == deviceId; });
    m_described.append(Library{.deviceId = deviceId, .name = name, .kind = kind});
}

void MemoryKeptTexts::erase(const QString &deviceId)
{
    erased.append(deviceId);
    m_described.removeIf([&](const Library &l) { return l.deviceId == deviceId; });
    if (m_libraries.removeIf([&](const Library &l) { return l.deviceId == deviceId; }))
        Q_EMIT changed();
}

void MemoryKeptTexts::seed(Library library)
{
    m_libraries.removeIf([&](const Library &l) { return l.deviceId == library.deviceId; });
    m_libraries.append(std::move(library));
    Q_EMIT changed();
}

} // namespace kestrovale::testing
