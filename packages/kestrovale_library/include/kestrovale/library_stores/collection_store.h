#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/domain/collection.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/library_stores/library_fault.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

struct CollectionStoreSettings {
    /// The computer's clock when not given: new ids and creation times.
    std::shared_ptr<WallClock> wallClock;
    /// Hears each write that did not reach the disk; `logLibraryFault` when
    /// not given.
    LibraryFaultReport report;
};

/// The collections of the library, in the order they were made, kept in the
/// preferences under "collections.v1". The record is read once, when the
/// store is made from the loaded preferences. Every change is made in memory
/// at once, then the listeners hear `changed`, then the whole list is
/// written; each operation ends when its write has ended. A failed write is
/// reported and changes nothing in memory: the next write carries the list.
class CollectionStore final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"CollectionStore";
    static constexpr QStringView recordKey = u"collections.v1";

    explicit CollectionStore(PreferenceStore preferences, CollectionStoreSettings settings = {});

    /// A copy of the list, in order.
    QList<Collection> collections() const { return m_collections; }
    std::optional<Collection> byId(const QString &id) const;

    /// Appends a collection named `name` trimmed, made now (local time), with
    /// no colour and its name automatic. Its id is "p" and the time in
    /// microseconds since the epoch in base 36; a later microsecond when
    /// that id is taken already, so that no two collections share one.
    QCoro::Task<Collection> create(QString name);
    /// Renames the collection to `name` trimmed, in place; the name is no
    /// longer automatic. A blank name is taken as it is (the arranger
    /// refuses those); an unknown id changes nothing.
    QCoro::Task<void> update(QString id, QString name);
    /// Removes every collection of that id; writes only when one went.
    QCoro::Task<void> remove(QString id);
    /// Gives the collection `name` trimmed when that is not empty and its
    /// current name is automatic; the new name is not, so this happens at
    /// most once. True when it was applied.
    QCoro::Task<bool> autoName(QString id, QString name);

private:
    QCoro::Task<void> persist();
    QString newId() const;

    PreferenceStore m_preferences;
    std::shared_ptr<WallClock> m_wallClock;
    LibraryFaultReport m_report;
    QList<Collection> m_collections;
};

} // namespace kestrovale
