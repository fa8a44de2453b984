/*
 * Keeps the keys of the asks now open in one object per service locator, created on first use.
 */
#include "kestrovale/settings_window/pack_update_asks.h"

#include "kestrovale/engine/service_locator.h"

namespace kestrovale {

QString PackUpdateAsks::allPacksKey()
{
    // The leading null character keeps this key apart from a pack whose id is simply "all".
    return QString(QChar(u'\0')) + u"all";
}

std::shared_ptr<PackUpdateAsks> PackUpdateAsks::in(ServiceLocator &services)
{
    std::shared_ptr<PackUpdateAsks> asks = services.find<PackUpdateAsks>();
    if (!asks) {
        asks = std::make_shared<PackUpdateAsks>();
        services.add(asks);
    }
    return asks;
}

bool PackUpdateAsks::begin(const QString &key)
{
    const QString all = allPacksKey();
    // The all-packs key excludes every other key, in both directions; different single packs may
    // be open together.
    if (m_open.contains(all) || (key == all && !m_open.isEmpty()) || m_open.contains(key))
        return false;
    m_open.insert(key);
    return true;
}

void PackUpdateAsks::end(const QString &key)
{
    m_open.remove(key);
}

} // namespace kestrovale
