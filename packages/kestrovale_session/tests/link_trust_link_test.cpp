// The trust links of two linked devices, each keyed as the other issued
// its tokens: unlinks with and without forgetting, objections, and notes
// that are forged, meant for another device, or played again.
#include "kestrovale/session/link_trust_link.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/link_notes.h"
#include "kestrovale/session/testing/fake_link_note_memory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The desk issued `deskToken` to the phone, the phone `phoneToken` to the desk.
const QString deskToken = u"desk-issued-to-phone"_s;
// Each token signs notes in one direction only: the desk signs with this one, and the phone checks
// with it because the phone issued it.
const QString phoneToken = u"phone-issued-to-desk"_s;

// One device's trust link with everything it sent and reported. Nothing is delivered by itself: a
// test takes a message from one end's sent list and gives it to the other's link.
struct End {
    std::vector<SessionMessage> sent;
    std::vector<bool> revokes;
    std::vector<qint64> objections;
    // Held outside the link, so the times it keeps survive when a test replaces the link.
    std::shared_ptr<kestrovale::testing::FakeLinkNoteMemory> memory
        = std::make_shared<kestrovale::testing::FakeLinkNoteMemory>();
    std::unique_ptr<LinkTrustLink> link;

    // The two tokens must be given crosswise to the two ends, or no note will verify. The
    // callbacks keep this object's address, so an End must not move after this call.
    void make(const QString &ownId, const QString &peerId, const QString &issuedToPeer,
              const QString &fromPeer, std::shared_ptr<WallClock> clock)
    {
        link = std::make_unique<LinkTrustLink>(LinkTrustLinkSettings{
            .send = [this](const SessionMessage &message) { sent.push_back(message); },
            .ownId = ownId,
            .peerId = peerId,
            .tokenIssuedToPeer = [issuedToPeer] { return issuedToPeer; },
            .tokenFromPeer = [fromPeer] { return fromPeer; },
            .onRevoked = [this](bool forget) { revokes.push_back(forget); },
            .onMeasurementObjection = [this](qint64 iat) { objections.push_back(iat); },
            .noteMemory = memory,
            .wallClock = std::move(clock),
        });
    }
    // Needs at least one sent message, and the last must be an unlink; std::get throws on another
    // kind.
    QString lastNote() const { return std::get<LinkRevoke>(sent.back()).note; }
};

class LinkTrustLinkTest : public ::testing::Test
{
protected:
    // Both ends share one clock, so a note's time means the same to sender and receiver.
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    End desk;
    End phone;
    // Cut to milliseconds, the unit in which notes carry their time.
    qint64 nowMs() const { return clock->currentUtc().microsecondsSinceEpoch() / 1000; }

    void SetUp() override
    {
        // The desk's received token is the phone's issued one and the other way round, which is
        // what lets each verify the other's notes.
        desk.make(u"desk"_s, u"phone"_s, deskToken, phoneToken, clock);
        phone.make(u"phone"_s, u"desk"_s, phoneToken, deskToken, clock);
    }
};

TEST_F(LinkTrustLinkTest, AnUnlinkReachesThePeerWithItsForgetFlag)
{
    ASSERT_TRUE(desk.link->revoke(false));
    phone.link->handle(desk.sent.back());
    // Gives the second note a clearly later time, so it is not refused as old.
    clock->advance(20s);
    ASSERT_TRUE(desk.link->revoke(true));
    phone.link->handle(desk.sent.back());
    EXPECT_EQ(phone.revokes, (std::vector<bool>{false, true}));
    // The kept time moved on to the second note's, which is the bound any later note from the desk
    // has to pass.
    EXPECT_EQ(phone.memory->latestNoteTimeFrom(u"desk"_s), nowMs());

    const std::optional<SignedLinkRevoke> note = decodeLinkRevoke(desk.lastNote());
    ASSERT_TRUE(note);
    // The note names the device that is to hear it, not the one that sent it.
    EXPECT_EQ(note->subject, u"phone"_s);
    EXPECT_EQ(note->issuedAtMs, nowMs());
    EXPECT_FALSE(desk.lastNote().contains(phoneToken)) << "the token never travels";
}

// The clock stands still between the two unlinks, so their order cannot come from wall time alone,
// and yet the second must count after the first. Once it has, the first is refused again.
TEST_F(LinkTrustLinkTest, APlayedAgainNoteIsRefusedAcrossLinksAndTwoNotesInOneMillisecondBothCount)
{
    desk.link->revoke(false);
    const SessionMessage first = desk.sent.back();
    desk.link->revoke(true);
    const SessionMessage second = desk.sent.back();
    phone.link->handle(first);
    phone.link->handle(first);
    phone.link->handle(second);
    phone.link->handle(first);
    EXPECT_EQ(phone.revokes, (std::vector<bool>{false, true}));

    // A new channel's link, over the same kept memory, refuses them too.
    phone.link = std::make_unique<LinkTrustLink>(LinkTrustLinkSettings{
        .send = {},
        .ownId = u"phone"_s,
        .peerId = u"desk"_s,
        .tokenIssuedToPeer = [] { return phoneToken; },
        .tokenFromPeer = [] { return deskToken; },
        .onRevoked = [this](bool forget) { phone.revokes.push_back(forget); },
        .onMeasurementObjection = {},
        .noteMemory = phone.memory,
        .wallClock = clock,
    });
    // This link is new and has handled nothing, so only the time in the kept memory can tell it
    // that the note was heard before.
    phone.link->handle(second);
    EXPECT_EQ(phone.revokes.size(), 2u);
    // Moves the clock past the times of both earlier notes, so that the refusals are shown to end
    // with them.
    clock->advance(1s);
    desk.link->revoke(false);
    phone.link->handle(desk.sent.back());
    EXPECT_EQ(phone.revokes.size(), 3u) << "a newer note still counts";
}

// Each row spoils one thing about an unlink to the phone. Where nothing is expected the note is
// dropped whole; the last row is still an unlink, but reports false because its forget signature
// does not match.
TEST_F(LinkTrustLinkTest, NotesThatAreNotThePeersAreDropped)
{
    const qint64 iat = nowMs();
    const auto revokeOf = [](const SignedLinkRevoke &note) -> SessionMessage {
        return LinkRevoke{.note = encodeLinkNote(note)};
    };
    SignedLinkRevoke brokenForget = mintLinkRevoke(true, iat, phoneToken, u"phone"_s);
    // As long as a real signature, so its length alone does not give it away.
    brokenForget.forgetSignature = QString(64, u'f');
    const struct {
        const char *name;
        SessionMessage message;
        std::vector<bool> revokes;
    } rows[] = {
        {"signed with the token the phone holds from the desk",
         revokeOf(mintLinkRevoke(false, iat, deskToken, u"phone"_s)),
         {}},
        {"signed for another device", revokeOf(mintLinkRevoke(false, iat, phoneToken, u"tablet"_s)), {}},
        {"signed with no token", revokeOf(mintLinkRevoke(false, iat, QString(), u"phone"_s)), {}},
        {"not a note", LinkRevoke{.note = u"{\"p\":\"phone\"}"_s}, {}},
        {"an objection's signature in an unlink",
         LinkRevoke{.note = encodeLinkNote(mintMeasurementObjection(iat, phoneToken, u"phone"_s))},
         {}},
        {"a valid unlink with a broken forget", revokeOf(brokenForget), {false}},
    };
    for (const auto &row : rows) {
        // A new receiver with an empty memory for each row, so no note is refused merely for being
        // old.
        End receiver;
        receiver.make(u"phone"_s, u"desk"_s, phoneToken, deskToken, clock);
        receiver.link->handle(row.message);
        EXPECT_EQ(receiver.revokes, row.revokes) << row.name;
        // A refused note must leave no time behind. If it did, a forged note with a far future
        // time would block the peer's real ones.
        EXPECT_EQ(receiver.memory->latestNoteTimeFrom(u"desk"_s).has_value(), !row.revokes.empty())
            << row.name;
        EXPECT_TRUE(receiver.sent.empty()) << row.name << ": no answer";
    }
}

TEST_F(LinkTrustLinkTest, AnObjectionCountsOnceAndNotBelowAnAcceptedUnlink)
{
    const qint64 iat = nowMs();
    const SessionMessage objection = MeasurementObjection{
        .note = encodeLinkNote(mintMeasurementObjection(iat, phoneToken, u"phone"_s))};
    // The first is accepted and its time kept; the second is the same message and is refused
    // because its time is no longer newer.
    phone.link->handle(objection);
    phone.link->handle(objection);
    EXPECT_EQ(phone.objections, std::vector<qint64>{iat});

    // An objection the desk made earlier, caught and sent late.
    const SessionMessage older = MeasurementObjection{
        .note = encodeLinkNote(mintMeasurementObjection(iat - 5, phoneToken, u"phone"_s))};
    // Properly signed, but at iat - 5 it lies below the accepted iat, so age alone refuses it.
    phone.link->handle(older);
    const SessionMessage forged = MeasurementObjection{
        .note = encodeLinkNote(mintMeasurementObjection(iat + 5, deskToken, u"phone"_s))};
    // The opposite case: at iat + 5 it is new enough, so only the wrong token can refuse it.
    phone.link->handle(forged);
    EXPECT_EQ(phone.objections.size(), 1u);
}

// The note is a valid one that the phone would otherwise accept, so the silence comes from the
// stop in the first half and from the absent tokens in the second. In both cases revoke() returns
// false and sends nothing.
TEST_F(LinkTrustLinkTest, AStoppedLinkOrOneWithoutTokensSendsAndHearsNothing)
{
    desk.link->revoke(false);
    const SessionMessage note = desk.sent.back();
    phone.link->stop();
    phone.link->handle(note);
    EXPECT_FALSE(phone.link->revoke(false));
    EXPECT_TRUE(phone.revokes.empty());
    EXPECT_TRUE(phone.sent.empty());

    End tokenless;
    tokenless.make(u"phone"_s, u"desk"_s, QString(), QString(), clock);
    tokenless.link->handle(note);
    EXPECT_FALSE(tokenless.link->revoke(true));
    EXPECT_TRUE(tokenless.revokes.empty());
    EXPECT_TRUE(tokenless.sent.empty());
}

// The callback destroys the link that is calling it, so handle() must touch no member once the
// callback has returned. The receiver is handed over by reference because it is filled only after
// the settings are written.
TEST_F(LinkTrustLinkTest, TheOwnerMayEndTheLinkFromItsCallback)
{
    desk.link->revoke(true);
    bool heard = false;
    std::unique_ptr<LinkTrustLink> receiver;
    LinkTrustLinkSettings settings{.send = {},
                                   .ownId = u"phone"_s,
                                   .peerId = u"desk"_s,
                                   .tokenIssuedToPeer = [] { return phoneToken; },
                                   .tokenFromPeer = [] { return deskToken; },
                                   .onRevoked =
                                       [&](bool forget) {
                                           // Stored before the reset, since the link may own this
                                           // callback and destroy it along with its captures.
                                           heard = forget;
                                           receiver.reset();
                                       },
                                   .onMeasurementObjection = {},
                                   .noteMemory = {},
                                   .wallClock = clock};
    // The settings are copied in, and they name no note memory: an unlink is still heard without
    // one.
    receiver = std::make_unique<LinkTrustLink>(settings);
    receiver->handle(desk.sent.back());
    EXPECT_TRUE(heard);
    EXPECT_FALSE(receiver);
}

} // namespace
