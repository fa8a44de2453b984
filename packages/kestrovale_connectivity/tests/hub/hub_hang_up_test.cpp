// Ending a relation with a member of the hosted show, in virtual time over
// the in-memory LAN leg: forgetting, demoting, hanging up, the member's own
// unlink and a link made again, each against what stays of the member, its
// record, the notices it is owed and the texts kept from it.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/link_notes.h"
#include "kestrovale/session/session_trust_messages.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Takes one member of a hosted show through each way a relation can end and compares what is left
// of it. A row of the table names an action and a span of virtual time; the loop builds a new
// Bench for it, acts, advances the clock, then reads the sent notices, the member list, the device
// record, the debts and the kept texts. No state passes from row to row. The second test adds
// another member to show that a hang-up stays with the one it names.
const QString tab = u"tab"_s;
const QString peer = u"t"_s;

/// A hub hosting one member, "tab": linked both ways and joined with its
/// token, or a screen that joined with the PIN.
struct Bench {
    HubFixture f{HubLan::inMemory};
    std::shared_ptr<UnlinkNotices> notices;
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();
    QString issuedToken;

    // Settings are filled before build(), and the device is remembered before it is linked or
    // joins. The checks in here are EXPECTs because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    explicit Bench(bool linked)
    {
        notices = std::make_shared<UnlinkNotices>(PreferenceStore{std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = f.folder.filePath(u"preferences.json"_s)})});
        f.settings.unlinkNotices = notices;
        f.settings.keptTexts = kept;
        f.build();
        f.host();
        f.knownDevices->remember(tab, u"Tablet"_s);
        f.knownDevices->note(tab, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::phone);
        kept->seed({.deviceId = tab});
        if (linked) {
            // One token serves three times: the link stores it, the join proves it, and
            // tabletRevokes() signs with it. For an unlinked bench it stays null.
            issuedToken = f.knownDevices->newToken().value_or(QString());
            EXPECT_TRUE(f.knownDevices->link({tab, u"Tablet"_s, u"theirs"_s, issuedToken}));
            EXPECT_TRUE(joinInMemory(f, peer, tab, issuedToken, SessionRole::controller,
                                     LanCredentialPlace::storedToken));
            // The channel is tested before it is used, since a failed EXPECT lets the constructor
            // run on.
            EXPECT_TRUE(f.hub->channelOf(tab) && f.hub->channelOf(tab)->trustLink());
        } else {
            EXPECT_TRUE(joinInMemory(f, peer, tab, f.hub->pin(), SessionRole::display));
        }
        EXPECT_EQ(f.hub->members().size(), 1);
    }

    // Notes that do not decode are left out, so a count here is of readable notices and not of raw
    // messages.
    QList<SignedLinkRevoke> revokesSent() const
    {
        QList<SignedLinkRevoke> notes;
        for (const LinkRevoke &revoke : f.lan()->sentOf<LinkRevoke>(peer))
            if (const std::optional<SignedLinkRevoke> note = decodeLinkRevoke(revoke.note))
                notes.append(*note);
        return notes;
    }
    // Null stands for no bye at all and equally for a last bye that carries no reason.
    std::optional<QString> byeReason() const
    {
        const QList<SessionBye> byes = f.lan()->sentOf<SessionBye>(peer);
        return byes.isEmpty() ? std::nullopt : byes.last().reason;
    }
    /// The tablet ends the link itself with a note signed as it would.
    void tabletRevokes()
    {
        // The clock gives microseconds and the note takes milliseconds, hence the division by
        // 1000.
        const qint64 now = f.clock->currentUtc().microsecondsSinceEpoch() / 1000;
        f.lan()->receive(peer,
                         LinkRevoke{.note = encodeLinkNote(mintLinkRevoke(true, now, issuedToken,
                                                                          f.hub->thisDeviceId()))});
        // The fall from linked to screen is the sign that the note was accepted, so callers can
        // advance the clock right after this. It needs a bench that was built linked.
        EXPECT_TRUE(f.stepUntil([this] { return f.knownDevices->tierFor(tab) == DeviceTier::screen; }));
    }
};

/// What the known devices hold for the member afterwards.
/// `forgotten`: kept only to sign the notices still owed.
enum class Entry { linked, screen, forgotten, tombstone, asBefore };

// Rows fill these fields by position, and several neighbours are bools: a field added or moved in
// the middle shifts the meaning of every row without a compile error.
struct Case {
    const char *name;
    bool linked;
    std::function<void(Bench &)> act;
    std::chrono::seconds after;
    // What is seen then.
    int revokes;
    // Compared with each notice found, so it has no effect in rows that expect none.
    bool forgetSigned;
    // Also decides the bye: a member that stays has had none, one that is gone was told "removed".
    bool memberStays;
    Entry entry;
    bool removed;
    // Asked of both the notices and the known devices, which have to agree.
    bool owed;
    bool textsKept;
    bool hungUp;
};

void forget(Bench &b)
{
    b.f.run(b.f.hub->forgetDevice(tab));
}
void demote(Bench &b)
{
    b.f.run(b.f.hub->demoteToScreen(tab));
}

TEST(HubHangUp, EndingARelationWithAMember)
{
    // Forgetting a linked member sends one notice at 0 s and one each at 20, 40 and 60 s, which
    // makes 4. The tick at 80 s sends nothing more: it clears the debt, drops the token and ends
    // the connection.
    const Case cases[] = {
        {"forgetting a screen that owes nothing", false, forget, 0s, 0, false, false, Entry::tombstone, true,
         false, false, false},
        {"forgetting a linked member tells it at once", true, forget, 0s, 1, true, true, Entry::forgotten,
         true, true, false, false},
        {"and on three more 20 s ticks", true, forget, 60s, 4, true, true, Entry::forgotten, true, true,
         false, false},
        {"and settles and hangs up on the next tick", true, forget, 80s, 4, true, false, Entry::tombstone,
         true, false, false, false},
        {"demoting keeps a removed screen connected", true, demote, 80s, 4, false, true, Entry::screen, true,
         false, false, false},
        {"linked again while owed drops the debt", true,
         [](Bench &b) {
             // Demoting sends the first notice at once. The promotion follows before any tick, so
             // after 80 s the count is still 1 instead of 4.
             demote(b);
             EXPECT_TRUE(b.f.knownDevices->promote(tab));
         },
         80s, 1, false, true, Entry::linked, true, false, false, false},
        {"the member's own unlink owes it nothing", true, [](Bench &b) { b.tabletRevokes(); }, 80s, 0, false,
         true, Entry::screen, false, false, false, false},
        {"demoting a screen changes nothing", false, demote, 80s, 0, false, true, Entry::asBefore, false,
         false, false, false},
        {"hanging up drops the member for this run", true, [](Bench &b) { b.f.hub->disconnectDevice(tab); },
         0s, 0, false, false, Entry::linked, false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.linked);
        // Read before the action, as asBefore compares the whole record with this copy.
        const std::optional<KnownDeviceRecord> before = b.f.knownDevices->record(tab);
        c.act(b);
        b.f.clock->advance(c.after);
        const QList<SignedLinkRevoke> notes = b.revokesSent();
        EXPECT_EQ(notes.size(), c.revokes);
        for (const SignedLinkRevoke &note : notes) {
            EXPECT_EQ(note.subject, tab);
            EXPECT_EQ(note.forgetSignature.has_value(), c.forgetSigned);
        }
        EXPECT_EQ(b.f.hub->members().size() == 1, c.memberStays);
        EXPECT_EQ(b.f.hub->channelOf(tab) != nullptr, c.memberStays);
        EXPECT_EQ(b.byeReason(), c.memberStays ? std::nullopt : std::optional(u"removed"_s));
        switch (c.entry) {
        case Entry::linked:
        case Entry::screen:
            // A failed ASSERT leaves the whole test, so the rows after this one would not run.
            ASSERT_TRUE(b.f.knownDevices->record(tab));
            EXPECT_EQ(b.f.knownDevices->tierFor(tab),
                      c.entry == Entry::linked ? DeviceTier::linked : DeviceTier::screen);
            break;
        case Entry::forgotten:
            EXPECT_FALSE(b.f.knownDevices->record(tab));
            EXPECT_TRUE(b.f.knownDevices->owesForget(tab));
            // The record is gone but the token has to stay for now, because the notices still to
            // come are signed with it.
            EXPECT_TRUE(b.f.knownDevices->keepsTokenFor(tab));
            break;
        case Entry::tombstone:
            EXPECT_FALSE(b.f.knownDevices->record(tab));
            EXPECT_FALSE(b.f.knownDevices->keepsTokenFor(tab));
            break;
        case Entry::asBefore:
            EXPECT_EQ(b.f.knownDevices->record(tab), before);
            break;
        }
        EXPECT_EQ(b.f.knownDevices->removedByUser(tab), c.removed);
        EXPECT_EQ(b.notices->owes(tab), c.owed);
        EXPECT_EQ(b.f.knownDevices->owesUnlinkNotice(tab), c.owed);
        // Hanging up is the one row that keeps the texts; even demoting a mere screen, which
        // leaves its record as it was, erases them.
        EXPECT_EQ(b.kept->deviceIds().contains(tab), c.textsKept);
        EXPECT_EQ(b.f.hub->isHungUp(tab), c.hungUp);
    }
}

// The hang-up reaches only the member it names, and the host session lets
// go of it: its members are told without it.
TEST(HubHangUp, HangingUpLeavesTheOtherMembersAlone)
{
    Bench b(false);
    ASSERT_TRUE(joinInMemory(b.f, u"o"_s, u"other"_s, b.f.hub->pin(), SessionRole::display));
    ASSERT_EQ(b.f.hub->members().size(), 2);
    // An id that is not in the show is still marked as hung up, though there is no member to drop.
    b.f.hub->disconnectDevice(u"nobody"_s);
    EXPECT_EQ(b.f.hub->members().size(), 2);
    EXPECT_TRUE(b.f.hub->isHungUp(u"nobody"_s));
    b.f.hub->disconnectDevice(tab);
    ASSERT_EQ(b.f.hub->members().size(), 1);
    EXPECT_EQ(b.f.hub->members().front().deviceId, u"other"_s);
    EXPECT_EQ(b.f.hub->hostSession()->currentMembers().size(), 1);
    // A single drop on the leg shows that the hang-up of the unknown id never got that far.
    EXPECT_EQ(b.f.lan()->drops.size(), 1);
    EXPECT_EQ(b.f.lan()->drops.front().peerId, peer);
    EXPECT_TRUE(b.f.lan()->sentOf<SessionBye>(u"o"_s).isEmpty());
}

} // namespace
