#pragma once

// Two hubs over the real WebSocket server at 127.0.0.1: `caster` hosts the
// caster's read and calls `screen` to be its screen; `screen` is this
// computer, with its own display windows as members of its own show.

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/session/testing/received_messages.h"
#include "kestrovale/session/transport_member_session.h"

#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

class CastFixture
{
public:
    HubFixture caster{HubLan::loopback};
    HubFixture screen{HubLan::loopback};

    CastFixture()
    {
        caster.settings.identity.id = QStringLiteral("ca57e4000000400080000000000000cc");
        caster.settings.identity.name = QStringLiteral("Stage Desk");
    }

    /// Builds and hosts both hubs.
    void host()
    {
        caster.build();
        caster.host();
        screen.build();
        screen.host();
        ASSERT_TRUE(caster.hub->isHosting() && screen.hub->isHosting());
    }

    /// Runs the loop, both virtual clocks stepping, until the condition
    /// holds; false when it did not in time.
    bool settle(const std::function<bool()> &condition)
    {
        using namespace std::chrono_literals;
        return waitUntil([&] {
            if (condition())
                return true;
            caster.clock->advance(50ms);
            screen.clock->advance(50ms);
            return false;
        });
    }

    /// The caster calls this computer, which joins its show as a display.
    void cast()
    {
        ASSERT_TRUE(screen.hub->invite());
        ASSERT_EQ(caster.run(caster.hub->callDevice(*screen.hub->invite(), false)),
                  DeviceCallOutcome::delivered);
        ASSERT_TRUE(settle([&] { return screenPeer() != nullptr && screen.hub->isJoined(); }));
    }

    /// This computer as a member of the caster's show, or null.
    const HostMember *screenPeer() const
    {
        for (const HostMember &member : caster.hub->members()) {
            if (member.deviceId == screen.hub->thisDeviceId() && member.role == SessionRole::display)
                return &member;
        }
        return nullptr;
    }

    /// The caster sends this computer one message of its own.
    void castSends(const SessionMessage &message)
    {
        ASSERT_TRUE(screenPeer());
        caster.run(caster.hub->hostSession()->sendMedia(screenPeer()->peerId, message));
    }

    /// A member of this computer's own show dialled over loopback, not yet
    /// joined, so that a test can listen before anything arrives; a
    /// "display:" id makes it one of this computer's windows.
    std::unique_ptr<TransportMemberSession> dial(const QString &deviceId,
                                                 SessionRole role = SessionRole::display)
    {
        return screen.dialLan(screen.hostUrl(),
                              MemberSessionSettings{.deviceId = deviceId,
                                                    .deviceName = QStringLiteral("Screen"),
                                                    .role = role,
                                                    .credential = screen.hub->pin()});
    }
    bool joined(const TransportMemberSession &member)
    {
        return settle([&] { return member.connectionState() == SessionConnectionState::connected; });
    }
    /// A member dialled and joined; null when it did not join.
    std::unique_ptr<TransportMemberSession> window(const QString &deviceId,
                                                   SessionRole role = SessionRole::display)
    {
        std::unique_ptr<TransportMemberSession> member = dial(deviceId, role);
        if (member && !joined(*member))
            member.reset();
        return member;
    }

    /// Ends the cast from this computer's side.
    void endCast()
    {
        screen.hub->leaveSession();
        ASSERT_TRUE(settle([&] { return !screen.hub->isJoined() && screenPeer() == nullptr; }));
    }

    void close(std::unique_ptr<TransportMemberSession> &member) { screen.close(member); }
};

} // namespace kestrovale::testing
