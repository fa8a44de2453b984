/*
 * Adapts the kept texts store to the interface the hub works with. Reads are answered directly
 * from the store, with its records converted to the hub's types. Library messages and erasing
 * start tasks in the store that nobody here waits for, whereas draft work hands the store's task
 * back to the caller. Any change the store reports is passed on as `changed()`, so listeners need
 * to follow only this object.
 */
#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"

#include "kestrovale/devices/kept_texts_store.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The hub and the store have separate draft types with the same four fields; a field added to one
// has to be added here and in `saveDraft`.
KeptTexts::Draft draftOfKept(const KeptDraft &kept)
{
    return KeptTexts::Draft{.scriptId = kept.scriptId,
                            .json = kept.json,
                            .baseRev = kept.baseRev,
                            .atMs = kept.atMs};
}

} // namespace

// The store must not be null, as it is observed at once, and through `m_store` because the
// parameter has already been moved from. The observer captures this object, so `m_following` is
// declared after `m_store` and is destroyed first, while the store is still held.
KeptTextsOfStore::KeptTextsOfStore(std::shared_ptr<KeptTextsStore> store)
    : m_store(std::move(store)), m_following(m_store->observe([this] { Q_EMIT changed(); }))
{
}

QStringList KeptTextsOfStore::deviceIds() const
{
    return m_store->keptDeviceIds();
}

QList<KeptTexts::Library> KeptTextsOfStore::libraries() const
{
    QList<Library> libraries;
    // A library counts as synced as soon as the store has a time for it, whatever that time is; a
    // device that has none is still listed, with `synced` false.
    for (const KeptLibrary &kept : m_store->libraries())
        libraries.append(Library{.deviceId = kept.device.deviceId,
                                 .name = kept.device.name,
                                 .kind = kept.device.kind,
                                 .synced = kept.device.syncedAtMs.has_value(),
                                 .entries = kept.entries});
    return libraries;
}

void KeptTextsOfStore::applySnapshot(const QString &deviceId, const QList<LibraryEntry> &entries)
{
    // The interface returns nothing here, so the store's task is detached under a name. The caller
    // cannot tell when the work has finished, or whether it failed; `writesDone` is the call that
    // can be awaited.
    detach(m_store->applySnapshot(deviceId, entries), u"kept texts snapshot"_s);
}

void KeptTextsOfStore::applyChanged(const QString &deviceId, const LibraryEntry &entry)
{
    detach(m_store->applyChanged(deviceId, entry), u"kept texts change"_s);
}

void KeptTextsOfStore::applyRemoved(const QString &deviceId, const QString &scriptId)
{
    detach(m_store->applyRemoved(deviceId, scriptId), u"kept texts removal"_s);
}

void KeptTextsOfStore::applyCollections(const QString &deviceId, const QList<CollectionEntry> &collections)
{
    detach(m_store->applyCollections(deviceId, collections), u"kept texts collections"_s);
}

void KeptTextsOfStore::describe(const QString &deviceId, DeviceKind kind, const QString &name)
{
    // Unlike its neighbours this is a plain call, with no task to detach.
    m_store->describe(deviceId, kind, name);
}

void KeptTextsOfStore::erase(const QString &deviceId)
{
    // Erasing is detached too, so it may still be running when this returns.
    detach(m_store->erase(deviceId), u"kept texts erase"_s);
}

std::optional<LibraryEntry> KeptTextsOfStore::textOf(const QString &deviceId, const QString &scriptId) const
{
    return m_store->textOf(deviceId, scriptId);
}

QList<KeptTexts::Draft> KeptTextsOfStore::draftsOf(const QString &deviceId) const
{
    QList<Draft> drafts;
    for (const KeptDraft &kept : m_store->draftsOf(deviceId))
        drafts.append(draftOfKept(kept));
    return drafts;
}

std::optional<KeptTexts::Draft> KeptTextsOfStore::draftOf(const QString &deviceId,
                                                          const QString &scriptId) const
{
    const std::optional<KeptDraft> kept = m_store->draftOf(deviceId, scriptId);
    // Having no draft is an ordinary answer and is passed on as none.
    return kept ? std::optional(draftOfKept(*kept)) : std::nullopt;
}

QCoro::Task<void> KeptTextsOfStore::saveDraft(QString deviceId, Draft draft)
{
    // This is not a coroutine itself: it converts the draft and returns the store's own task, so
    // the caller awaits the store directly. The device id and the draft are taken by value, which
    // leaves nothing borrowed from the caller while the task runs.
    return m_store->saveDraft(std::move(deviceId),
                              KeptDraft{.scriptId = draft.scriptId,
                                        .json = draft.json,
                                        .baseRev = draft.baseRev,
                                        .atMs = draft.atMs});
}

QCoro::Task<void> KeptTextsOfStore::clearDraft(QString deviceId, QString scriptId)
{
    return m_store->clearDraft(std::move(deviceId), std::move(scriptId));
}

QCoro::Task<void> KeptTextsOfStore::sending(std::function<QCoro::Task<void>()> job)
{
    // The job is moved into the store, which decides when to run it.
    return m_store->sending(std::move(job));
}

QCoro::Task<void> KeptTextsOfStore::writesDone()
{
    return m_store->writesDone();
}

} // namespace kestrovale
