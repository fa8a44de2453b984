/*
 * Keeps the list in memory as the truth and copies it to one preference record. Each operation
 * changes `m_collections` first and then goes through `persist`, which tells the listeners and
 * writes the whole list. Operations that change nothing return before `persist`, so they cause
 * neither a signal nor a write.
 */
#include "kestrovale/library_stores/collection_store.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/library_stores/collection_list_record.h"
#include "record_write.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

// The list is read through `m_preferences`, because the parameter has been moved from by then;
// that member must stay declared before `m_collections`.
CollectionStore::CollectionStore(PreferenceStore preferences, CollectionStoreSettings settings)
    : m_preferences(std::move(preferences)),
      m_wallClock(settings.wallClock ? std::move(settings.wallClock) : WallClock::system()),
      m_report(settings.report ? std::move(settings.report) : LibraryFaultReport(&logLibraryFault)),
      m_collections(decodeCollectionList(m_preferences.getText(recordKey.toString())))
{
}

std::optional<Collection> CollectionStore::byId(const QString &id) const
{
    for (const Collection &collection : m_collections) {
        if (collection.id == id)
            return collection;
    }
    return std::nullopt;
}

QString CollectionStore::newId() const
{
    qint64 microseconds = m_wallClock->currentUtc().microsecondsSinceEpoch();
    QString id = u"p"_s + QString::number(microseconds, 36);
    // Counts on from the taken time until an id is free: "pz" would be followed by "p10". Only the
    // id moves, not the creation time.
    while (byId(id))
        id = u"p"_s + QString::number(++microseconds, 36);
    return id;
}

QCoro::Task<Collection> CollectionStore::create(QString name)
{
    const Collection collection{.id = newId(),
                                .name = trimText(name),
                                .colorValue = std::nullopt,
                                .createdAt = m_wallClock->currentUtc().toLocal(),
                                .nameIsAuto = true};
    m_collections.append(collection);
    const auto persisting = persist();
    co_await persisting;
    // The local copy is returned, so the caller gets the collection as it was made even if the
    // list changed during the write.
    co_return collection;
}

QCoro::Task<void> CollectionStore::update(QString id, QString name)
{
    for (Collection &collection : m_collections) {
        if (collection.id != id)
            continue;
        collection = collection.copyWith(trimText(name));
        const auto persisting = persist();
        co_await persisting;
        // Leaves the loop for good: the list may have changed during the wait, so neither the
        // reference nor the iteration may be used again.
        co_return;
    }
}

QCoro::Task<void> CollectionStore::remove(QString id)
{
    if (m_collections.removeIf([&id](const Collection &collection) { return collection.id == id; }) == 0)
        co_return;
    const auto persisting = persist();
    co_await persisting;
}

QCoro::Task<bool> CollectionStore::autoName(QString id, QString name)
{
    const QString trimmed = trimText(name);
    // A blank name does not use up the one automatic naming.
    if (trimmed.isEmpty())
        co_return false;
    for (Collection &collection : m_collections) {
        if (collection.id != id)
            continue;
        if (!collection.nameIsAuto)
            co_return false;
        collection = collection.copyWith(trimmed);
        const auto persisting = persist();
        co_await persisting;
        co_return true;
    }
    co_return false;
}

QCoro::Task<void> CollectionStore::persist()
{
    // Listeners run before the list is encoded, so a change one of them makes directly is part of
    // this write too.
    Q_EMIT changed();
    auto writing = writeLibraryRecord(m_preferences, recordKey.toString(),
                                      encodeCollectionList(m_collections), m_report);
    co_await writing;
}

} // namespace kestrovale
