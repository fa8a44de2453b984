// The add-device sheet's role step and its answers to requests, over two
// real hubs: what "Make it my device" leaves on both computers for every
// answer, what Cancel forgets, and the link request of a device that casts
// here.
#include "add_device_sheet_fixture.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/session/session_snapshot.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Works with two hubs: "here" owns the sheet under test, and "other" is the Side Desk it calls.
// Each keeps its own store of known devices, so a link counts as complete only when both stores
// hold it, and the two helpers below ask one store each.
class AddDeviceRoleTest : public AddDeviceSheetFixture
{
protected:
    // Reads the other computer's store: whether it holds this computer as linked.
    bool otherLinkedHere() const { return other.knownDevices->tierFor(hereId()) == DeviceTier::linked; }
    bool hereLinkedOther() const { return here.knownDevices->tierFor(otherId) == DeviceTier::linked; }
    // Gives nothing when no notice shows, so a comparison with an expected text fails instead of
    // reading through a null notice.
    std::optional<QString> noticeText(const AddDeviceCardState &sheet) const
    {
        return sheet.notice() ? std::optional<QString>(sheet.notice()->text) : std::nullopt;
    }
};

TEST_F(AddDeviceRoleTest, MakeItMyDeviceLinksBothComputersAndSaysSo)
{
    otherAnswers = true;
    hostBoth();
    auto sheet = openSheet();
    callOtherIntoRole(*sheet, false, true);
    ASSERT_EQ(sheet->phase(), AddDevicePhase::role);

    sheet->makeMine();
    // The step changes before makeMine() returns, while the answer is still on its way. Until it
    // comes, the sheet cannot be closed by hand.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::linking);
    EXPECT_FALSE(sheet->canCloseByHand());
    ASSERT_TRUE(settle([&] { return sheet->isClosing(); }));
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(offersToOther.size(), 1);
    EXPECT_TRUE(hereLinkedOther());
    // This computer has stored its link by the time the sheet closes, but the other one may store
    // its own a little later, so this check waits.
    EXPECT_TRUE(settle([&] { return otherLinkedHere(); }));
    // The sheet is closing, so the good news goes to a transient notice and not to the sheet's
    // own.
    ASSERT_EQ(transientNotices.size(), 1);
    EXPECT_EQ(transientNotices[0].first, u"Linked with Side Desk"_s);
    EXPECT_EQ(transientNotices[0].second, NoticeTone::success);
    // The called device is let go: it comes back as a linked device.
    EXPECT_TRUE(settle([&] { return memberOf(*here.hub, otherId) == nullptr; }));
}

TEST_F(AddDeviceRoleTest, ADeviceCalledByItsPinIsLinkedInItsOwnSession)
{
    // Called by its PIN, the device has no token of this computer yet: it
    // is asked in its own session, where it still hears the offer.
    otherAnswers = true;
    hostBoth();
    auto sheet = openSheet();
    // The false says that the two devices were not paired before the call.
    callOtherIntoRole(*sheet, false);
    sheet->makeMine();
    ASSERT_TRUE(settle([&] { return sheet->isClosing(); }));
    ASSERT_EQ(offersToOther.size(), 1);
    // The offer names the computer that asks, not the one that is asked.
    EXPECT_EQ(offersToOther[0].deviceId, hereId());
    EXPECT_TRUE(hereLinkedOther());
    EXPECT_TRUE(settle([&] { return otherLinkedHere(); }));
    ASSERT_EQ(transientNotices.size(), 1);
    EXPECT_EQ(transientNotices[0].first, u"Linked with Side Desk"_s);
}

TEST_F(AddDeviceRoleTest, WithFiveLinkedDevicesTheRoleStepStaysWithoutAsking)
{
    otherAnswers = true;
    hostBoth();
    // Fills this computer's store to the limit, so makeMine() has to refuse before it sends
    // anything.
    linkOthers(*here.knownDevices, SecureKnownDevicesStore::linkLimit, u"linked-"_s);
    auto sheet = openSheet();
    callOtherIntoRole(*sheet, false);
    sheet->makeMine();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::role);
    EXPECT_EQ(noticeText(*sheet), u"You can link up to 6 devices. Remove one to add another."_s);
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::error);
    // Lets pending work run first; an offer still on its way would otherwise slip past the check
    // for none.
    drain();
    EXPECT_TRUE(offersToOther.isEmpty());
    EXPECT_FALSE(hereLinkedOther());
}

/// What the other device does with the request, and what the sheet shows.
enum class Answer { declines, atItsLimit, agreesTooLate, neverAnswers, leaves };

// One row of the table below: what the other device does, then what is left on this computer once
// the request is over.
struct ResultCase {
    const char *name;
    Answer answer;
    /// The sheet's step afterwards; none: it closed.
    std::optional<AddDevicePhase> phase;
    // Compared only when the sheet stays open; the row whose sheet closes leaves it empty.
    QString message;
    // Whether the other device is still in this computer's show afterwards.
    bool stillMember;
    // Whether this computer still holds its token for the other device.
    bool pairingKept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then show the row's name instead of its raw bytes.
void PrintTo(const ResultCase &row, std::ostream *out)
{
    *out << row.name;
}

class AddDeviceLinkResultTest : public AddDeviceRoleTest, public ::testing::WithParamInterface<ResultCase>
{};

TEST_P(AddDeviceLinkResultTest, EveryAnswerBecomesAStepAndAMessage)
{
    const ResultCase &row = GetParam();
    // Only the two answers that the other side gives to an offer set this. The remaining rows end
    // without an offer being raised there, as the count further down confirms.
    if (row.answer == Answer::declines)
        otherAnswers = false;
    if (row.answer == Answer::agreesTooLate)
        otherAnswers = true;
    hostBoth();
    // With the other store full, its hub turns the request down by itself and raises no offer to
    // answer.
    if (row.answer == Answer::atItsLimit)
        linkOthers(*other.knownDevices, SecureKnownDevicesStore::linkLimit, u"theirs-"_s);
    auto sheet = openSheet();
    // The device that never answers or leaves was dialled back: it is asked
    // over its own connection to this computer's show, and never hears it.
    const bool dialledBack = row.answer == Answer::neverAnswers || row.answer == Answer::leaves;
    if (dialledBack)
        dialOtherBackIntoRole(*sheet);
    else
        callOtherIntoRole(*sheet, false, true);
    if (row.answer == Answer::agreesTooLate) {
        // Four links here, and a fifth made while the other device agrees:
        // this computer can no longer keep the link it asked for.
        linkOthers(*here.knownDevices, SecureKnownDevicesStore::linkLimit - 1, u"mine-"_s);
        // Has to be connected before makeMine(). The store must be one short of the limit at that
        // moment, or the sheet would refuse at once without asking; the last place is taken only
        // when the offer comes up on the other computer.
        QObject::connect(other.hub.get(), &ConnectivityHub::linkRequests, here.hub.get(),
                         [this] { linkOthers(*here.knownDevices, 1, u"late-"_s); });
    }
    sheet->makeMine();
    ASSERT_EQ(sheet->phase(), AddDevicePhase::linking);

    if (dialledBack) {
        // Time may pass, or the device may leave, only once the request is pending. Done earlier,
        // it would test a device lost before it was asked.
        ASSERT_TRUE(settle([&] { return here.hub->isLinkPending(otherId); }));
        if (row.answer == Answer::neverAnswers)
            passTime(ConnectivityHub::linkRequestTimeout);
        else
            other.hub->leaveSession();
    }
    // A request ends in one of two ways: the sheet moves to another step, or it closes, as it does
    // for the declined row.
    ASSERT_TRUE(settle([&] { return sheet->phase() != AddDevicePhase::linking || sheet->isClosing(); }));
    // Gives late effects a chance to happen before the checks that something did not.
    drain();

    if (row.phase) {
        EXPECT_FALSE(sheet->isClosing());
        EXPECT_EQ(sheet->phase(), *row.phase);
        EXPECT_EQ(noticeText(*sheet), row.message);
        EXPECT_EQ(sheet->notice()->tone, NoticeTone::error);
        // The added device is kept for the role step only; back on the main body the sheet has let
        // go of it.
        EXPECT_EQ(sheet->addedMember().has_value(), *row.phase == AddDevicePhase::role);
    } else {
        EXPECT_TRUE(sheet->isClosing());
        // A declined link closes the sheet without any message.
        EXPECT_TRUE(transientNotices.isEmpty());
    }
    // The condition converts to 1 or 0: exactly one offer for the two rows that answer one, none
    // for the others.
    EXPECT_EQ(offersToOther.size(), row.answer == Answer::declines || row.answer == Answer::agreesTooLate);
    EXPECT_EQ(memberOf(*here.hub, otherId) != nullptr, row.stillMember);
    EXPECT_EQ(here.knownDevices->tokenFor(otherId).has_value(), row.pairingKept);
    // Holds for every row, even the one where the other device agreed.
    EXPECT_FALSE(hereLinkedOther());
}

// After the answer, each row gives the step, the message, whether the device is still a member and
// whether the pairing is kept. Only the device that left loses both. The row names become part of
// the test names, which is why they are unique and made of letters only.
INSTANTIATE_TEST_SUITE_P(
    Answers, AddDeviceLinkResultTest,
    ::testing::Values(
        // Declined: the device stays a screen of the show.
        ResultCase{"declined", Answer::declines, std::nullopt, {}, true, true},
        ResultCase{"declinedCap", Answer::atItsLimit, AddDevicePhase::role,
                   u"You can link up to 6 devices. Remove one to add another."_s, true, true},
        ResultCase{"failedLocally", Answer::agreesTooLate, AddDevicePhase::role,
                   u"The other device agreed, but this computer couldn't complete the link."_s, true, true},
        ResultCase{"noAnswer", Answer::neverAnswers, AddDevicePhase::role,
                   u"Side Desk didn’t answer. Open Kestrovale on it and try again."_s, true, true},
        ResultCase{"noAnswerAfterItLeft", Answer::leaves, AddDevicePhase::main,
                   u"Side Desk disconnected, so its request to link is gone."_s, false, false}),
    [](const ::testing::TestParamInfo<ResultCase> &row) { return std::string(row.param.name); });

TEST_F(AddDeviceRoleTest, DeclinedShowsThisComputersReadOnTheDevice)
{
    otherAnswers = false;
    hostBoth();
    // Publishes an empty read first, so that there is a snapshot whose presentTo can take the
    // device.
    here.hub->publish(SessionSnapshot{});
    auto sheet = openSheet();
    callOtherIntoRole(*sheet, false, true);
    sheet->makeMine();
    ASSERT_TRUE(settle([&] { return sheet->isClosing(); }));
    ASSERT_TRUE(here.hub->lastSnapshot());
    // Saying no to the link does not end the call: the device stays in the show and is presented
    // to as a screen.
    EXPECT_TRUE(here.hub->lastSnapshot()->presentTo.contains(otherId));
}

/// How the user leaves the role step.
enum class Leave { cancel, backArrow, closeButton };

// One way of leaving the role step, together with whether the devices were paired before the sheet
// called.
struct CancelCase {
    const char *name;
    Leave leave;
    // Decides the fate of the pairing: one that is older than the call must survive it.
    bool knewItBefore;
};

void PrintTo(const CancelCase &row, std::ostream *out)
{
    *out << row.name;
}

class AddDeviceCancelTest : public AddDeviceRoleTest, public ::testing::WithParamInterface<CancelCase>
{};

TEST_P(AddDeviceCancelTest, LeavingTheRoleStepHangsUpAndForgetsOnlyAPairingThisCallMade)
{
    const CancelCase &row = GetParam();
    hostBoth();
    auto sheet = openSheet();
    callOtherIntoRole(*sheet, row.knewItBefore);
    // Holds for new and old pairings alike, so a token missing at the end was removed by leaving
    // the step.
    ASSERT_TRUE(here.knownDevices->tokenFor(otherId)) << "the call paired the devices";

    switch (row.leave) {
    case Leave::cancel:
        sheet->cancelAdded();
        break;
    case Leave::backArrow:
        sheet->goBack();
        break;
    case Leave::closeButton:
        sheet->closeByHand();
        break;
    }
    // Only the close button closes the sheet. Cancel and the back arrow return to the main body,
    // ready for another device.
    EXPECT_EQ(sheet->isClosing(), row.leave == Leave::closeButton);
    if (row.leave != Leave::closeButton) {
        EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    }
    EXPECT_FALSE(sheet->addedMember());
    // The hub marks the device as hung up at once, while the device leaves the member list only
    // after the call has ended, hence the wait on the next line.
    EXPECT_TRUE(here.hub->isHungUp(otherId));
    EXPECT_TRUE(settle([&] { return memberOf(*here.hub, otherId) == nullptr; }));
    // Runs what is still pending, so that a pairing dropped late is noticed too.
    drain();
    // For "cancelNew" the token is gone; for "cancelKnown" it is still there.
    EXPECT_EQ(here.knownDevices->tokenFor(otherId).has_value(), row.knewItBefore);
    EXPECT_FALSE(sheet->notice()) << "hanging up is not the device declining";
}

INSTANTIATE_TEST_SUITE_P(Ways, AddDeviceCancelTest,
                         ::testing::Values(CancelCase{"cancelNew", Leave::cancel, false},
                                           CancelCase{"cancelKnown", Leave::cancel, true},
                                           CancelCase{"backArrowNew", Leave::backArrow, false},
                                           CancelCase{"closeButtonNew", Leave::closeButton, false},
                                           CancelCase{"closeButtonKnown", Leave::closeButton, true}),
                         [](const ::testing::TestParamInfo<CancelCase> &row) {
                             return std::string(row.param.name);
                         });

class AddDeviceLeftTest : public AddDeviceRoleTest, public ::testing::WithParamInterface<bool>
{};

// Here the device goes by itself while the role step waits, so the sheet reports that it declined.
// When the user hangs up, as in the cancel cases, no notice appears.
TEST_P(AddDeviceLeftTest, TheAddedDeviceLeavingSaysItDeclinedAndForgetsOnlyANewPairing)
{
    const bool knewItBefore = GetParam();
    hostBoth();
    auto sheet = openSheet();
    callOtherIntoRole(*sheet, knewItBefore);
    other.hub->leaveSession();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::main; }));
    EXPECT_EQ(noticeText(*sheet), u"Side Desk declined"_s);
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::info);
    EXPECT_FALSE(sheet->addedMember());
    EXPECT_FALSE(sheet->isClosing());
    // The same rule as for Cancel: a pairing made by this call goes with the device, an older one
    // stays.
    EXPECT_EQ(here.knownDevices->tokenFor(otherId).has_value(), knewItBefore);
}

INSTANTIATE_TEST_SUITE_P(Pairings, AddDeviceLeftTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &row) {
                             // Names the two runs by their meaning; by default GoogleTest would
                             // number them 0 and 1.
                             return std::string(row.param ? "knownBefore" : "madeByTheCall");
                         });

TEST_F(AddDeviceRoleTest, ShowOnPresentsTheReadAndCloses)
{
    hostBoth();
    here.hub->publish(SessionSnapshot{});
    auto sheet = openSheet();
    callOtherIntoRole(*sheet, false);
    // Needs no answer from the other device, so the sheet closes and the snapshot changes without
    // any waiting.
    sheet->screenOnly();
    EXPECT_TRUE(sheet->isClosing());
    ASSERT_TRUE(here.hub->lastSnapshot());
    EXPECT_TRUE(here.hub->lastSnapshot()->presentTo.contains(otherId));
    // Closing the sheet this way does not hang up.
    EXPECT_TRUE(memberOf(*here.hub, otherId));
}

TEST_F(AddDeviceRoleTest, ADeviceTheSheetCallsWaitsInTheRoleStepAndShowOnKeepsItAsAScreen)
{
    hostBoth();
    here.hub->publish(SessionSnapshot{});
    auto sheet = openSheet();
    // Enters the other computer's own invite as text, so it is the sheet that places the call.
    sheet->setEntryText(other.hub->invite()->encode());
    sheet->submitEntry();
    ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::role; }));
    EXPECT_FALSE(sheet->isClosing()) << "the device the sheet called did not join by the code";
    ASSERT_TRUE(sheet->addedMember());
    EXPECT_EQ(sheet->addedMember()->deviceId, otherId);
    EXPECT_EQ(sheet->targetName(), u"Side Desk"_s);

    sheet->screenOnly();
    EXPECT_TRUE(sheet->isClosing());
    ASSERT_TRUE(here.hub->lastSnapshot());
    EXPECT_TRUE(here.hub->lastSnapshot()->presentTo.contains(otherId));
    EXPECT_TRUE(here.knownDevices->tokenFor(otherId)) << "the pairing of the call stays";
}

/// The other device casts here, and asks this computer to link while the
/// screen request shows.
class AddDeviceConsentTest : public AddDeviceRoleTest
{
protected:
    // Held by pointer so that a test can destroy the sheet while the request is still open.
    std::unique_ptr<AddDeviceCardState> sheet;
    /// What the other device's request ended with; none inside when it
    /// reached no session here.
    std::shared_ptr<std::optional<std::optional<LinkResult>>> asked
        = std::make_shared<std::optional<std::optional<LinkResult>>>();

    // Leads up to the link request in the order it depends on: the sheet is open before the cast
    // arrives, and the cast has brought it to the joined step before the other device asks. It
    // returns with the consent step showing and the request still unanswered.
    void askToLink()
    {
        hostBoth();
        // As the main window does with every offer.
        QObject::connect(here.hub.get(), &ConnectivityHub::linkRequests, here.hub.get(),
                         [](const IncomingLinkOffer &offer) { takeLinkOfferInAddDeviceSheet(offer); });
        // This token goes into the invite as its stored key, so the other device comes in as one
        // already paired.
        const QString token = pairOtherWithHere();
        ASSERT_FALSE(token.isEmpty());
        sheet = openSheet();
        otherCasts();
        ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::joined; }));

        // A copy of the hub's invite, so the stored key is added to the request alone.
        SessionInvite invite = *here.hub->invite();
        invite.storedKey = token;
        // The lambda captures nothing and takes its arguments by value, so the coroutine frame
        // owns the task and a share of the result. It can still finish after this function has
        // returned.
        auto keep = [](QCoro::Task<std::optional<LinkResult>> task,
                       std::shared_ptr<std::optional<std::optional<LinkResult>>> into) -> QCoro::Task<void> {
            // Fills the outer optional even when the result is empty, which tells "ended without a
            // session" from "still waiting".
            into->emplace(co_await task);
        };
        // Runs detached because the request ends only after the test has answered it; waiting for
        // it here would never reach the consent step.
        detach(keep(other.hub->linkThroughItsSession(invite, u"Studio Desk"_s, hereId()), asked),
               u"test request"_s);
        ASSERT_TRUE(settle([&] { return sheet->phase() == AddDevicePhase::consent; }));
        EXPECT_EQ(sheet->targetName(), u"Side Desk"_s);
        ASSERT_TRUE(sheet->linkOffer());
        EXPECT_EQ(sheet->linkOffer()->deviceId, otherId);
    }
    // Gives nothing both while the request is open and when it reached no session, so the tests
    // wait for asked to hold a value before they read this.
    std::optional<LinkResult> answerGiven() const { return asked->value_or(std::nullopt); }
};

TEST_F(AddDeviceConsentTest, LinkDevicesLinksBothThenLeavesTheShowAfterFourSeconds)
{
    askToLink();
    sheet->answerLink(true);
    // The sheet moves on within the call, drops the offer and can no longer be closed by hand.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::accepted);
    EXPECT_FALSE(sheet->canCloseByHand());
    EXPECT_FALSE(sheet->linkOffer());
    // The answer reaches the other device before any time passes.
    ASSERT_TRUE(waitUntil([&] { return asked->has_value(); }));
    EXPECT_EQ(answerGiven(), LinkResult::linked);
    EXPECT_FALSE(sheet->isClosing());

    using namespace std::chrono_literals;
    // Stops just short of the four seconds, at 3.9, where the sheet must still be open. The next
    // 200 ms bring it to 4.1, past the limit.
    here.clock->advance(3900ms);
    EXPECT_FALSE(sheet->isClosing());
    here.clock->advance(200ms);
    EXPECT_TRUE(sheet->isClosing());
    // The sheet reports its closing once.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(hereLinkedOther());
    EXPECT_TRUE(otherLinkedHere());
    EXPECT_TRUE(settle([&] { return !here.hub->isJoined(); })) << "this computer left the joined show";
}

TEST_F(AddDeviceConsentTest, TheCastEndingOnTheAcceptedStepClosesTheSheet)
{
    askToLink();
    sheet->answerLink(true);
    ASSERT_TRUE(settle([&] { return asked->has_value(); }));
    // The other computer lets this one go while the accepted step is still showing, so the end of
    // the cast closes the sheet in place of the timer.
    other.hub->releaseCalledDevice(hereId());
    ASSERT_TRUE(settle([&] { return sheet->isClosing(); }));
    // The end of the cast and the timer could each close the sheet; only one of them may count.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(AddDeviceCardTesting::data(*sheet).acceptedTimer == std::nullopt) << "the timer is cancelled";
}

/// How the user says no on the link request.
enum class SayNo { showHereOnly, closeButton, backArrow, sheetDropped };

class AddDeviceSayNoTest : public AddDeviceConsentTest, public ::testing::WithParamInterface<SayNo>
{};

TEST_P(AddDeviceSayNoTest, EveryWayOutOfTheLinkRequestAnswersNo)
{
    askToLink();
    switch (GetParam()) {
    case SayNo::showHereOnly:
        sheet->answerLink(false);
        break;
    case SayNo::closeButton:
        sheet->closeByHand();
        break;
    case SayNo::backArrow:
        sheet->goBack();
        break;
    case SayNo::sheetDropped:
        // Destroying the sheet with the request open has to answer it as well, or the other device
        // would be left waiting.
        sheet.reset();
        break;
    }
    // The dropped sheet is gone by now, so there is nothing to ask whether it is closing.
    if (sheet) {
        EXPECT_TRUE(sheet->isClosing());
    }
    ASSERT_TRUE(settle([&] { return asked->has_value(); }));
    // A real no reached the other device; a request that merely ran out or found no session would
    // not read as declined.
    EXPECT_EQ(answerGiven(), LinkResult::declined);
    EXPECT_FALSE(hereLinkedOther());
    EXPECT_FALSE(otherLinkedHere());
}

INSTANTIATE_TEST_SUITE_P(Ways, AddDeviceSayNoTest,
                         ::testing::Values(SayNo::showHereOnly, SayNo::closeButton, SayNo::backArrow,
                                           SayNo::sheetDropped));

TEST_F(AddDeviceConsentTest, AWithdrawnRequestReturnsToTheScreenRequest)
{
    askToLink();
    // The other device gives up waiting and leaves this computer's show.
    other.clock->advance(ConnectivityHub::linkRequestTimeout);
    // Only the other computer's clock was moved, so the request ends on its side and the sheet
    // learns of it from the device leaving.
    ASSERT_TRUE(settle([&] { return sheet->phase() != AddDevicePhase::consent; }));
    // Only the link request is gone. The cast itself goes on, so the sheet falls back to the step
    // it showed before.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::joined);
    EXPECT_FALSE(sheet->linkOffer());
    EXPECT_EQ(noticeText(*sheet), u"Side Desk disconnected, so its request to link is gone."_s);
    EXPECT_FALSE(sheet->isClosing());
}

TEST_F(AddDeviceConsentTest, AnAnswerToAnOfferThatCanNoLongerBeAnsweredSaysItIsGone)
{
    askToLink();
    // The request is answered elsewhere first, as the link request dialog may.
    here.hub->respondToLink(*sheet->linkOffer(), false);
    // The sheet still shows the consent step and holds the offer, but the hub has already answered
    // it. The yes comes too late, and the sheet says so instead of moving to the accepted step.
    sheet->answerLink(true);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::joined);
    EXPECT_EQ(noticeText(*sheet), u"Side Desk disconnected, so its request to link is gone."_s);
    EXPECT_FALSE(sheet->isClosing());
    // The earlier no stands: a late yes links nothing.
    EXPECT_FALSE(hereLinkedOther());
}

} // namespace
