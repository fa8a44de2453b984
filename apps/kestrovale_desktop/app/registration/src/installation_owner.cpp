#include "installation_owner.h"

#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/core/while_alive.h"
#include "kestrovale/desktop_engine/app_engine.h"

namespace kestrovale {

std::function<QString()> installationOwner(AppEngine &engine)
{
    return whileAlive(&engine, QString(), [](const AppEngine &alive) {
        const auto store = alive.services().find<DeviceIdentityStore>();
        if (!store)
            return QString();
        const auto identity = store->current();
        return identity ? identity.value().id : QString();
    });
}

} // namespace kestrovale
