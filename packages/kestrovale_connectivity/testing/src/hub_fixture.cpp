/*
 * Assembles a ConnectivityHub for tests on a virtual clock, a fake mDNS bus and either loopback
 * sockets or an in-memory LAN. The constructor fills the settings, a test may adjust them, and
 * build() creates the hub from them before host(), stop() or hostUrl() can be used. Asynchronous
 * work goes through run() and stepUntil(), which advance the shared clock until the work is done,
 * so timers fire without real waiting.
 */
#include "kestrovale/connectivity/testing/hub_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/relay_client_transport.h"

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale::testing {

DeviceIdentity fixtureIdentity()
{
    return DeviceIdentity{.id = u"5ca1ab1e0000400080000000000000aa"_s,
                          .name = u"Studio Desk"_s,
                          .kind = DeviceKind::desktop};
}

HubFixture::HubFixture(HubLan lan) : m_lan(lan)
{
    knownDevices = std::make_shared<SecureKnownDevicesStore>(
        secrets, [](const QString &deviceId) { return deviceId.startsWith(u"display:"); },
        SecureKnownDevicesStoreSettings{.wallClock = clock, .random = {}, .debugLog = {}});
    // One endpoint serves both advertisers and the browser; the fixture owns it and hands out bare
    // pointers.
    mdns = bus.join({u"127.0.0.1"_s});
    settings.identity = fixtureIdentity();
    settings.advertiser = std::make_shared<MdnsSessionAdvertiser>(mdns.get(), clock);
    settings.inboxAdvertiser = std::make_shared<MdnsSessionAdvertiser>(mdns.get(), clock);
    settings.browser = std::make_shared<MdnsSessionBrowser>(mdns.get(), clock);
    settings.knownDevices = knownDevices;
    settings.proxyCache = folder.filePath(u"proxy_cache"_s);
    settings.timers = clock;
    settings.clock = clock;
    settings.wallClock = clock;
    settings.interfaces = [] {
        return std::optional<QList<AddressCandidate>>(QList<AddressCandidate>{
            {.interfaceName = u"test0"_s, .address = u"127.0.0.1"_s}});
    };
    if (m_lan == HubLan::loopback) {
        settings.bindLan = webSocketLanHost(QHostAddress::LocalHost, clock, clock);
    } else {
        // Each bind creates a new leg and keeps it in m_lanLegs for tests to reach. The leg is
        // added before the port is computed, so the first bind reports 40001 and the second 40002,
        // and no socket is opened.
        settings.bindLan = [this]() -> Result<LanHostLeg, QString> {
            auto leg = std::make_shared<FakeLanHostLeg>();
            m_lanLegs.push_back(leg);
            return LanHostLeg{.transport = leg,
                              .port = 40000 + int(m_lanLegs.size()),
                              .remoteAddressOf =
                                  [this](const QString &peerId) -> std::optional<QHostAddress> {
                                  // A peer without an entry in peerAddresses counts as calling
                                  // from the local host.
                                  return peerAddresses.value(peerId, QHostAddress(QHostAddress::LocalHost));
                              }};
        };
    }
}

// Hosting is stopped while the clock, bus and settings the hub works with still exist. The hub is
// null if build() was never called.
HubFixture::~HubFixture()
{
    if (hub && hub->isHosting())
        stop();
}

// Changes to settings belong before this call. Calling it again replaces the hub and ends
// references to the earlier one.
ConnectivityHub &HubFixture::build()
{
    hub = std::make_unique<ConnectivityHub>(settings);
    return *hub;
}

void HubFixture::host()
{
    run(hub->startHosting());
}

void HubFixture::stop()
{
    run(hub->stopHosting());
}

QUrl HubFixture::hostUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(hub->hostPort().value_or(0)));
}

std::unique_ptr<TransportMemberSession> HubFixture::dialLan(QUrl url, MemberSessionSettings member)
{
    // Everything is passed by value, so the coroutine frame owns it across the suspension.
    auto joining = [](QUrl address, std::shared_ptr<VirtualClock> timers,
                      MemberSessionSettings given) -> QCoro::Task<std::unique_ptr<TransportMemberSession>> {
        auto dialing = ReconnectingClientTransport::connect(address, {.timers = timers});
        auto dialed = co_await dialing;
        // A failed dial comes back as a null session, which the calling test has to check.
        if (!dialed.ok())
            co_return std::unique_ptr<TransportMemberSession>();
        co_return std::make_unique<TransportMemberSession>(std::move(dialed).value(), std::move(given));
    };
    return run(joining(std::move(url), clock, std::move(member)));
}

std::unique_ptr<TransportMemberSession> HubFixture::dialRelay(SessionRelayInvite room,
                                                              MemberSessionSettings member)
{
    auto joining = [](SessionRelayInvite invite, std::shared_ptr<VirtualClock> timers,
                      MemberSessionSettings given) -> QCoro::Task<std::unique_ptr<TransportMemberSession>> {
        auto dialing = RelayClientTransport::connect(
            QUrl(invite.room), invite.token,
            RelayLegOptions{.timers = timers, .clock = timers, .random = {}});
        auto dialed = co_await dialing;
        if (!dialed.ok())
            co_return std::unique_ptr<TransportMemberSession>();
        // The relay leg is sealed with the invite's key before a session runs on it, and a failure
        // here also ends in a null session.
        auto sealed = EncryptedSessionTransport::wrap(std::move(dialed).value(), invite.key,
                                                      {.timers = timers});
        if (!sealed.ok())
            co_return std::unique_ptr<TransportMemberSession>();
        // Has to be set before the settings are moved into the session. It ties the session to
        // this key and this room's id.
        given.relayBinding = relayChannelBinding(invite.key, roomIdFromUri(QUrl(invite.room)));
        co_return std::make_unique<TransportMemberSession>(std::move(sealed).value(), std::move(given));
    };
    return run(joining(std::move(room), clock, std::move(member)));
}

bool HubFixture::connected(const TransportMemberSession &member)
{
    return stepUntil([&] { return member.connectionState() == SessionConnectionState::connected; });
}

void HubFixture::close(std::unique_ptr<TransportMemberSession> &member)
{
    if (member)
        run(member->close());
    // The caller's pointer ends up null either way, so closing twice does no harm.
    member.reset();
}

void HubFixture::run(QCoro::Task<void> task)
{
    bool done = false;
    // Wraps the task so that its end shows as a plain flag that stepUntil() can poll. Both the
    // flag and the wrapping task live in this scope while the clock is stepped.
    auto keep = [](QCoro::Task<void> inner, bool &flag) -> QCoro::Task<void> {
        co_await inner;
        flag = true;
    };
    auto keeping = keep(std::move(task), done);
    stepUntil([&] { return done; });
}

bool HubFixture::stepUntil(const std::function<bool()> &condition)
{
    return waitUntil([&] {
        // Tested before the clock moves, so a condition that already holds costs no virtual time.
        // Each further round adds 50 ms; a timer of one second is reached after 20 rounds.
        if (condition())
            return true;
        clock->advance(50ms);
        return false;
    });
}

} // namespace kestrovale::testing
