#pragma once

// Two computers in one process over the real WebSocket server at 127.0.0.1,
// linked both ways as a link made earlier leaves them: A hosts, and B joins
// A's show with the token A issued it.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <optional>

namespace kestrovale::testing {

class LinkedHubsTestBase : public TestFixture
{
protected:
    HubFixture a{HubLan::loopback};
    HubFixture b{HubLan::loopback};
    QString idOfA;
    QString idOfB = QStringLiteral("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b");
    /// The token A issued to B, which B joins with.
    QString tokenForB;

    /// Builds both hubs from the settings the test gave them, links them
    /// both ways and has A host.
    void buildLinkedAndHost()
    {
        a.settings.identity.name = QStringLiteral("Studio Desk");
        a.build();
        b.settings.identity.id = idOfB;
        b.settings.identity.name = QStringLiteral("Side Desk");
        b.build();
        idOfA = a.hub->thisDeviceId();
        ASSERT_NE(idOfA, idOfB);

        const DeviceCapabilities desk{DeviceCapability::control, DeviceCapability::media,
                                      DeviceCapability::meshPen};
        tokenForB = a.knownDevices->remember(idOfB, QStringLiteral("Side Desk")).value_or(QString());
        a.knownDevices->note(idOfB, desk, DeviceKind::desktop);
        ASSERT_TRUE(a.knownDevices->promote(idOfB));
        ASSERT_TRUE(b.knownDevices->remember(idOfA, QStringLiteral("Studio Desk")));
        b.knownDevices->rememberHost(idOfA, QStringLiteral("Studio Desk"), tokenForB);
        b.knownDevices->note(idOfA, desk, DeviceKind::desktop);
        ASSERT_TRUE(b.knownDevices->promote(idOfA));

        a.host();
        ASSERT_TRUE(a.hub->isHosting());
    }

    /// B joins A with its token and waits until A's channel for B is linked;
    /// through `via` (a relay the test can cut) when given, else straight.
    bool joinA(const std::optional<QUrl> &via = std::nullopt)
    {
        HostControl::Join join{.address = via.value_or(a.hostUrl()).toString(),
                               .credential = tokenForB,
                               .credentialPlace = LanCredentialPlace::storedToken};
        if (!b.run(b.hub->join(std::move(join), QStringLiteral("Studio Desk"))))
            return false;
        return b.stepUntil([&] { return linkedChannelOfB() != nullptr; });
    }

    const MemberChannel *linkedChannelOfB() const
    {
        const MemberChannel *channel = a.hub->channelOf(idOfB);
        return channel && channel->linked() ? channel : nullptr;
    }
};

} // namespace kestrovale::testing
