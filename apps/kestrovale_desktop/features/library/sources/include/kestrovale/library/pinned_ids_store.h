#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// The items of an online source the user pinned, in pinning order and
/// without duplicates, kept in the preference store under one key.
/// Listeners hear a change once it has been written.
class PinnedIdsStore : public Observable
{
    Q_OBJECT

public:
    PinnedIdsStore(std::shared_ptr<PreferenceStore> preferences, QStringView preferenceKey,
                   QObject *parent = nullptr);

    /// Adds the id at the end; nothing when it is pinned already.
    QCoro::Task<> pin(QString id);
    /// Nothing when it is not pinned.
    QCoro::Task<> unpin(QString id);
    bool isPinned(const QString &id) const;
    /// A copy: later changes do not show in it.
    QStringList pinnedIds() const;
    /// Unpins each of `candidates` that is still pinned and not among
    /// `found`.
    QCoro::Task<> unpinMissing(QStringList candidates, QSet<QString> found);
    /// Forgets every pin and removes the preference.
    QCoro::Task<> clear();

private:
    QCoro::Task<> save();

    std::shared_ptr<PreferenceStore> m_preferences;
    QString m_key;
    QStringList m_ids;
};

} // namespace kestrovale
