// The cast inbox on its own: the LAN inbox on 127.0.0.1 and its advert on
// the fake bus, the presence mailbox on the fake relay, the one guard over
// both, and the retries of a source that will not open, in virtual time.
#include "kestrovale/connectivity/desktop_invite_inbox.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/presence_dialer.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "connectivity_log_capture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString deskId = u"5ca1ab1e0000400080000000000000aa"_s;
const QString phoneId = u"phone-7"_s;
const QString phoneToken = u"0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978"_s;
const QString presenceKey = u"presence-key-never-logged"_s;

class DesktopInviteInboxTest : public TestFixture
{
protected:
    // Declared first because the guard and the inbox use its clock; members are destroyed in
    // reverse, so the inbox goes before all of them.
    HubFixture f{HubLan::inMemory};
    FakeRelay relay;
    ConnectivityLogCapture log;
    // Held outside the inbox and run on the virtual clock, the same one that sealed() uses, so
    // sealing and checking agree on the time.
    std::shared_ptr<SealedDialReplayGuard> guard = std::make_shared<SealedDialReplayGuard>(
        SealedDialReplayGuard::Settings{.clock = f.clock});
    QList<std::pair<QString, SessionInvite>> handed;
    std::unique_ptr<DesktopInviteInbox> inbox;

    // Builds the settings for one inbox. Without a mailbox both the presence base and its key stay
    // empty, which leaves the LAN as the only way in.
    DesktopInviteInboxSettings settingsFor(bool mailbox)
    {
        return DesktopInviteInboxSettings{
            .presenceBase = mailbox ? std::optional(relay.presenceBase()) : std::nullopt,
            .presenceKey = mailbox ? std::optional(presenceKey) : std::nullopt,
            .advertiser = f.settings.inboxAdvertiser,
            .deviceId = deskId,
            .kind = DeviceKind::desktop,
            .deviceName = [] { return u"Studio Desk"_s; },
            .capabilities = {DeviceCapability::display, DeviceCapability::textVersions},
            .tokensFor =
                [](const QString &senderId) {
                    // Only the phone has a token here; any other sender gets an empty list and so
                    // nothing its envelope could be opened with.
                    return senderId == phoneId ? QStringList{phoneToken} : QStringList{};
                },
            .loadTrust = {},
            .onInvite =
                [this](const SessionInvite &invite, const QString &senderId) {
                    handed.append({senderId, invite});
                },
            .guard = guard,
            .listenAddress = QHostAddress::LocalHost,
            .timers = f.clock,
            .clock = f.clock,
        };
    }
    void open(DesktopInviteInboxSettings settings)
    {
        // Returns once start() has finished. The advert and the mailbox may need more virtual
        // time, so tests step until they appear.
        inbox = std::make_unique<DesktopInviteInbox>(std::move(settings));
        f.run(inbox->start());
    }
    static SessionInvite phoneInvite()
    {
        return SessionInvite{.host = u"127.0.0.1"_s,
                             .port = 7000,
                             .pin = u"4821"_s,
                             .version = 4,
                             .name = u"Pocket"_s,
                             .sessionId = u"sess-1"_s};
    }
    // Seals in the phone's name. A different token gives an envelope that the inbox holds no
    // matching token for.
    QString sealed(const SessionInvite &invite, const QString &token = phoneToken)
    {
        return SealedDial::seal(phoneId, invite, token, *f.clock).value_or(QString());
    }
    InviteDialResult dialLan(const QString &envelope)
    {
        InviteDialer dialer(InviteDialer::Options{.timers = f.clock, .clock = f.clock});
        return f.run(dialer.deliver(QUrl(u"ws://127.0.0.1:%1"_s.arg(inbox->lanPort().value_or(0))),
                                    envelope));
    }
    bool dialMailbox(const QString &envelope)
    {
        // Sends from the phone to the desk's mailbox on the fake relay.
        PresenceDialer dialer(PresenceDialer::Options{.timers = f.clock});
        return f.run(dialer.send(relay.presenceBase(), envelope, phoneId, deskId));
    }
    /// Lets virtual time pass in steps of a second, the loop turning
    /// between them.
    void stepFor(std::chrono::microseconds span)
    {
        // The last step is cut to what is left: 2.5 s passes as 1 s, 1 s and 0.5 s. Small steps
        // let a timer set by one step fire in a later one.
        for (std::chrono::microseconds left = span; left > 0us; left -= 1s) {
            f.clock->advance(std::min<std::chrono::microseconds>(left, 1s));
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(DesktopInviteInboxTest, theLanInboxIsAdvertisedAsAnInboxAndHandsEachDialOnOnce)
{
    open(settingsFor(false));
    ASSERT_TRUE(inbox->lanPort());
    const QString name = advertisedInstanceName(AdvertisedService::inbox, u"Studio Desk"_s);
    // The advert is established by a timer of the virtual clock, so it cannot be expected right
    // after start().
    ASSERT_TRUE(f.stepUntil([&] { return f.bus.announced(name).has_value(); }));
    const MdnsService advert = *f.bus.announced(name);
    EXPECT_EQ(advert.port, *inbox->lanPort());
    // A missing key gives nullopt, so it is told apart from an entry that is present with an empty
    // value.
    const auto txt = [&advert](const QString &key) -> std::optional<QString> {
        for (const MdnsTxtEntry &entry : advert.txt)
            if (entry.key == key)
                return entry.value;
        return std::nullopt;
    };
    EXPECT_EQ(txt(u"sid"_s), QString()) << "an empty session id marks an inbox";
    EXPECT_EQ(txt(u"hid"_s), deskId);
    EXPECT_EQ(txt(u"name"_s), u"Studio Desk"_s);

    // Sealed once and kept, so that the second dial below repeats the very same envelope.
    const QString envelope = sealed(phoneInvite());
    EXPECT_EQ(dialLan(envelope), InviteDialResult::connected);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.front().first, phoneId);
    EXPECT_EQ(handed.front().second, phoneInvite());

    EXPECT_EQ(dialLan(envelope), InviteDialResult::rejected) << "a replay";
    // This envelope is new, so it is the unknown token and not the replay guard that turns it
    // away.
    EXPECT_EQ(dialLan(sealed(phoneInvite(), u"another-token"_s)), InviteDialResult::rejected);
    EXPECT_EQ(handed.size(), 1);
}

TEST_F(DesktopInviteInboxTest, aRelayKeyLeftToDeriveIsDerivedFromTheTokenAndTheRoom)
{
    open(settingsFor(false));
    SessionInvite invite = phoneInvite();
    // The key is a marker, not a key: the inbox has to replace it before handing the invite on.
    // The expected value comes from the phone's token and the last part of the room's address.
    invite.relay = SessionRelayInvite{.room = u"ws://127.0.0.1:9/rooms/room-7"_s,
                                      .token = u"member-token"_s,
                                      .key = u"~derive~"_s};
    ASSERT_EQ(dialLan(sealed(invite)), InviteDialResult::connected);
    ASSERT_EQ(handed.size(), 1);
    ASSERT_TRUE(handed.front().second.relay);
    EXPECT_EQ(handed.front().second.relay->key, deriveSessionKey(phoneToken, u"room-7"_s));
}

TEST_F(DesktopInviteInboxTest, theMailboxHandsADialOnAndTheSameEnvelopeIsRefusedOnTheLan)
{
    open(settingsFor(true));
    ASSERT_TRUE(f.stepUntil([&] { return inbox->mailboxOpen(); }));
    const QString envelope = sealed(phoneInvite());
    EXPECT_TRUE(dialMailbox(envelope));
    // The send can return before the inbox has handed the invite on, hence the wait.
    ASSERT_TRUE(f.stepUntil([&] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed.front().first, phoneId);
    // The LAN has not seen this envelope before; only the shared guard knows it from the mailbox.
    EXPECT_EQ(dialLan(envelope), InviteDialResult::rejected) << "one guard for both ways in";
    EXPECT_EQ(handed.size(), 1);
}

TEST_F(DesktopInviteInboxTest, withoutAPresenceBaseNoMailboxIsOpened)
{
    open(settingsFor(false));
    // Shows that nothing happens, which means little unless time has passed in which a mailbox
    // could have been tried.
    stepFor(2min);
    EXPECT_FALSE(inbox->mailboxOpen());
    EXPECT_TRUE(relay.requests().empty()) << "nothing reached the relay";
}

TEST_F(DesktopInviteInboxTest, aMailboxTheRelayRefusesIsRetriedUntilItOpensAndTheKeyIsNeverLogged)
{
    // Set before the inbox opens, so the first attempt already meets a refusal. Four upgrades are
    // refused with 503 and the fifth succeeds, which is why exactly four retry lines are expected.
    relay.refuseUpgrades(503, 4);
    open(settingsFor(true));
    ASSERT_TRUE(f.stepUntil([&] { return inbox->mailboxOpen(); }));
    EXPECT_EQ(log.count(u"DesktopInviteInbox: presence mailbox failed, retrying: "_s), 4);
    // The lines of the failed attempts are the ones to look at, as they are written while the key
    // is in use.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(presenceKey)) << line.toStdString();
}

TEST_F(DesktopInviteInboxTest, aLanInboxThatCannotBindIsRetriedUntilStop)
{
    DesktopInviteInboxSettings settings = settingsFor(false);
    // A documentation address: no interface of this computer has it.
    settings.listenAddress = QHostAddress(u"192.0.2.1"_s);
    open(std::move(settings));
    // Waits for several failures, because a single line would not prove that the inbox tries
    // again.
    ASSERT_TRUE(f.stepUntil([&] {
        return log.count(u"DesktopInviteInbox: bind failed, retrying: "_s) >= 4;
    }));
    EXPECT_FALSE(inbox->lanPort());
    f.run(inbox->stop());
    // Counted only after stop() has finished; if the number is unchanged ten virtual minutes
    // later, no retry was left running.
    const qsizetype tries = log.count(u"DesktopInviteInbox: bind failed, retrying: "_s);
    stepFor(10min);
    EXPECT_EQ(log.count(u"DesktopInviteInbox: bind failed, retrying: "_s), tries);
}

TEST_F(DesktopInviteInboxTest, afterStopNothingIsHandedOnAndTheAdvertIsWithdrawn)
{
    open(settingsFor(true));
    // Both ways in must be open before the stop, or the checks below would pass without anything
    // having been closed.
    ASSERT_TRUE(f.stepUntil([&] { return inbox->mailboxOpen(); }));
    const QString name = advertisedInstanceName(AdvertisedService::inbox, u"Studio Desk"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.bus.announced(name).has_value(); }));
    f.run(inbox->stop());
    EXPECT_FALSE(inbox->isRunning());
    EXPECT_FALSE(inbox->lanPort());
    EXPECT_FALSE(inbox->mailboxOpen());
    // Allows for steps of the clock, since the withdrawal need not be complete when stop()
    // returns.
    EXPECT_TRUE(f.stepUntil([&] { return !f.bus.announced(name).has_value(); }));
    EXPECT_FALSE(dialMailbox(sealed(phoneInvite()))) << "nobody owns the mailbox any more";
    // Gives a late delivery time to arrive before the list is checked for being empty.
    stepFor(1min);
    EXPECT_TRUE(handed.isEmpty());
}

} // namespace
