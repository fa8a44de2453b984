#pragma once

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/fake_mdns_bus.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/session/testing/fake_host_leg.h"
#include "kestrovale/session/transport_member_session.h"

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// How a test's hub hosts: on the real WebSocket server at 127.0.0.1, or
/// on a LAN leg the test plays (`FakeLanHostLeg`), in virtual time.
enum class HubLan { loopback, inMemory };

/// One connectivity hub as a test builds it: a temporary folder, the known
/// devices in an in-memory secret store, the session and inbox adverts and
/// the browser on a `FakeMdnsBus`, an interface lister answering
/// ("test0", "127.0.0.1"), a `VirtualClock` for every timer, and this
/// computer's id (32 hex digits, never a "display:" one). Change `settings`
/// before `build`; the hub is stopped when the fixture goes.
class HubFixture
{
public:
    explicit HubFixture(HubLan lan = HubLan::loopback);
    ~HubFixture();
    HubFixture(const HubFixture &) = delete;
    HubFixture &operator=(const HubFixture &) = delete;

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    FakeMdnsBus bus{clock};
    std::unique_ptr<FakeMdnsEndpoint> mdns;
    ConnectivityHubSettings settings;
    std::unique_ptr<ConnectivityHub> hub;

    /// Builds the hub from `settings`; the hub is null before.
    ConnectivityHub &build();
    /// Starts hosting and runs the loop, the virtual clock stepping, until
    /// the start ended.
    void host();
    void stop();

    // With `HubLan::loopback`:
    /// The hub's LAN address, ws://127.0.0.1:<its port>.
    QUrl hostUrl() const;
    /// A member session on a new connection to `url`, made as the dial
    /// returns, before the loop can hear the host come up; null when the
    /// dial fails.
    std::unique_ptr<TransportMemberSession> dialLan(QUrl url, MemberSessionSettings member);
    /// A member session through the relay room of `room`, sealed end to
    /// end with its key and bound to the room; null when a step fails.
    std::unique_ptr<TransportMemberSession> dialRelay(SessionRelayInvite room, MemberSessionSettings member);
    /// Steps until the member is connected; false when it is not in time.
    bool connected(const TransportMemberSession &member);
    /// Closes the member, when there is one, and lets it go.
    void close(std::unique_ptr<TransportMemberSession> &member);

    // With `HubLan::inMemory`:
    /// The LAN leg of the latest hosting run; null before the first.
    FakeLanHostLeg *lan() const { return m_lanLegs.empty() ? nullptr : m_lanLegs.back().get(); }
    /// The address a peer of the in-memory leg comes from (127.0.0.1 unless
    /// set otherwise).
    QHash<QString, QHostAddress> peerAddresses;
    /// How many LAN legs were bound.
    int lanBinds() const { return int(m_lanLegs.size()); }

    /// Runs the task to its end, stepping the virtual clock while it waits.
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        std::optional<T> out;
        auto keep = [](QCoro::Task<T> inner, std::optional<T> &into) -> QCoro::Task<void> {
            T value = co_await inner;
            into.emplace(std::move(value));
        };
        auto keeping = keep(std::move(task), out);
        stepUntil([&] { return out.has_value(); });
        return std::move(*out);
    }
    void run(QCoro::Task<void> task);
    /// Runs the loop and steps the virtual clock until the condition holds;
    /// false when it did not within a generous real-time limit.
    bool stepUntil(const std::function<bool()> &condition);

private:
    HubLan m_lan;
    std::vector<std::shared_ptr<FakeLanHostLeg>> m_lanLegs;
};

/// The identity every fixture hub has.
DeviceIdentity fixtureIdentity();

} // namespace kestrovale::testing
