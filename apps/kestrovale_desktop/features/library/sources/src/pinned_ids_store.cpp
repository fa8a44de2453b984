#include "kestrovale/library/pinned_ids_store.h"

namespace kestrovale {

PinnedIdsStore::PinnedIdsStore(std::shared_ptr<PreferenceStore> preferences, QStringView preferenceKey,
                               QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences)), m_key(preferenceKey.toString())
{
    for (const QString &id : m_preferences->getTextList(m_key).value_or(QStringList()))
        if (!m_ids.contains(id))
            m_ids.append(id);
}

QCoro::Task<> PinnedIdsStore::pin(QString id)
{
    if (m_ids.contains(id))
        co_return;
    m_ids.append(id);
    auto saving = save();
    co_await saving;
}

QCoro::Task<> PinnedIdsStore::unpin(QString id)
{
    if (!m_ids.removeOne(id))
        co_return;
    auto saving = save();
    co_await saving;
}

bool PinnedIdsStore::isPinned(const QString &id) const
{
    return m_ids.contains(id);
}

QStringList PinnedIdsStore::pinnedIds() const
{
    return QStringList(m_ids);
}

QCoro::Task<> PinnedIdsStore::unpinMissing(QStringList candidates, QSet<QString> found)
{
    for (const QString &id : candidates) {
        if (found.contains(id) || !isPinned(id))
            continue;
        auto unpinning = unpin(id);
        co_await unpinning;
    }
}

QCoro::Task<> PinnedIdsStore::clear()
{
    if (m_ids.isEmpty())
        co_return;
    m_ids.clear();
    const QPointer<PinnedIdsStore> self(this);
    auto removing = m_preferences->remove(m_key);
    co_await removing;
    if (self)
        Q_EMIT self->changed();
}

QCoro::Task<> PinnedIdsStore::save()
{
    const QPointer<PinnedIdsStore> self(this);
    auto writing = m_preferences->setTextList(m_key, m_ids);
    co_await writing;
    if (self)
        Q_EMIT self->changed();
}

} // namespace kestrovale
