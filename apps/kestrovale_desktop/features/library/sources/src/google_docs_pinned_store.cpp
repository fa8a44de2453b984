#include "kestrovale/library/google_docs_pinned_store.h"

namespace kestrovale {

GoogleDocsPinnedStore::GoogleDocsPinnedStore(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
    for (const QString &id : m_preferences->getTextList(preferenceKey.toString()).value_or(QStringList()))
        if (!m_ids.contains(id))
            m_ids.append(id);
}

QCoro::Task<> GoogleDocsPinnedStore::pin(QString documentId)
{
    if (m_ids.contains(documentId))
        co_return;
    m_ids.append(documentId);
    auto saving = save();
    co_await saving;
}

QCoro::Task<> GoogleDocsPinnedStore::unpin(QString documentId)
{
    if (!m_ids.removeOne(documentId))
        co_return;
    auto saving = save();
    co_await saving;
}

bool GoogleDocsPinnedStore::isPinned(const QString &documentId) const
{
    return m_ids.contains(documentId);
}

QStringList GoogleDocsPinnedStore::pinnedIds() const
{
    return QStringList(m_ids);
}

QCoro::Task<> GoogleDocsPinnedStore::clear()
{
    if (m_ids.isEmpty())
        co_return;
    m_ids.clear();
    const QPointer<GoogleDocsPinnedStore> self(this);
    auto removing = m_preferences->remove(preferenceKey.toString());
    co_await removing;
    if (self)
        Q_EMIT self->changed();
}

QCoro::Task<> GoogleDocsPinnedStore::save()
{
    const QPointer<GoogleDocsPinnedStore> self(this);
    auto writing = m_preferences->setTextList(preferenceKey.toString(), m_ids);
    co_await writing;
    if (self)
        Q_EMIT self->changed();
}

} // namespace kestrovale
