// Adding a device to the user's own devices from its menu, over a real hub
// on loopback with a paired tablet joined by its token: what is asked, what
// the tablet answers, and the notice each outcome leaves.
#include "linking_fixture.h"

#include "kestrovale/devices/promote_device.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/testing/received_messages.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs promoteDevice as a detached coroutine while the test plays both the user and the tablet. A
// test starts it, steps the hub until the dialog or the offer appears, answers, and then waits for
// `done`.
class PromoteDeviceTest : public LinkingTest
{
protected:
    /// Starts adding "tab" from a page in the window; `done` once it ended.
    void promote()
    {
        // The coroutine outlives this call, and the lambda object does not. So all it needs comes
        // in as parameters, which the coroutine frame keeps, and not as captures; `flag` refers to
        // a member of the fixture.
        detach(
            [](QPointer<QWidget> over, QPointer<ConnectivityHub> hub,
               std::shared_ptr<const DeviceAliasStore> names, bool &flag) -> QCoro::Task<void> {
                co_await promoteDevice(over, hub, names, u"tab"_s);
                flag = true;
            }(page, hubs.hub.get(), aliases, done),
            u"promoting in a test"_s);
    }
    /// Starts adding the joined tablet and says yes; the tablet's copy of
    /// the offer that follows.
    std::optional<LinkOffer> promoteAndConfirm()
    {
        // Listening starts before the promotion, so that the offer cannot slip by. The tablet must
        // have joined already, as the collector is built on its session.
        offers = std::make_unique<Received<LinkOffer>>(*tablet);
        promote();
        // An empty result means that the dialog or the offer never came; callers assert on it.
        if (!hubs.stepUntil([this] { return dialog() != nullptr; }))
            return std::nullopt;
        press(linkDeviceYesKey);
        if (!hubs.stepUntil([this] { return !offers->messages.isEmpty(); }))
            return std::nullopt;
        return offers->messages.constFirst();
    }
    /// Steps until the promotion ended.
    bool ended()
    {
        return hubs.stepUntil([this] { return done; });
    }

    // The window owns the page. The QPointer turns null when a test deletes the page, which is how
    // the promotion can learn of it.
    QPointer<QWidget> page = new QWidget(window.get());
    // Stays true once a promotion ended, so a test that starts another must reset it first, or
    // ended() returns at once.
    bool done = false;
    std::unique_ptr<Received<LinkOffer>> offers;
};

enum class TabletDoes { agrees, declines, isFull, agreesWithNoToken, saysNothing, isHungUpOn };

/// What the tablet does with the offer, and what this computer says of it.
struct AnswerCase {
    const char *name;
    TabletDoes tabletDoes;
    // Empty when no notice may appear at all; the tone is then not compared.
    std::optional<QString> notice;
    NoticeTone tone;
    bool linked;
};

class PromoteDeviceAnswerTest : public PromoteDeviceTest, public ::testing::WithParamInterface<AnswerCase>
{
protected:
    void answer(bool ok, std::optional<QString> reason, std::optional<QString> token)
    {
        tablet->sendMedia(LinkOfferResponse{.ok = ok, .reason = std::move(reason), .tok = std::move(token)});
    }
    void tabletDoes(TabletDoes what)
    {
        switch (what) {
        case TabletDoes::agrees:
            // A pairing token as the tablet would issue one.
            answer(true, std::nullopt, QString(48, u'a'));
            break;
        case TabletDoes::declines:
            answer(false, u"declined"_s, std::nullopt);
            break;
        case TabletDoes::isFull:
            answer(false, u"cap"_s, std::nullopt);
            break;
        case TabletDoes::agreesWithNoToken:
            // An agreement whose token is no token cannot be stored here.
            answer(true, std::nullopt, u"not a token"_s);
            break;
        case TabletDoes::saysNothing:
            // Virtual time jumps over the whole wait, so the request times out without the test
            // waiting for it.
            hubs.clock->advance(ConnectivityHub::linkRequestTimeout);
            break;
        case TabletDoes::isHungUpOn:
            // The hub drops the connection from this side while the request is still open.
            hubs.hub->disconnectDevice(u"tab"_s);
            break;
        }
    }
};

TEST_P(PromoteDeviceAnswerTest, TheTabletsAnswerDecidesTheNotice)
{
    const AnswerCase &row = GetParam();
    tabletJoins();
    ASSERT_TRUE(promoteAndConfirm());
    // Makes sure the request is really waiting before the tablet acts; an answer to nothing would
    // prove nothing.
    EXPECT_TRUE(hubs.hub->isLinkPending(u"tab"_s));
    tabletDoes(row.tabletDoes);
    ASSERT_TRUE(ended());
    // The rows without a notice need this: one that is still queued would otherwise pass for none.
    settle();

    if (row.notice) {
        ASSERT_TRUE(notice());
        EXPECT_EQ(notice()->text, *row.notice);
        EXPECT_EQ(notice()->tone, row.tone);
    } else {
        EXPECT_FALSE(notice()) << notice()->text.toStdString();
    }
    // Compared in every row, so a refusal, a timeout or an agreement that could not be stored must
    // leave the tablet unlinked.
    EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s) == DeviceTier::linked, row.linked);
}

// Only the first row ends linked. In "failedLocally" the tablet says yes but its token cannot be
// kept, so the link must not count on this side either.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromoteDeviceAnswerTest,
    ::testing::Values(
        AnswerCase{"agreed", TabletDoes::agrees, std::nullopt, NoticeTone::info, true},
        AnswerCase{"declined", TabletDoes::declines, u"Tablet declined to link."_s, NoticeTone::info, false},
        AnswerCase{"theTabletIsFull", TabletDoes::isFull,
                   u"You can link up to 6 devices. Remove one to add another."_s, NoticeTone::error, false},
        AnswerCase{"failedLocally", TabletDoes::agreesWithNoToken,
                   u"The other device agreed, but this computer couldn't complete the link."_s,
                   NoticeTone::error, false},
        AnswerCase{"noAnswer", TabletDoes::saysNothing,
                   u"Tablet didn’t answer. Open Kestrovale on it and try again."_s, NoticeTone::error, false},
        // Nobody waits for the answer of a device this computer hung up on.
        AnswerCase{"noAnswerFromATabletHungUpOn", TabletDoes::isHungUpOn, std::nullopt, NoticeTone::info,
                   false}),
    [](const ::testing::TestParamInfo<AnswerCase> &row) { return std::string(row.param.name); });

TEST_F(PromoteDeviceTest, NothingIsAskedOfATabletThatCannotLinkNow)
{
    const struct {
        const char *name;
        bool joins;
        bool full;
        QString notice;
    } cases[] = {
        {"not connected", false, false,
         u"Connect Desk tablet first — linking has to be agreed by both devices, so it can't be done while "
         u"it's offline."_s},
        // Linked already are five devices besides this computer.
        {"five linked already", true, true, u"You can link up to 6 devices. Remove one to add another."_s},
    };
    // The alias given here, not the tablet's own name, has to appear in the first row's notice:
    // "Desk tablet", not "Tablet".
    nameHere(u"tab"_s, u"Desk tablet"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        done = false;
        if (c.joins)
            tabletJoins();
        if (c.full)
            fiveLinked();
        // Nobody presses a button in this test: the promotion has to end by itself, before a
        // dialog opens.
        promote();
        ASSERT_TRUE(ended());
        ASSERT_TRUE(notice());
        EXPECT_EQ(notice()->text, c.notice);
        EXPECT_EQ(notice()->tone, NoticeTone::error);
        EXPECT_FALSE(dialog());
        EXPECT_FALSE(hubs.hub->isLinkPending(u"tab"_s));
        // The first row needs the tablet absent and the second joins it anew, so each row ends
        // with it closed.
        hubs.close(tablet);
    }
}

TEST_F(PromoteDeviceTest, WhileALinkRequestWaitsASecondAddAsksNothing)
{
    tabletJoins();
    ASSERT_TRUE(promoteAndConfirm());
    // Both promotions share the flag. It is read to show that the first still waits, and cleared
    // so that it can only turn true through the second, as the tablet never answers the first.
    const bool firstDone = std::exchange(done, false);
    EXPECT_FALSE(firstDone);

    promote();
    settle();
    EXPECT_TRUE(done) << "the second ended at once";
    EXPECT_FALSE(dialog());
    // Still the first offer alone: the second add sent nothing to the tablet.
    EXPECT_EQ(offers->messages.size(), 1);
}

TEST_F(PromoteDeviceTest, SayingNoOrLosingThePageLeavesNothingToSay)
{
    // The row that deletes the page has to stay last, because the page is not made again and a row
    // after it would start from a null one.
    const struct {
        const char *name;
        bool confirm;
    } cases[] = {
        {"Cancel", false},
        {"the page goes while the tablet thinks", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        done = false;
        tabletJoins();
        // Made anew in each row, since each row joins with a new session.
        Received<LinkOffer> tabletOffers(*tablet);
        promote();
        ASSERT_TRUE(hubs.stepUntil([this] { return dialog() != nullptr; }));
        EXPECT_EQ(title(), u"Add Tablet to My devices?"_s);
        if (c.confirm) {
            press(linkDeviceYesKey);
            ASSERT_TRUE(hubs.stepUntil([&] { return !tabletOffers.messages.isEmpty(); }));
            // The page goes between the offer and the answer. The answer sent next is the refusal
            // that leaves "Tablet declined to link." when the page is there; without it, nothing
            // may be said.
            delete page.data();
            tablet->sendMedia(LinkOfferResponse{.ok = false, .reason = u"declined"_s, .tok = std::nullopt});
        } else {
            press(linkDeviceNoKey);
        }
        ASSERT_TRUE(ended());
        settle();
        EXPECT_FALSE(notice());
        // Cancel must end things before an offer leaves this computer; in the other row the offer
        // did arrive.
        EXPECT_EQ(tabletOffers.messages.isEmpty(), !c.confirm);
        hubs.close(tablet);
    }
}

} // namespace
