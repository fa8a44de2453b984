// Two link engines talking through the wire codec, each over a memory of
// what it stored: the handshake, the limits, answers that come when none
// is awaited, and claims a peer makes that are not its own.
#include "kestrovale/session/link_engine.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// One device's engine for its peer, and everything it did.
struct Side {
    // The peer knows this side by this id: an offer whose id differs from the receiver's peerId is
    // dropped.
    QString id;
    QString name;
    QString peerId;
    // The engine asks for this through a callback, so a test can change it after the engine is
    // built.
    bool mayLink = true;
    // Makes the linked callback answer false, which the engine has to treat as a link that was not
    // kept.
    bool storeFails = false;
    bool tokensFail = false;
    /// The owner drops the engine when the link is stored, as one that
    /// hears the store's change may.
    bool dropOnLinked = false;
    // Numbers the tokens from 1, so the desk's first is "desk-token-1" and a test can tell from
    // the text who made a token and when.
    int tokensMade = 0;
    std::vector<LinkTokens> stored;
    std::vector<IncomingLinkOffer> offers;
    std::vector<LinkResult> results;
    /// What this side sent and the peer has not heard yet, as wire texts.
    std::deque<QString> outbox;
    // The same texts as the outbox, but never emptied, so a test can count or compare them after
    // deliver() has run.
    std::vector<QString> sent;
    // Null once dropOnLinked has taken effect. It is declared last and so destroyed first, while
    // the lists its callbacks write to still exist. Those callbacks hold this object's address, so
    // a Side must stay where it was built.
    std::unique_ptr<LinkEngine> engine;

    // The arguments are moved into the members first, and the settings are then filled from the
    // members, because the parameters no longer hold their text by then.
    Side(QString ownId, QString ownName, QString peer)
        : id(std::move(ownId)), name(std::move(ownName)), peerId(std::move(peer))
    {
        engine = std::make_unique<LinkEngine>(LinkEngineSettings{
            .send =
                [this](const SessionMessage &message) {
                    // The message is queued as text and not handed over at once. The peer
                    // therefore hears it only when a test delivers it, never from inside the
                    // sender's own call, and each message has to survive encoding and decoding.
                    outbox.push_back(SessionCodec::encode(message));
                    sent.push_back(outbox.back());
                },
            .ownId = id,
            .ownName = name,
            .peerId = peerId,
            .peerFallbackName = u"Known "_s + peerId,
            .mayLink = [this] { return mayLink; },
            .newOwnToken = [this]() -> std::optional<QString> {
                // A failure returns before the counter moves, so it uses up no number and
                // tokensMade counts only tokens that were really given out.
                if (tokensFail)
                    return std::nullopt;
                return u"%1-token-%2"_s.arg(id).arg(++tokensMade);
            },
            .linked =
                [this](const LinkTokens &tokens) {
                    // This comes before the drop and the record, so a failed store leaves the
                    // engine alive and the stored list unchanged.
                    if (storeFails)
                        return false;
                    // This destroys the engine while it is still inside this very call. The lines
                    // below go on using the captured pointer and the tokens, so the engine must
                    // keep both alive until the callback returns, and must touch none of its own
                    // members afterwards.
                    if (dropOnLinked)
                        engine.reset();
                    stored.push_back(tokens);
                    return true;
                },
            .onOffer = [this](const IncomingLinkOffer &offer) { offers.push_back(offer); },
            .onResult = [this](LinkResult result) { results.push_back(result); },
        });
    }
    /// The peer hears a wire text.
    void hear(const QString &text)
    {
        // Decoding comes first so that a mistyped text in a test fails here with the text shown,
        // and does not pass as a message the engine ignored. The assertion leaves only this
        // helper, not the test that called it. The engine must still exist when this is called.
        const std::optional<SessionMessage> message = SessionCodec::decode(text);
        ASSERT_TRUE(message) << text.toStdString();
        engine->handle(*message);
    }
};

// Two engines that name each other as peer, joined by deliver(). GoogleTest builds a new object
// for each test, so token numbers start at 1 and both sides start with nothing offered or stored.
class LinkEngineTest : public ::testing::Test
{
protected:
    Side desk{u"desk"_s, u"Studio"_s, u"phone"_s};
    Side phone{u"phone"_s, u"Phone"_s, u"desk"_s};

    /// Delivers everything both sides sent, in turns, until both are quiet.
    void deliver()
    {
        // Hearing a text may make the receiver answer, so the outer loop runs again until neither
        // side has anything left. An offer from the desk followed by a cap answer from the phone,
        // for example, takes one round.
        while (!desk.outbox.empty() || !phone.outbox.empty()) {
            while (!desk.outbox.empty()) {
                // The text is copied before the pop, which would end a reference to the front
                // element.
                const QString text = desk.outbox.front();
                desk.outbox.pop_front();
                phone.hear(text);
            }
            while (!phone.outbox.empty()) {
                const QString text = phone.outbox.front();
                phone.outbox.pop_front();
                desk.hear(text);
            }
        }
    }
};

// Follows both tokens through one handshake. The offer carries desk-token-1; the phone makes
// phone-token-1 on accept, stores the pair and answers with its own; the desk stores the pair when
// it hears that answer. What is one side's own token is the other side's peer token.
TEST_F(LinkEngineTest, AnAcceptedOfferStoresCrossedFreshTokensOnBothSides)
{
    desk.engine->offer();
    deliver();
    ASSERT_EQ(phone.offers.size(), 1u);
    EXPECT_EQ(phone.offers[0], (IncomingLinkOffer{u"desk"_s, u"Studio"_s}));
    // Hearing the offer is no answer: the desk goes on waiting until the phone's user decides.
    EXPECT_TRUE(desk.engine->awaitingAnswer());

    phone.engine->accept();
    deliver();
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::linked});
    ASSERT_EQ(desk.stored.size(), 1u);
    ASSERT_EQ(phone.stored.size(), 1u);
    EXPECT_EQ(phone.stored[0], (LinkTokens{u"desk"_s, u"Studio"_s, u"desk-token-1"_s, u"phone-token-1"_s}));
    // The desk stores its fallback name for the phone, because the answer brings no name. The
    // phone got "Studio" from the offer itself.
    EXPECT_EQ(desk.stored[0],
              (LinkTokens{u"phone"_s, u"Known phone"_s, u"phone-token-1"_s, u"desk-token-1"_s}));
    EXPECT_FALSE(desk.engine->awaitingAnswer());
    EXPECT_FALSE(phone.engine->pendingOffer());

    // Linking again renews both tokens.
    phone.engine->offer();
    deliver();
    desk.engine->accept();
    deliver();
    ASSERT_EQ(phone.stored.size(), 2u);
    // The phone's counter reached 2 when it made the offer, the desk's when it accepted, so
    // neither side used its earlier token again.
    EXPECT_EQ(phone.stored[1].ownToken, u"phone-token-2"_s);
    EXPECT_EQ(phone.stored[1].peerToken, u"desk-token-2"_s);
    EXPECT_EQ(desk.stored[1].ownToken, u"desk-token-2"_s);
    EXPECT_EQ(desk.stored[1].peerToken, u"phone-token-2"_s);
}

TEST_F(LinkEngineTest, RefusalsGiveTheirResults)
{
    // Each row is an answer to one open offer. Only a reason of "cap" has its own result; other
    // reasons, or no ok at all, count as a plain decline. A malformed token fails the link, while
    // a missing one still links.
    const struct {
        const char *name;
        /// The answer the phone's side puts on the wire.
        QString answer;
        LinkResult result;
    } rows[] = {
        {"the peer is at its limit", uR"({"t":"linkResponse","ok":false,"reason":"cap"})"_s,
         LinkResult::declinedCap},
        {"the user declined", uR"({"t":"linkResponse","ok":false,"reason":"declined"})"_s,
         LinkResult::declined},
        {"another reason", uR"({"t":"linkResponse","ok":false,"reason":"busy"})"_s, LinkResult::declined},
        {"no ok and no reason", uR"({"t":"linkResponse"})"_s, LinkResult::declined},
        {"accepted with a token that is no token", uR"({"t":"linkResponse","ok":true,"tok":"a b"})"_s,
         LinkResult::failedLocally},
        {"accepted without a token", uR"({"t":"linkResponse","ok":true})"_s, LinkResult::linked},
    };
    for (const auto &row : rows) {
        // A new requester for each row, since the first answer ends the wait and a later one would
        // be ignored.
        Side requester{u"desk"_s, u"Studio"_s, u"phone"_s};
        requester.engine->offer();
        requester.hear(row.answer);
        EXPECT_EQ(requester.results, std::vector<LinkResult>{row.result}) << row.name;
        EXPECT_EQ(requester.stored.size(), row.result == LinkResult::linked ? 1u : 0u) << row.name;
        if (!requester.stored.empty()) {
            // Only the last row gets here: the link is stored, with the peer's token marked as
            // absent.
            EXPECT_EQ(requester.stored[0].peerToken, std::nullopt) << row.name;
        }
    }
}

// The limit is checked on both paths. The desk's own offer ends at once with a local result, and
// the phone's offer is answered with cap before the desk's user hears of it.
TEST_F(LinkEngineTest, AtTheLimitAnOfferSendsNothingAndAnAnswerIsCap)
{
    desk.mayLink = false;
    desk.engine->offer();
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::declinedCap});
    // The refusal is purely local: the phone never learns that the desk wanted to link.
    EXPECT_TRUE(desk.sent.empty());
    EXPECT_FALSE(desk.engine->awaitingAnswer());

    phone.engine->offer();
    deliver();
    EXPECT_TRUE(desk.offers.empty()) << "the user is not asked";
    EXPECT_EQ(phone.results, std::vector<LinkResult>{LinkResult::declinedCap});
    EXPECT_TRUE(desk.stored.empty());
    EXPECT_TRUE(phone.stored.empty());
}

// A repeated offer reaches the phone's user twice, but only one stays pending. The first accept
// uses it up, so the second accept and the decline find nothing to answer.
TEST_F(LinkEngineTest, TwoOffersKeepTheSecondWithTheSameTokenAndAcceptAnswersOnce)
{
    desk.engine->offer();
    desk.engine->offer();
    deliver();
    ASSERT_EQ(phone.offers.size(), 2u);
    phone.engine->accept();
    phone.engine->accept();
    phone.engine->decline();
    // Counted before delivery, so the single text is the accept and the later calls added none.
    ASSERT_EQ(phone.sent.size(), 1u);
    deliver();
    ASSERT_EQ(phone.stored.size(), 1u);
    EXPECT_EQ(phone.stored[0].peerToken, u"desk-token-1"_s) << "an offer made again keeps its token";
    ASSERT_EQ(desk.stored.size(), 1u);
    EXPECT_EQ(desk.stored[0].ownToken, u"desk-token-1"_s);
    // The second offer reused the token that was still waiting for an answer. With a new one, the
    // phone might hold a token other than the one the desk stores.
    EXPECT_EQ(desk.tokensMade, 1);
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::linked});
}

TEST_F(LinkEngineTest, ADeclineIsAnsweredAndNothingIsStored)
{
    phone.engine->offer();
    deliver();
    desk.engine->decline();
    deliver();
    EXPECT_EQ(phone.results, std::vector<LinkResult>{LinkResult::declined});
    EXPECT_TRUE(phone.stored.empty());
    EXPECT_TRUE(desk.stored.empty());
    // The whole wire text is compared, so a change in key order or in the reason's wording fails
    // here too.
    EXPECT_EQ(desk.sent, std::vector<QString>{uR"({"t":"linkResponse","ok":false,"reason":"declined"})"_s});
}

// An answer is heard only between an offer and its first answer, so a peer can neither link
// without being asked nor change a result later.
TEST_F(LinkEngineTest, AnswersCountOnlyWhileAnOfferWaitsAndOnlyOnce)
{
    const QString accepted = uR"({"t":"linkResponse","ok":true,"tok":"phone-token-9"})"_s;
    desk.hear(accepted);
    EXPECT_TRUE(desk.results.empty()) << "nothing was offered";
    EXPECT_TRUE(desk.stored.empty());

    desk.engine->offer();
    desk.hear(accepted);
    desk.hear(accepted);
    // Even a different answer after the first is dropped: the late cap does not undo the link.
    desk.hear(uR"({"t":"linkResponse","ok":false,"reason":"cap"})"_s);
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::linked});
    EXPECT_EQ(desk.stored.size(), 1u) << "a replayed answer stores nothing";
}

// Every offer here is dropped without a word: the user is not asked and the sender gets no answer.
// The first row fails because its id is "tablet" on a channel to "phone", the others because of
// the token.
TEST_F(LinkEngineTest, AnOfferInAnotherDevicesNameOrWithABrokenTokenIsDropped)
{
    const struct {
        const char *name;
        QString offer;
    } rows[] = {
        {"names another device", uR"({"t":"linkOffer","id":"tablet","name":"Tablet","tok":"t"})"_s},
        {"a token with a space", uR"({"t":"linkOffer","id":"phone","name":"Phone","tok":"a b"})"_s},
        {"an empty token", uR"({"t":"linkOffer","id":"phone","name":"Phone","tok":""})"_s},
        {"a token of 257 characters",
         uR"({"t":"linkOffer","id":"phone","name":"Phone","tok":")"_s + QString(257, u'a') + u"\"}"_s},
    };
    for (const auto &row : rows) {
        Side answerer{u"desk"_s, u"Studio"_s, u"phone"_s};
        answerer.hear(row.offer);
        EXPECT_TRUE(answerer.offers.empty()) << row.name;
        // Shows that the dropped offer left nothing pending, as an accept would otherwise store a
        // link and send an answer.
        answerer.engine->accept();
        EXPECT_TRUE(answerer.sent.empty()) << row.name;
        EXPECT_TRUE(answerer.stored.empty()) << row.name;
    }
    // The longest usable token has 256 characters, one fewer than in the refused row above.
    EXPECT_TRUE(isUsableLinkToken(QString(256, u'a')));
}

// An empty name is replaced by the fallback both when the user is asked and in what is stored. An
// offer without a token can still be accepted, unlike one with an empty token, and leaves the peer
// token unset.
TEST_F(LinkEngineTest, AnEmptyNameShowsTheKnownNameAndAMissingTokenStaysMissing)
{
    desk.hear(uR"({"t":"linkOffer","id":"phone","name":""})"_s);
    ASSERT_EQ(desk.offers.size(), 1u);
    EXPECT_EQ(desk.offers[0].displayName, u"Known phone"_s);
    desk.engine->accept();
    ASSERT_EQ(desk.stored.size(), 1u);
    EXPECT_EQ(desk.stored[0].peerName, u"Known phone"_s);
    EXPECT_EQ(desk.stored[0].peerToken, std::nullopt);
}

// The steps share both sides, so results pile up and the later checks look at the last one only.
TEST_F(LinkEngineTest, WhatCannotBeStoredOrIssuedIsReported)
{
    // The answerer cannot store the link: it declines.
    phone.storeFails = true;
    desk.engine->offer();
    deliver();
    phone.engine->accept();
    deliver();
    // The answerer stores before it answers. Its failed store therefore becomes a decline, and the
    // desk does not end up with a link the phone lacks.
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::declined});
    EXPECT_TRUE(desk.stored.empty());

    // The requester cannot: the peer has stored its side.
    phone.storeFails = false;
    desk.storeFails = true;
    desk.engine->offer();
    deliver();
    phone.engine->accept();
    deliver();
    // Here the phone had already stored and accepted, so the two sides differ: one stored link on
    // the phone and none on the desk, whose user hears of a local failure.
    EXPECT_EQ(desk.results.back(), LinkResult::failedLocally);
    EXPECT_EQ(phone.stored.size(), 1u);

    // No token can be made: nothing is offered, an offer is declined.
    desk.tokensFail = true;
    const std::size_t sentBefore = desk.sent.size();
    desk.engine->offer();
    EXPECT_EQ(desk.results.back(), LinkResult::failedLocally);
    EXPECT_EQ(desk.sent.size(), sentBefore);
    phone.engine->offer();
    deliver();
    desk.engine->accept();
    deliver();
    EXPECT_EQ(phone.results.back(), LinkResult::declined);
}

TEST_F(LinkEngineTest, TheOwnerMayDropTheEngineWhenTheLinkIsStored)
{
    // The requester stores on the answer, the answerer on its accept; each
    // still reports or answers after its engine is gone.
    desk.dropOnLinked = true;
    phone.dropOnLinked = true;
    desk.engine->offer();
    deliver();
    phone.engine->accept();
    // The engine went away inside accept(), yet its answer must already be in the outbox or still
    // be sent, since the next delivery is what links the desk.
    EXPECT_FALSE(phone.engine);
    deliver();
    EXPECT_FALSE(desk.engine);
    ASSERT_EQ(phone.stored.size(), 1u);
    ASSERT_EQ(desk.stored.size(), 1u);
    // The result arrives although the desk's engine was destroyed during the store that came
    // before it.
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::linked});
    EXPECT_EQ(desk.stored[0].peerToken, phone.stored[0].ownToken);
}

// The phone is stopped with an offer pending and the desk while it awaits an answer, so both open
// states are shown to end silently.
TEST_F(LinkEngineTest, AStoppedEngineDoesNothing)
{
    desk.engine->offer();
    deliver();
    phone.engine->stop();
    phone.engine->accept();
    phone.engine->offer();
    phone.hear(uR"({"t":"linkOffer","id":"desk","name":"Studio","tok":"t"})"_s);
    EXPECT_TRUE(phone.sent.empty());
    // The one offer is from before the stop; the one heard afterwards is not reported.
    EXPECT_EQ(phone.offers.size(), 1u);
    EXPECT_TRUE(phone.stored.empty());

    desk.engine->stop();
    desk.hear(uR"({"t":"linkResponse","ok":true,"tok":"t"})"_s);
    EXPECT_TRUE(desk.results.empty());
    EXPECT_TRUE(desk.stored.empty());
}

// Messages of other kinds neither answer the open offer nor end the wait for it.
TEST_F(LinkEngineTest, OtherMessagesAreIgnored)
{
    desk.engine->offer();
    desk.hear(uR"({"t":"linkRevoke","note":"{}"})"_s);
    desk.hear(uR"({"t":"bye","reason":"member left"})"_s);
    EXPECT_TRUE(desk.results.empty());
    EXPECT_TRUE(desk.engine->awaitingAnswer());
}

} // namespace
