#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"

#include "kestrovale/devices/kept_texts_store.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

KeptTextsOfStore::KeptTextsOfStore(std::shared_ptr<KeptTextsStore> store)
    : m_store(std::move(store)), m_following(m_store->observe([this] { Q_EMIT changed(); }))
{
}

QStringList KeptTextsOfStore::deviceIds() const
{
    return m_store->keptDeviceIds();
}

void KeptTextsOfStore::erase(const QString &deviceId)
{
    detach(m_store->erase(deviceId), u"kept texts erase"_s);
}

} // namespace kestrovale
