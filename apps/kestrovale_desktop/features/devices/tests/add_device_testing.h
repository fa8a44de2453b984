#pragma once

// What the add-device sheet's tests and its preview share: the mDNS service
// of a nearby device's session beside the hub tests' registry, and the
// state's data for a step put in place without its flow.

#include "add_device_sheet_fixture.h"

#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/sighting_registry.h"
#include "kestrovale/engine/mdns_discovery.h"

#include <QList>
#include <QString>

#include <memory>

namespace kestrovale {

namespace testing {

/// The sightings registry of the hub tests, with the mDNS service of a
/// session a nearby device hosts.
class NearbyRegistry : public SightingRegistry
{
public:
    using SightingRegistry::SightingRegistry;

    /// The mDNS service of a session the device hosts at the address.
    static MdnsService sessionOf(const QString &id, const QString &name, const QString &address,
                                 int port = 5050)
    {
        return {.instanceName = id + QStringLiteral(" [session]"),
                .serviceType = QStringLiteral("_kestrovale._tcp"),
                .port = port,
                .txt = {{QStringLiteral("name"), name},
                        {QStringLiteral("hid"), id},
                        {QStringLiteral("sid"), QStringLiteral("s-") + id}},
                .addresses = {address}};
    }
};

} // namespace testing
} // namespace kestrovale
