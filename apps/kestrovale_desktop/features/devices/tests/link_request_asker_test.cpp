// What becomes of a device's request to link, over a real hub on loopback
// with paired devices joined by their tokens: the add-device sheet takes it,
// or the request dialog asks and its answer goes back; a second request
// while the dialog is open gets none; a request withdrawn while its dialog
// is open closes the dialog unanswered; one gone once the user answered is
// told of.
#include "linking_fixture.h"

#include "kestrovale/devices/link_request_asker.h"
#include "kestrovale/session/testing/received_messages.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LinkRequestAskerTest : public LinkingTest
{
protected:
    LinkRequestAskerTest()
    {
        // The callback plays the part of the add-device sheet: it notes each offer and answers
        // with sheetTakes. True means the sheet has taken the request; false leaves it to the
        // dialog.
        asker = std::make_unique<LinkRequestAsker>(hubs.hub.get(), aliases, window.get(),
                                                   [this](const IncomingLinkOffer &offer) {
                                                       sheetWasOffered.append(offer);
                                                       return sheetTakes;
                                                   });
    }
    // Ends the asker before the other members go. The offer list its callback writes to is
    // declared after it and would otherwise be destroyed first, and the hub and window it was
    // given belong to the base fixture.
    ~LinkRequestAskerTest() override { asker.reset(); }

    void tabletJoinsListening()
    {
        tabletJoins();
        // Listens from the moment the tablet has joined, before it asks anything, so no answer can
        // slip past. Joining again replaces the listener along with its old messages.
        answers = std::make_unique<Received<LinkOfferResponse>>(*tablet);
    }
    /// The member asks to be linked under `name`; true once the hub told of it.
    bool asks(TransportMemberSession &member, const QString &deviceId, const QString &name)
    {
        int heard = 0;
        // Connected before the offer is sent, and dropped when the function returns. Offers are
        // counted by device id, so a request from another member does not end the wait.
        const ScopedConnection counting = QObject::connect(
            hubs.hub.get(), &ConnectivityHub::linkRequests, hubs.hub.get(),
            [&heard, deviceId](const IncomingLinkOffer &offer) {
                heard += offer.deviceId == deviceId ? 1 : 0;
            });
        // The token is built from the id: tab sends tab-token.
        member.sendMedia(LinkOffer{.id = deviceId, .name = name, .tok = deviceId + u"-token"_s});
        return hubs.stepUntil([&] { return heard > 0; });
    }
    bool tabletAsks() { return asks(*tablet, u"tab"_s, u"Studio tablet"_s); }
    /// Runs the loop until the hub heard the tablet's offer withdrawn.
    bool withdrawalHeard(const std::function<void()> &cause)
    {
        bool heard = false;
        const ScopedConnection hearing = QObject::connect(
            hubs.hub.get(), &ConnectivityHub::linkOffersWithdrawn, hubs.hub.get(),
            [&heard](const QString &deviceId) { heard = heard || deviceId == u"tab"_s; });
        // Runs after the connection is made, because the hub may tell of the withdrawal while the
        // cause is still running. The loop is not turned between the two, which the test of a
        // request gone after the answer relies on.
        cause();
        return hubs.stepUntil([&heard] { return heard; });
    }

    std::unique_ptr<LinkRequestAsker> asker;
    bool sheetTakes = false;
    QList<IncomingLinkOffer> sheetWasOffered;
    std::unique_ptr<Received<LinkOfferResponse>> answers;
};

TEST_F(LinkRequestAskerTest, AnOpenAddDeviceSheetTakesTheRequestAndNoDialogOpens)
{
    sheetTakes = true;
    tabletJoinsListening();
    ASSERT_TRUE(tabletAsks());
    ASSERT_EQ(sheetWasOffered.size(), 1);
    EXPECT_EQ(sheetWasOffered[0],
              (IncomingLinkOffer{.deviceId = u"tab"_s, .displayName = u"Studio tablet"_s}));
    EXPECT_FALSE(dialog());
    EXPECT_FALSE(asker->isAsking());
    // Taking the request does not answer it: the hub still holds it open, and the tablet has heard
    // nothing so far.
    EXPECT_TRUE(hubs.hub->canAnswerLink(sheetWasOffered[0])) << "the sheet answers it";
    EXPECT_TRUE(answers->messages.isEmpty());
}

TEST_F(LinkRequestAskerTest, WithoutASheetTheDialogAsksByTheAliasElseTheOfferedNameAndItsAnswerGoesBack)
{
    // Both rounds run against the same hub, so the order counts: the second leaves the tablet
    // linked, and the first expects it to be still a screen afterwards. An empty alias means the
    // title falls back to the name in the offer.
    const struct {
        const char *name;
        QString alias;
        QString title;
        QStringView button;
        bool linked;
    } cases[] = {
        // Declined first: the tablet stays a screen and may ask again.
        {"Not now", {}, u"Studio tablet wants to link"_s, linkDeviceNoKey, false},
        {"Link devices, named here", u"Desk tablet"_s, u"Desk tablet wants to link"_s, linkDeviceYesKey,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.alias.isEmpty())
            nameHere(u"tab"_s, c.alias);
        tabletJoinsListening();
        ASSERT_TRUE(tabletAsks());
        EXPECT_EQ(sheetWasOffered.size(), 1) << "offered to the sheet first";
        ASSERT_TRUE(dialog());
        EXPECT_TRUE(asker->isAsking());
        EXPECT_EQ(title(), c.title);
        press(c.button);

        // The answer has to travel back to the tablet, so the loop is stepped until it arrives;
        // the tier is looked at after that.
        ASSERT_TRUE(hubs.stepUntil([&] { return !answers->messages.isEmpty(); }));
        EXPECT_EQ(answers->messages[0].ok, c.linked);
        EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s), c.linked ? DeviceTier::linked : DeviceTier::screen);
        EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));
        EXPECT_FALSE(notice());

        // Closes the tablet and empties the list, so the next round starts with a fresh join and
        // its count of one offer is its own.
        hubs.close(tablet);
        sheetWasOffered.clear();
    }
}

TEST_F(LinkRequestAskerTest, ASecondRequestWhileTheDialogIsOpenGetsNoDialogThenOrLater)
{
    tabletJoinsListening();
    std::unique_ptr<TransportMemberSession> phone = pairedJoins(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    Received<LinkOfferResponse> phoneAnswers(*phone);
    ASSERT_TRUE(tabletAsks());
    // Sent while the tablet's dialog is still open. The sheet declines this one too, but the
    // dialog on screen keeps the tablet's title.
    ASSERT_TRUE(asks(*phone, u"phone"_s, u"Pocket phone"_s));
    EXPECT_EQ(sheetWasOffered.size(), 2) << "each offered to the sheet as it comes";
    ASSERT_TRUE(dialog());
    EXPECT_EQ(title(), u"Studio tablet wants to link"_s);

    press(linkDeviceNoKey);
    ASSERT_TRUE(hubs.stepUntil([&] { return !answers->messages.isEmpty(); }));
    EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));
    // Gives a dialog for the phone the chance to turn up before its absence is checked; looking
    // straight away could miss one that opens a little later.
    settle();
    EXPECT_FALSE(dialog()) << "the phone's request was not kept for later";
    EXPECT_TRUE(phoneAnswers.messages.isEmpty());
    hubs.close(phone);
}

TEST_F(LinkRequestAskerTest, ARequestWithdrawnWhileItsDialogIsOpenSaysItIsGoneAndIsLeftUnansweredAndUntold)
{
    tabletJoinsListening();
    ASSERT_TRUE(tabletAsks());
    ASSERT_TRUE(dialog());

    ASSERT_TRUE(withdrawalHeard([this] { hubs.close(tablet); }));
    // The open dialog is not closed but changes its text to say that the request is gone, which
    // may take a few turns of the loop after the hub's signal.
    ASSERT_TRUE(hubs.stepUntil([&] {
        return title() == u"Studio tablet disconnected, so its request to link is gone."_s;
    }));
    EXPECT_TRUE(asker->isAsking()) << "the gone form waits for its close";
    press(linkDeviceCloseKey);
    EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));
    settle();
    EXPECT_FALSE(dialog());
    // The dialog has already told the user, so no notice repeats it.
    EXPECT_FALSE(notice());
    EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
}

TEST_F(LinkRequestAskerTest, ARequestGoneOnceTheUserAnsweredIsToldOfByName)
{
    nameHere(u"tab"_s, u"Desk tablet"_s);
    tabletJoinsListening();
    ASSERT_TRUE(tabletAsks());
    ASSERT_TRUE(dialog());

    // The acceptance reaches the asker on the next turn of the loop; the
    // hub hangs up on the tablet before that.
    press(linkDeviceYesKey);
    // The hub hangs up from its own side, so the withdrawal does not first have to cross the
    // connection from the tablet and let the acceptance overtake it.
    ASSERT_TRUE(withdrawalHeard([this] { hubs.hub->disconnectDevice(u"tab"_s); }));
    ASSERT_TRUE(hubs.stepUntil([&] { return notice().has_value(); }));
    // The notice uses the alias given here, Desk tablet, and not the offered name, Studio tablet.
    EXPECT_EQ(notice()->text, u"Desk tablet disconnected, so its request to link is gone."_s);
    EXPECT_EQ(notice()->tone, NoticeTone::info);
    EXPECT_FALSE(asker->isAsking());
    // The user accepted, but the request was withdrawn before that took effect, so the tablet must
    // not end up linked.
    EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
}

TEST_F(LinkRequestAskerTest, NothingIsAskedOnceTheWindowIsGone)
{
    tabletJoinsListening();
    // The asker outlives the window it was built with. The hub still reports the request, but with
    // nowhere to ask it the asker opens nothing and the tablet gets no answer.
    window.reset();
    ASSERT_TRUE(tabletAsks());
    settle();
    EXPECT_FALSE(asker->isAsking());
    EXPECT_TRUE(answers->messages.isEmpty());
}

} // namespace
