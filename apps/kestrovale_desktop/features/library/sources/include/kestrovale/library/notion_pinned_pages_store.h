#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// The Notion pages the user pinned, in pinning order and without
/// duplicates, kept in the preference store under "notion.pinned.v1".
/// Listeners hear a change once it has been written.
class NotionPinnedPagesStore final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView preferenceKey = u"notion.pinned.v1";

    explicit NotionPinnedPagesStore(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr);

    /// Adds the id at the end; nothing when it is pinned already.
    QCoro::Task<> pin(QString pageId);
    /// Nothing when it is not pinned.
    QCoro::Task<> unpin(QString pageId);
    bool isPinned(const QString &pageId) const;
    /// A copy: later changes do not show in it.
    QStringList pinnedIds() const;
    /// Forgets every pin and removes the preference.
    QCoro::Task<> clear();

private:
    QCoro::Task<> save();

    std::shared_ptr<PreferenceStore> m_preferences;
    QStringList m_ids;
};

} // namespace kestrovale
