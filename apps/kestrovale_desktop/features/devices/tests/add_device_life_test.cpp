// The add-device sheet's life over real hubs: what opening counts and
// starts, the devices and casts that move or close it, who takes link
// offers, and what its end declines and counts out.
#include "add_device_sheet_fixture.h"

#include "kestrovale/connectivity/testing/sighting_registry.h"

#include <QCoreApplication>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using AddDeviceLifeTest = AddDeviceSheetFixture;

// The number of open sheets is shared by the whole program, so a sheet must be counted in once and
// out once, or later tests would start from a wrong number.
TEST_F(AddDeviceLifeTest, OpeningCountsInAndHostsAndTheEndCountsOutOnTheNextTurn)
{
    here.build();
    ASSERT_FALSE(here.hub->isHosting());
    auto sheet = openSheet();
    sheet->open();
    EXPECT_EQ(addDeviceSheetsOpen().value(), 1) << "a second open counts nothing";
    ASSERT_TRUE(settle([&] { return here.hub->isHosting(); }));

    sheet.reset();
    // Nothing has run the loop since the reset, so code in the same turn still sees the old count.
    // The settle() below gives the loop the turn it needs.
    EXPECT_EQ(addDeviceSheetsOpen().value(), 1) << "the count-out waits for the next turn of the loop";
    EXPECT_TRUE(settle([] { return addDeviceSheetsOpen().value() == 0; }));
}

TEST_F(AddDeviceLifeTest, AHostingThatCannotStartLeavesTheSheetOpen)
{
    // Replaced before build(), so the start of hosting that the sheet asks for ends in an error.
    here.settings.bindLan = []() -> Result<LanHostLeg, QString> { return u"address in use"_s; };
    here.build();
    auto sheet = openSheet();
    // There is no event to wait for when nothing should happen, so the loop is emptied first and
    // the state is checked afterwards.
    drain();
    EXPECT_FALSE(here.hub->isHosting());
    EXPECT_FALSE(sheet->isClosing());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(addDeviceSheetsOpen().value(), 1);
}

// The name given at opening is held back until firstFrameShown(), which puts it into the sentence;
// before that call notice() is empty.
TEST_F(AddDeviceLifeTest, TheAboutNoticeComesWithTheFirstFrame)
{
    here.build();
    auto sheet = openSheet(u"Kitchen Tablet"_s);
    EXPECT_FALSE(sheet->notice());
    sheet->firstFrameShown();
    ASSERT_TRUE(sheet->notice());
    EXPECT_EQ(sheet->notice()->text, u"Open “Add a device” on Kitchen Tablet to connect it."_s);
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::info);
}

struct JoinCase {
    const char *name;
    QString deviceId;
    bool closes;
};

class AddDeviceJoinTest : public AddDeviceSheetFixture, public ::testing::WithParamInterface<JoinCase>
{};

// Both rows join in the same way and differ only in the device id: "phone-1" closes the sheet,
// "display:w1" does not.
TEST_P(AddDeviceJoinTest, ADeviceJoiningThroughTheCodeClosesTheMainBody)
{
    hostBoth();
    auto sheet = openSheet();
    auto member = joinHere(GetParam().deviceId);
    ASSERT_TRUE(member);
    drain();
    EXPECT_EQ(sheet->isClosing(), GetParam().closes);
    // Counts the requests as well as the flag, so closing the sheet twice for one device would
    // fail.
    EXPECT_EQ(closes, GetParam().closes ? 1 : 0);
    here.close(member);
}

INSTANTIATE_TEST_SUITE_P(Joiners, AddDeviceJoinTest,
                         ::testing::Values(JoinCase{"aPhone", u"phone-1"_s, true},
                                           // One of this computer's own display windows, over loopback.
                                           JoinCase{"ownDisplayWindow", u"display:w1"_s, false}),
                         [](const ::testing::TestParamInfo<JoinCase> &row) {
                             return std::string(row.param.name);
                         });

class AddDeviceJoinElsewhereTest : public AddDeviceSheetFixture,
                                   public ::testing::WithParamInterface<AddDevicePhase>
{};

// The phase is set directly, without walking through the steps. A join that arrives during another
// step must be spent there and not be acted on later, when the main body is back.
TEST_P(AddDeviceJoinElsewhereTest, ADeviceJoiningWhileAnotherStepShowsNeverClosesTheSheet)
{
    hostBoth();
    auto sheet = openSheet();
    AddDeviceCardTesting::show(*sheet, GetParam());
    auto member = joinHere(u"phone-1"_s);
    ASSERT_TRUE(member);
    drain();
    EXPECT_FALSE(sheet->isClosing());

    // Back on the main body, the next change of the hub still leaves it open.
    AddDeviceCardTesting::show(*sheet, AddDevicePhase::main);
    // One of this computer's own windows changes the hub without being a reason to close. If the
    // sheet closed now, it would be because of phone-1, which joined earlier.
    auto window = joinHere(u"display:w1"_s);
    ASSERT_TRUE(window);
    drain();
    EXPECT_FALSE(sheet->isClosing());
    EXPECT_EQ(closes, 0);
    here.close(window);
    here.close(member);
}

INSTANTIATE_TEST_SUITE_P(Steps, AddDeviceJoinElsewhereTest,
                         ::testing::Values(AddDevicePhase::pin, AddDevicePhase::role));

// The cast moves the sheet from the main body to the screen request, and the name it shows comes
// from the hub, not from anything typed here.
TEST_F(AddDeviceLifeTest, ACastWhileTheMainBodyShowsAsksWithTheCastersName)
{
    hostBoth();
    auto sheet = openSheet();
    otherCasts();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));
    EXPECT_EQ(sheet->targetName(), u"Side Desk"_s);
    EXPECT_FALSE(sheet->notice());
    EXPECT_FALSE(sheet->isClosing());
}

TEST_F(AddDeviceLifeTest, ACastWhileThePinStepShowsAsksToo)
{
    hostBoth();
    auto sheet = openSheet();
    AddDeviceCardTesting::show(*sheet, AddDevicePhase::pin);
    // An error left from the PIN step, there so that the move to the screen request has something
    // to clear.
    AddDeviceCardTesting::say(*sheet, u"Wrong code"_s, NoticeTone::error);
    otherCasts();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));
    EXPECT_FALSE(sheet->notice()) << "the PIN step's message is not about the cast";
}

TEST_F(AddDeviceLifeTest, TheScreenRequestWithoutANameTakesTheCastersOnceTheHubKnowsIt)
{
    hostBoth();
    auto sheet = openSheet();
    // The request shows before the caster's name is known: a busy line.
    AddDeviceCardTesting::show(*sheet, AddDevicePhase::joined);
    // Rules out a name left from before, so the one that appears below must have come with the
    // cast.
    ASSERT_TRUE(sheet->targetName().isEmpty());
    otherCasts();
    EXPECT_TRUE(settle([&] { return sheet->targetName() == u"Side Desk"_s; }));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::joined);
    EXPECT_FALSE(sheet->isClosing());
}

// Only a cast that begins while the sheet is open is asked about. One already running when it
// opens is taken as known.
TEST_F(AddDeviceLifeTest, ACastOnWhenTheSheetOpenedIsNotAskedAbout)
{
    hostBoth();
    otherCasts();
    auto sheet = openSheet();
    // Gives the sheet a change of the hub to react to while the cast is on. Without it the test
    // would pass merely because nothing had happened.
    auto member = joinHere(u"display:w1"_s);
    drain();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    here.close(member);
}

/// How the sheet ends on the screen request.
enum class JoinedEnd { closeButton, dropped, allowed };

class AddDeviceJoinedEndTest : public AddDeviceSheetFixture, public ::testing::WithParamInterface<JoinedEnd>
{};

// Declining is the default: the close button and plain destruction both end the cast, and
// allowHere() is the one way out that keeps it.
TEST_P(AddDeviceJoinedEndTest, LeavingTheScreenRequestDeclinesTheCastUnlessShowHereWasChosen)
{
    hostBoth();
    auto sheet = openSheet();
    otherCasts();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));

    switch (GetParam()) {
    case JoinedEnd::closeButton:
        sheet->closeByHand();
        EXPECT_EQ(closes, 1);
        // Closing by hand leaves the screen request straight away, though the sheet object still
        // exists.
        EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
        break;
    case JoinedEnd::dropped:
        sheet.reset();
        break;
    case JoinedEnd::allowed:
        sheet->allowHere();
        EXPECT_EQ(closes, 1);
        // Dropped after the choice, to show that the destructor does not decline a cast that was
        // allowed.
        sheet.reset();
        break;
    }
    const bool declined = GetParam() != JoinedEnd::allowed;
    if (declined) {
        // Checked from both ends: this hub has left, and the caster no longer lists it as a
        // member. The second takes a message across, hence the wait.
        EXPECT_TRUE(settle([&] { return !here.hub->isJoined() && !memberOf(*other.hub, hereId()); }));
        EXPECT_FALSE(here.hub->castingDeviceId());
    } else {
        drain();
        EXPECT_TRUE(here.hub->isJoined());
        EXPECT_EQ(here.hub->castingDeviceId(), otherId);
    }
    // Needed for the close button, where the sheet is still held; in the other two cases the
    // pointer is already empty and this does nothing.
    sheet.reset();
    EXPECT_TRUE(settle([] { return addDeviceSheetsOpen().value() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Ends, AddDeviceJoinedEndTest,
                         ::testing::Values(JoinedEnd::closeButton, JoinedEnd::dropped, JoinedEnd::allowed));

class AddDeviceCastEndTest : public AddDeviceSheetFixture, public ::testing::WithParamInterface<bool>
{};

// Runs from the screen request and from the consent step that follows it, since the cast can end
// during either.
TEST_P(AddDeviceCastEndTest, TheCastEndingReturnsToTheMainBody)
{
    const bool onConsent = GetParam();
    hostBoth();
    auto sheet = openSheet();
    otherCasts();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));
    if (onConsent) {
        ASSERT_TRUE(sheet->takeOffer({.deviceId = otherId, .displayName = u"Side Desk"_s}));
    }

    // The caster lets go, so the end reaches this hub from outside and no choice was made in the
    // sheet.
    other.hub->releaseCalledDevice(hereId());
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::main; }));
    EXPECT_FALSE(sheet->linkOffer());
    EXPECT_FALSE(sheet->isClosing());

    // The next cast is a new one again.
    otherCasts();
    // The same device asks again, so the sheet must have forgotten the ended cast; if it still
    // took it as known, it would stay on the main body.
    EXPECT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));
}

INSTANTIATE_TEST_SUITE_P(Steps, AddDeviceCastEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &row) {
                             return std::string(row.param ? "consent" : "joined");
                         });

// The return value tells the caller who handles the offer: true means that the sheet shows it,
// false leaves it to the dialog.
TEST_F(AddDeviceLifeTest, ALinkOfferIsTakenOnlyOnTheScreenRequest)
{
    hostBoth();
    auto sheet = openSheet();
    const IncomingLinkOffer offer{.deviceId = otherId, .displayName = u"Side Desk (tablet)"_s};
    EXPECT_FALSE(takeLinkOfferInAddDeviceSheet(offer)) << "the main body sends it to the dialog";
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);

    otherCasts();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));
    AddDeviceCardTesting::say(*sheet, u"Something"_s, NoticeTone::info);
    EXPECT_TRUE(takeLinkOfferInAddDeviceSheet(offer));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::consent);
    EXPECT_EQ(sheet->linkOffer(), offer);
    // The offer's name replaces the caster's, so the text changes from "Side Desk" to "Side Desk
    // (tablet)".
    EXPECT_EQ(sheet->targetName(), u"Side Desk (tablet)"_s);
    EXPECT_FALSE(sheet->notice());
}

// An empty name in the offer must not blank the one already learned from the cast.
TEST_F(AddDeviceLifeTest, AnOfferWithoutANameKeepsTheNameShown)
{
    hostBoth();
    auto sheet = openSheet();
    otherCasts();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));
    EXPECT_TRUE(sheet->takeOffer({.deviceId = otherId, .displayName = {}}));
    EXPECT_EQ(sheet->targetName(), u"Side Desk"_s);
}

class AddDeviceTwoSheetsTest : public AddDeviceSheetFixture, public ::testing::WithParamInterface<bool>
{};

TEST_P(AddDeviceTwoSheetsTest, OffersGoToTheSheetOpenedLastAndToNobodyOnceItCloses)
{
    const bool dropped = GetParam();
    here.build();
    auto first = openSheet();
    auto second = openSheet();
    EXPECT_EQ(addDeviceSheetsOpen().value(), 2);
    // Both sheets are put in the phase that accepts offers, so the order of opening alone decides
    // which one gets it.
    AddDeviceCardTesting::show(*first, AddDevicePhase::joined);
    AddDeviceCardTesting::show(*second, AddDevicePhase::joined);

    const IncomingLinkOffer offer{.deviceId = otherId, .displayName = u"Side Desk"_s};
    EXPECT_TRUE(takeLinkOfferInAddDeviceSheet(offer));
    EXPECT_EQ(second->phase(), AddDevicePhase::consent);
    EXPECT_EQ(first->phase(), AddDevicePhase::joined);

    // Leaves the consent step first, so that the sheet ends from its main body with no offer still
    // on show.
    AddDeviceCardTesting::show(*second, AddDevicePhase::main);
    if (dropped)
        second.reset();
    else
        second->closeByHand();
    // The first sheet still shows the screen request and could take the offer, yet offers don't
    // fall back to it. In the "closed" row the second sheet still exists, so closing alone must be
    // enough to stop it taking them.
    EXPECT_FALSE(takeLinkOfferInAddDeviceSheet(offer)) << "the dialog asks, though the first sheet is open";
    EXPECT_EQ(first->phase(), AddDevicePhase::joined);
    EXPECT_FALSE(first->linkOffer());

    // A sheet opened afterwards takes them again.
    auto third = openSheet();
    AddDeviceCardTesting::show(*third, AddDevicePhase::joined);
    EXPECT_TRUE(takeLinkOfferInAddDeviceSheet(offer));
}

INSTANTIATE_TEST_SUITE_P(Ends, AddDeviceTwoSheetsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &row) {
                             return std::string(row.param ? "dropped" : "closed");
                         });

// A starting notice and phase, the kind of change that follows, and whether the notice must be
// gone afterwards.
struct NearbyCase {
    const char *name;
    NoticeTone tone;
    AddDevicePhase phase;
    /// The next list holds the same devices.
    bool sameDevices;
    bool cleared;
};

class AddDeviceNearbyTest : public AddDeviceSheetFixture, public ::testing::WithParamInterface<NearbyCase>
{};

TEST_P(AddDeviceNearbyTest, ANewSetOfNearbyDevicesClearsAnErrorOnTheMainBody)
{
    const NearbyCase &row = GetParam();
    // Declared before the sheet and therefore destroyed after it. The registry goes into the
    // settings before build(), as the hub is made from them.
    SightingRegistry sightings{here.clock};
    here.settings.deviceRegistry = sightings.registry;
    here.build();
    ASSERT_TRUE(here.run(sightings.registry->start()).ok());
    const DeviceSighting phone = SightingRegistry::at(u"phone-a"_s, DeviceKind::phone, u"192.168.1.7"_s,
                                                      5050);
    const DeviceSighting tablet = SightingRegistry::at(u"tab-b"_s, DeviceKind::tablet, u"192.168.1.8"_s,
                                                       5050);
    sightings.see({phone});
    // The phone must be listed before the sheet opens; otherwise the "sameDevices" row would
    // present it as a new arrival.
    ASSERT_EQ(here.hub->addableNearby().size(), 1);

    auto sheet = openSheet();
    AddDeviceCardTesting::show(*sheet, row.phase);
    AddDeviceCardTesting::say(*sheet, u"Couldn't reach phone-a."_s, row.tone);
    int changes = 0;
    // Connected after show() and say(), so changes caused by the setup are not counted.
    QObject::connect(sheet.get(), &AddDeviceCardState::changed, sheet.get(), [&] { ++changes; });
    // The new set goes from {phone-a} to {phone-a, tab-b}; the other row sends {phone-a} again.
    sightings.see(row.sameDevices ? QList<DeviceSighting>{phone} : QList<DeviceSighting>{phone, tablet});
    EXPECT_EQ(sheet->notice().has_value(), !row.cleared);
    // The row with the same devices makes no claim about redrawing, and the others ask for at
    // least one signal, not an exact number.
    if (!row.sameDevices) {
        EXPECT_GE(changes, 1) << "the nearby rows are drawn again";
    }
}

// The first row meets all three conditions for clearing: an error, the main body and a changed
// set. Each of the others breaks just one of them and keeps its notice.
INSTANTIATE_TEST_SUITE_P(
    Notices, AddDeviceNearbyTest,
    ::testing::Values(NearbyCase{"error", NoticeTone::error, AddDevicePhase::main, false, true},
                      NearbyCase{"info", NoticeTone::info, AddDevicePhase::main, false, false},
                      NearbyCase{"sameDevices", NoticeTone::error, AddDevicePhase::main, true, false},
                      NearbyCase{"pinStep", NoticeTone::error, AddDevicePhase::pin, false, false}),
    [](const ::testing::TestParamInfo<NearbyCase> &row) { return std::string(row.param.name); });

TEST_F(AddDeviceLifeTest, CopyLinkPutsTheInviteOnTheClipboardAndSaysSo)
{
    here.build();
    auto sheet = openSheet();
    // There may be no invite yet right after opening, since hosting starts with the sheet, so the
    // link is copied once one exists.
    ASSERT_TRUE(settle([&] { return here.hub->invite().has_value(); }));
    sheet->copyInviteLink();
    // Compares the whole list, so exactly one text was copied and it is the hub's encoded invite.
    EXPECT_EQ(copied, QStringList{here.hub->invite()->encode()});
    ASSERT_TRUE(sheet->notice());
    EXPECT_EQ(sheet->notice()->text, english().idCopied());
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::success);
    sheet->dismissNotice();
    EXPECT_FALSE(sheet->notice());
}

// The second call finds the sheet already closing and must not ask again, so a repeated press
// cannot close the window twice.
TEST_F(AddDeviceLifeTest, ClosingTwiceAsksTheWindowOnce)
{
    here.build();
    auto sheet = openSheet();
    sheet->closeByHand();
    sheet->closeByHand();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sheet->isClosing());
}

} // namespace
