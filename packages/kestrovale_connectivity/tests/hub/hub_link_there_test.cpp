// Linking a device through the session it hosts, in virtual time over
// in-memory carriers played by a scripted host: which carriers are tried,
// which session is taken, and what the link there leaves behind.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/testing/scripted_host.h"
#include "kestrovale/connectivity/testing/scripted_dialers.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The scripted host's credentials and the invite from start() share this PIN, so the two sides
// agree.
const QString hostPin = u"4821"_s;
const QString roomUri = u"ws://127.0.0.1:9/rooms/far-room"_s;
const QString roomKey = u"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"_s;
// The form in which the scripted dialers record a LAN dial; its address and port have to match the
// invite made in start().
const QString lanDial = u"lan ws://192.168.4.2:7000"_s;

// Varies the host id alone, because that is what decides whether the hub takes the session: the
// tests expect "tab" and any other id is turned down.
SessionWelcome welcomeFrom(const QString &hostId)
{
    return {.kind = DeviceKind::phone,
            .hostId = hostId,
            .hostName = u"Tablet"_s,
            .session = u"abc123def456"_s,
            .pairingToken = u"token-from-tab"_s};
}

class HubLinkThereTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    ScriptedDialers scripted{f.clock};
    std::vector<std::unique_ptr<ScriptedHost>> hosts;
    // The outer optional stays empty until the detached task ends; an empty inner one then means
    // that no session was reached. It is shared, like the end time, so that the task holds its own
    // reference to what it writes.
    std::shared_ptr<std::optional<std::optional<LinkResult>>> result
        = std::make_shared<std::optional<std::optional<LinkResult>>>();
    std::shared_ptr<qint64> endedAtUs = std::make_shared<qint64>(0);

    void SetUp() override
    {
        // Adds one scripted host for each transport that opens, in the order of opening, so
        // hosts[0] is the first that opened, not necessarily the first that was dialled.
        scripted.onOpened = [this](FakeSessionTransport &transport) {
            auto host = std::make_unique<ScriptedHost>(transport);
            host->channel = u"chan-far"_s;
            host->binding = u"chan-far"_s;
            host->credentials = {.pin = hostPin};
            hosts.push_back(std::move(host));
        };
        f.settings.dialers = scripted.dialers();
        f.build();
        // What the tablet can do is known from its advert.
        f.knownDevices->note(u"tab"_s, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::phone);
    }
    void start()
    {
        const SessionInvite invite{
            .host = u"192.168.4.2"_s,
            .port = 7000,
            .pin = hostPin,
            .relay = SessionRelayInvite{.room = roomUri, .token = u"member"_s, .key = roomKey}};
        // The coroutine takes all it needs as parameters and captures nothing: parameters are
        // copied or moved into its frame, while captures would die with the temporary lambda at
        // the end of this statement.
        detach(
            [](QCoro::Task<std::optional<LinkResult>> inner,
               std::shared_ptr<std::optional<std::optional<LinkResult>>> into, std::shared_ptr<qint64> at,
               std::shared_ptr<VirtualClock> clock) -> QCoro::Task<void> {
                std::optional<LinkResult> value = co_await inner;
                *at = clock->nowMicroseconds();
                // Fills the outer optional even when the value is empty, which is what finished()
                // waits for. The end time is written before it, so it can be read as soon as
                // finished() returns true.
                into->emplace(value);
            }(f.hub->linkThroughItsSession(invite, u"Tablet"_s, u"tab"_s), result, endedAtUs, f.clock),
            u"link there"_s);
    }
    // Steps until that host exists and has heard the hub's hello, then answers it. The size is
    // checked first because the host is added only when its transport opens; false means the hello
    // did not come.
    bool admit(std::size_t index, const SessionWelcome &welcome)
    {
        if (!f.stepUntil([&] {
                return hosts.size() > index && !hosts[index]->sent<SessionHello>().isEmpty();
            }))
            return false;
        return hosts[index]->admit(welcome);
    }
    bool finished()
    {
        return f.stepUntil([&] { return result->has_value(); });
    }
};

// One refused dial settles it: the inner result is empty and the list of dials ends after the LAN
// one.
TEST_F(HubLinkThereTest, ARefusedLanConnectionTriesNoRelay)
{
    scripted.lan = {.error = u"Connection refused"_s};
    start();
    ASSERT_TRUE(finished());
    EXPECT_EQ(**result, std::nullopt);
    EXPECT_EQ(*scripted.dials, QStringList{lanDial});
}

TEST_F(HubLinkThereTest, ASessionOfAnotherHostIsClosedAndTheNextCarrierTried)
{
    // With the relay failing too, no carrier is left after the wrong host, so the result is empty
    // rather than a link.
    scripted.relay = {.error = u"timed out"_s};
    start();
    ASSERT_TRUE(admit(0, welcomeFrom(u"someone-else"_s)));
    ASSERT_TRUE(finished());
    EXPECT_EQ(**result, std::nullopt);
    EXPECT_EQ(*scripted.dials, (QStringList{lanDial, u"relay "_s + roomUri}));
    EXPECT_TRUE(hosts[0]->closed());
    EXPECT_TRUE(hosts[0]->sent<LinkOffer>().isEmpty());
    // Only the expected host's token is kept.
    EXPECT_FALSE(f.knownDevices->memberTokenFor(u"someone-else"_s));
}

TEST_F(HubLinkThereTest, NothingOpeningWithinEightSecondsReachesNoSession)
{
    // Both delays are longer than the whole budget, so neither carrier can open in time.
    scripted.lan = {.after = 10s};
    scripted.relay = {.after = 10s};
    start();
    ASSERT_TRUE(finished());
    EXPECT_EQ(**result, std::nullopt);
    EXPECT_EQ(*scripted.dials, (QStringList{lanDial, u"relay "_s + roomUri}));
    // The LAN carrier had its 3 s, the relay the rest of the 8 s (the
    // fixture's virtual clock moves in steps of up to a second).
    EXPECT_GE(*endedAtUs, std::chrono::microseconds(ConnectivityHub::linkThereBudget).count());
    // No start time is subtracted, so both bounds count on the virtual clock reading about zero
    // when start() runs.
    EXPECT_LE(*endedAtUs, std::chrono::microseconds(ConnectivityHub::linkThereBudget + 1s).count());
    // What opens too late is closed as it opens.
    f.clock->advance(5s);
    // Dialled at 0 s and about 3 s with a delay of 10 s each, the carriers would open at about 10
    // s and 13 s, which the extra 5 s after the budget reaches.
    for (const std::unique_ptr<ScriptedHost> &host : hosts)
        EXPECT_TRUE(host->closed());
}

TEST_F(HubLinkThereTest, InItsSessionTheLinkIsOfferedAndTheSessionLeftAfterwards)
{
    start();
    ASSERT_TRUE(admit(0, welcomeFrom(u"tab"_s)));
    ASSERT_TRUE(f.stepUntil([&] { return !hosts[0]->sent<LinkOffer>().isEmpty(); }));
    const LinkOffer offer = hosts[0]->sent<LinkOffer>().constFirst();
    EXPECT_EQ(offer.id, f.settings.identity.id);
    hosts[0]->say(LinkOfferResponse{.ok = true, .reason = std::nullopt, .tok = u"link-token-from-tab"_s});
    ASSERT_TRUE(finished());
    EXPECT_EQ(**result, LinkResult::linked);
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s), DeviceTier::linked);
    // A link has two tokens, one for each direction: tokenFor() is the one this hub sent in its
    // offer, memberTokenFor() the one the host answered with, which takes precedence over the
    // token from the welcome.
    EXPECT_EQ(f.knownDevices->tokenFor(u"tab"_s), offer.tok);
    EXPECT_EQ(f.knownDevices->memberTokenFor(u"tab"_s), u"link-token-from-tab"_s);
    // The result may be there before the session is closed, so the close is stepped for instead of
    // checked at once.
    ASSERT_TRUE(f.stepUntil([&] { return hosts[0]->closed(); }));
    EXPECT_FALSE(f.hub->isLinkPending(u"tab"_s));
}

// A session was reached here, so the inner optional holds noAnswer, unlike the empty result when
// no carrier leads to the host. The device's tier stays below linked.
TEST_F(HubLinkThereTest, ASessionThatEndsDuringTheOfferHasNoAnswer)
{
    start();
    ASSERT_TRUE(admit(0, welcomeFrom(u"tab"_s)));
    ASSERT_TRUE(f.stepUntil([&] { return !hosts[0]->sent<LinkOffer>().isEmpty(); }));
    hosts[0]->say(SessionBye{u"host closed"_s});
    ASSERT_TRUE(finished());
    EXPECT_EQ(**result, LinkResult::noAnswer);
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
}

} // namespace
