// The add-device sheet calling a television: every way a typed code's
// rendezvous ends under the field, the television's inbox that refuses the
// code, one that takes the call but whose television never joins, and one
// that joins and is shown this computer's read as the sheet closes.
#include "add_device_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/screen_code_material.h"
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/fake_code_screen.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/session/transport_member_session.h"

#include <QHostAddress>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The code as the user types it off the television.
const QString typedCode = u"k7q2-p9xz"_s;

// One hub stands for this computer and an invite inbox on loopback stands for the television.
// SetUp leaves the hub unbuilt, so a test can put the relay's config into `a.settings` before it
// calls `a.build()`. No member joins unless a test also connects `joinAsTheTelevision`.
class AddDeviceTelevisionTest : public AddDeviceSheetTest
{
protected:
    HubFixture a{HubLan::loopback};
    FakeRelay relay;
    /// The claim code the television's inbox opens dials with.
    QString opensWith = u"CLAIM9"_s;
    QList<ReceivedInvite> received;
    std::unique_ptr<InviteInbox> inbox;
    std::unique_ptr<TransportMemberSession> television;

    void SetUp() override
    {
        // The lambda reads `opensWith` when the inbox asks for its codes, so a test may change the
        // code after SetUp has run. Inbox and replay guard share the clock of `a`, so stepping it
        // moves both.
        auto bound = InviteInbox::bind(
            QHostAddress::LocalHost, [this](const QString &) { return QStringList{opensWith}; },
            std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = a.clock}),
            InviteInbox::Options{.timers = a.clock, .clock = a.clock, .readiness = {}});
        ASSERT_TRUE(bound.ok());
        inbox = std::move(bound).value();
        QObject::connect(inbox.get(), &InviteInbox::invited,
                         [this](const ReceivedInvite &invite) { received.append(invite); });
    }
    void TearDown() override { a.close(television); }

    QString offerUri() const
    {
        // `arg` fills the lowest-numbered marker, so `%1` takes the port and the `%20` in the name
        // stays as a URL escape. `CLAIM9` matches the first value of `opensWith`; changing that
        // value alone makes the inbox refuse a call made from this link.
        return u"kestrovale://screen?d=tv-lounge&h=127.0.0.1&p=%1&c=CLAIM9&v=4&n=Lounge%20TV"_s.arg(
            inbox->port());
    }
    /// The television joins the show it was called to, as a screen.
    void joinAsTheTelevision(const ReceivedInvite &invite)
    {
        television = a.dialLan(QUrl(invite.invite.webSocketUri()),
                               MemberSessionSettings{.deviceId = u"tv-lounge"_s,
                                                     .deviceName = u"Lounge TV"_s,
                                                     .role = SessionRole::display,
                                                     .credential = invite.invite.pin});
    }
    // Returns with the call still under way, so the caller has to keep the sheet alive and step
    // the clock until it settles or closes.
    std::unique_ptr<AddDeviceCardState> submit(const QString &entry)
    {
        auto sheet = openSheet(a);
        sheet->setEntryText(entry);
        sheet->submitEntry();
        return sheet;
    }
};

QString handleOfTypedCode()
{
    // The fake relay is scripted by the handle derived from the normalized code, not by the code
    // as typed.
    return deriveScreenCodeMaterial(ScreenClaimCode::normalize(typedCode))->lookupHandle;
}

struct RegistryRow {
    std::string name;
    int status;
    QByteArray body;
    QString entryError;
};

class AddDeviceCodeRegistryRows : public AddDeviceTelevisionTest,
                                  public ::testing::WithParamInterface<RegistryRow>
{};

TEST_P(AddDeviceCodeRegistryRows, aCodeTheRegistryTurnsDownIsExplainedUnderTheField)
{
    const RegistryRow &row = GetParam();
    relay.answerCode(handleOfTypedCode(), row.status, row.body);
    a.settings.relay = relay.config();
    a.build();
    const auto sheet = submit(typedCode);
    ASSERT_TRUE(settled(a, *sheet));
    // A refused lookup leads back to the main step with the reason at the field and no notice. The
    // empty `received` shows that the television's inbox took no call.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(sheet->entryError(), row.entryError);
    EXPECT_FALSE(sheet->notice());
    EXPECT_TRUE(received.isEmpty());
}

// The status alone does not pick the text: the two 410 rows differ in their body, where `expired`
// points to the new code and `withdrawn` says another device holds the television. The other rows
// have an empty body and are told apart by status.
const RegistryRow registryRows[] = {
    {"no such code", 404, "", u"No TV is showing that code. Check the characters and try again."_s},
    {"an expired code", 410, R"({"error":"expired"})",
     u"That code has expired. Your TV is already showing a new one — read that one instead."_s},
    {"a television taken by another device", 410, R"({"error":"withdrawn"})",
     u"That TV is already connected to another device. It shows a new code once that device disconnects."_s},
    {"too many attempts", 429, "",
     u"Too many attempts. Wait a minute, then read the code off your TV again."_s},
    {"an app the relay no longer serves", 426, "",
     u"This version of Kestrovale is no longer supported. Update the app to keep connecting over the internet."_s},
    {"a registry that fails", 500, "",
     u"Couldn’t reach the internet. Check this computer’s connection and try again."_s},
};
INSTANTIATE_TEST_SUITE_P(Registry, AddDeviceCodeRegistryRows, ::testing::ValuesIn(registryRows), RowName{});

TEST_F(AddDeviceTelevisionTest, aTelevisionThatDoesNotConfirmTheCodeRefusesIt)
{
    FakeCodeScreen screen(relay,
                          FakeCodeScreen::Script{.code = ScreenClaimCode::normalize(typedCode),
                                                 .offer = offerUri(),
                                                 .confirmation = FakeCodeScreen::Confirmation::wrong});
    screen.start();
    // The screen has to be present in its relay room before the code is submitted, or the lookup
    // could fail for another reason than the wrong confirmation.
    ASSERT_TRUE(a.stepUntil([&] { return relay.hostPresent(screen.material().roomId); }));
    a.settings.relay = relay.config();
    a.build();
    const auto sheet = submit(typedCode);
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(sheet->entryError(), u"The TV didn’t accept that code. Read it off the screen again."_s);
}

TEST_F(AddDeviceTelevisionTest, withoutARelayACodeCannotBeLookedUp)
{
    a.build();
    const auto sheet = submit(typedCode);
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(sheet->entryError(), u"Devices join over this local network only."_s);
}

TEST_F(AddDeviceTelevisionTest, aResolvedCodeCallsTheTelevisionWhichIsShownTheReadAndTheSheetCloses)
{
    FakeCodeScreen screen(
        relay, FakeCodeScreen::Script{.code = ScreenClaimCode::normalize(typedCode), .offer = offerUri()});
    screen.start();
    ASSERT_TRUE(a.stepUntil([&] { return relay.hostPresent(screen.material().roomId); }));
    a.settings.relay = relay.config();
    a.build();
    // The television opens a dial with the code it shows.
    opensWith = ScreenClaimCode::normalize(typedCode);
    // Connected after the handler from SetUp, and Qt runs handlers in connection order, so the
    // invite is already in `received` when the television dials in.
    QObject::connect(inbox.get(), &InviteInbox::invited,
                     [this](const ReceivedInvite &invite) { joinAsTheTelevision(invite); });
    const auto sheet = submit(typedCode);
    ASSERT_TRUE(a.stepUntil([&] { return closes > 0; }));
    EXPECT_TRUE(sheet->isClosing());
    EXPECT_EQ(sheet->phase(), AddDevicePhase::working) << "a television skips the role step";
    EXPECT_EQ(sheet->targetName(), u"Lounge TV"_s);
    // The offer link says `CLAIM9` while the inbox now opens with the typed code alone, so this
    // one invite shows that the dial was made with the typed code.
    ASSERT_EQ(received.size(), 1);
    ASSERT_TRUE(a.hub->lastSnapshot());
    EXPECT_EQ(a.hub->lastSnapshot()->presentTo, QStringList{u"tv-lounge"_s});
    // Runs the virtual clock past the 30 second mark, so that a late timer closing the sheet again
    // would show up as a second count.
    a.stepUntil([&] { return a.clock->nowMicroseconds() > 30'000'000; });
    EXPECT_EQ(closes, 1);
}

TEST_F(AddDeviceTelevisionTest, aTypedScreenLinkIsCalledWithoutTheRegistryAndARefusedCodeIsAnEntryError)
{
    // The link carries `CLAIM9`, so an inbox that opens with `OTHER1` alone refuses the dial.
    opensWith = u"OTHER1"_s;
    a.build();
    const auto sheet = submit(offerUri());
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(sheet->entryError(), englishCatalog().sessionCodeRefused());
    EXPECT_FALSE(sheet->notice());
    EXPECT_TRUE(relay.requests().empty());
}

TEST_F(AddDeviceTelevisionTest, aTelevisionThatTakesTheCallButNeverJoinsCannotBeReached)
{
    // No handler joins the show here, so the invite is recorded and nothing follows. `opensWith`
    // is still the code in the link, so the failure comes after the call was taken.
    a.build();
    const auto sheet = submit(offerUri());
    ASSERT_TRUE(settled(a, *sheet));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    // Once the code was accepted, a failure is a notice and not an entry error. It names the
    // device by the decoded `n=Lounge%20TV` of the link.
    EXPECT_EQ(noticeOf(*sheet),
              u"Couldn't reach Lounge TV. Check that it's switched on and Kestrovale is open on it."_s);
    EXPECT_EQ(closes, 0);
}

} // namespace
