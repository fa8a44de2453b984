#include "kestrovale/library/notion_pinned_pages_store.h"

namespace kestrovale {

NotionPinnedPagesStore::NotionPinnedPagesStore(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
    for (const QString &id : m_preferences->getTextList(preferenceKey.toString()).value_or(QStringList()))
        if (!m_ids.contains(id))
            m_ids.append(id);
}

QCoro::Task<> NotionPinnedPagesStore::pin(QString pageId)
{
    if (m_ids.contains(pageId))
        co_return;
    m_ids.append(pageId);
    auto saving = save();
    co_await saving;
}

QCoro::Task<> NotionPinnedPagesStore::unpin(QString pageId)
{
    if (!m_ids.removeOne(pageId))
        co_return;
    auto saving = save();
    co_await saving;
}

bool NotionPinnedPagesStore::isPinned(const QString &pageId) const
{
    return m_ids.contains(pageId);
}

QStringList NotionPinnedPagesStore::pinnedIds() const
{
    return QStringList(m_ids);
}

QCoro::Task<> NotionPinnedPagesStore::clear()
{
    if (m_ids.isEmpty())
        co_return;
    m_ids.clear();
    const QPointer<NotionPinnedPagesStore> self(this);
    auto removing = m_preferences->remove(preferenceKey.toString());
    co_await removing;
    if (self)
        Q_EMIT self->changed();
}

QCoro::Task<> NotionPinnedPagesStore::save()
{
    const QPointer<NotionPinnedPagesStore> self(this);
    auto writing = m_preferences->setTextList(preferenceKey.toString(), m_ids);
    co_await writing;
    if (self)
        Q_EMIT self->changed();
}

} // namespace kestrovale
