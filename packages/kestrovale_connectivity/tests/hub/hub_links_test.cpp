// Links with members over the in-memory LAN leg, in virtual time: the
// limit of five, what an answer (in time, late, or never) leaves in the
// known devices, and the one answer shared by requests made together.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/detach.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The result of a task started now and left to run.
template <typename T>
std::shared_ptr<std::optional<T>> started(QCoro::Task<T> task)
{
    // The result slot is shared by the caller and the detached coroutine, so it stays valid
    // whichever of them ends first. It is empty until the task returns, which is how the tests
    // tell a waiting request from an answered one.
    auto into = std::make_shared<std::optional<T>>();
    // The lambda takes the task and the slot as parameters, not captures: parameters move into the
    // coroutine frame, while captures would stay in a temporary lambda that is gone after this
    // statement.
    detach(
        [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<void> {
            T value = co_await inner;
            out->emplace(std::move(value));
        }(std::move(task), into),
        u"test task"_s);
    return into;
}

// Each test starts with a hub that is hosting and with "tab" paired but not joined. "tab" is the
// device id in the known devices; "t" is the same tablet's peer id on the LAN leg.
class HubLinksTest : public TestFixture
{
protected:
    /// Every offer the screens were shown, and every id withdrawn; they
    /// outlive the hub, which withdraws offers as it stops.
    QList<IncomingLinkOffer> asked;
    QStringList withdrawn;
    // Declared after both lists because members are destroyed in reverse order: the hub goes
    // first, while the slots from listen() can still append.
    HubFixture f{HubLan::inMemory};
    QString tabToken;

    void SetUp() override
    {
        f.build();
        f.host();
        tabToken = paired(u"tab"_s);
    }
    /// A phone paired as a screen; the token this computer issued to it.
    QString paired(const QString &deviceId)
    {
        const std::optional<QString> token = f.knownDevices->remember(deviceId, u"Tablet "_s + deviceId);
        f.knownDevices->note(deviceId, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::phone);
        return token.value_or(QString());
    }
    // Pairs and then links other0, other1 and so on, each with a fresh token of its own, so "tab"
    // stays a screen whatever the count.
    void linkOthers(int count)
    {
        for (int index = 0; index < count; ++index) {
            const QString id = u"other%1"_s.arg(index);
            paired(id);
            ASSERT_TRUE(f.knownDevices->link({id, id, u"theirs"_s, f.knownDevices->newToken().value()}));
        }
    }
    // Joins with the token stored by SetUp(), not the PIN, and checks for the channel, without
    // which requestLink() ends in noAnswer.
    void joinTab()
    {
        ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, tabToken, SessionRole::controller,
                                 LanCredentialPlace::storedToken));
        ASSERT_TRUE(f.hub->channelOf(u"tab"_s));
    }
    QList<LinkOffer> offersSent() const { return f.lan()->sentOf<LinkOffer>(u"t"_s); }
    // Fills only the fields that fit the answer: answer(true) carries a token and no reason,
    // answer(false, "cap") a reason and no token.
    void answer(bool ok, const QString &reason = {}, const QString &token = u"tab-token"_s)
    {
        f.lan()->receive(u"t"_s,
                         LinkOfferResponse{.ok = ok,
                                           .reason = ok ? std::nullopt : std::optional<QString>(reason),
                                           .tok = ok ? std::optional<QString>(token) : std::nullopt});
    }
    // The condition holds at once, so this waits for no particular state. It serves checks that
    // something did not happen, such as a second offer being sent.
    void settle()
    {
        f.stepUntil([] { return true; });
    }
    // Needs a built hub, and must run before the offer under test arrives, since a signal emitted
    // earlier is not replayed. With the hub as context, the connections end with it.
    void listen()
    {
        QObject::connect(f.hub.get(), &ConnectivityHub::linkRequests, f.hub.get(),
                         [this](const IncomingLinkOffer &offer) { asked.append(offer); });
        QObject::connect(f.hub.get(), &ConnectivityHub::linkOffersWithdrawn, f.hub.get(),
                         [this](const QString &deviceId) { withdrawn.append(deviceId); });
    }
};

TEST_F(HubLinksTest, AtTheLimitNoOfferIsSentAndAnIncomingOneIsRefusedUnseen)
{
    // Five other links fill the limit, so "tab", paired but not linked, would be the sixth.
    linkOthers(5);
    joinTab();
    EXPECT_FALSE(f.hub->canLinkMoreDevices());
    EXPECT_EQ(f.run(f.hub->requestLink(u"tab"_s)), LinkResult::declinedCap);
    EXPECT_TRUE(offersSent().isEmpty());

    listen();
    // The refusal carries "cap", the same reason that requestLink() reports as declinedCap when a
    // member sends it.
    f.lan()->receive(u"t"_s, LinkOffer{.id = u"tab"_s, .name = u"Tablet"_s, .tok = u"tab-token"_s});
    const QList<LinkOfferResponse> answers = f.lan()->sentOf<LinkOfferResponse>(u"t"_s);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(answers[0].reason, u"cap"_s);
    EXPECT_EQ(asked.size(), 0);
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
}

TEST_F(HubLinksTest, WithoutAChannelTheRequestHasNoAnswer)
{
    // "tab" is paired but has not joined. The request ends without the clock being advanced to its
    // timeout and leaves nothing pending.
    EXPECT_EQ(f.run(f.hub->requestLink(u"tab"_s)), LinkResult::noAnswer);
    EXPECT_FALSE(f.hub->isLinkPending(u"tab"_s));
}

/// One request and the answer the tablet gives, in time or after the
/// request gave up.
struct AnswerCase {
    const char *name;
    // Without a value the tablet never answers.
    std::optional<bool> ok;
    QString reason;
    bool late;
    // What the request returns, apart from what the known devices end up holding: a late agreement
    // gives noAnswer here and still sets `linked`.
    LinkResult result;
    bool linked;
};

class HubLinkAnswerTest : public HubLinksTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(HubLinkAnswerTest, TheAnswerDecidesWhatTheKnownDevicesHold)
{
    const AnswerCase &row = GetParam();
    joinTab();
    // Started, not run to its end: the request cannot finish until answer() is called further
    // down.
    const auto result = started(f.hub->requestLink(u"tab"_s));
    ASSERT_TRUE(f.stepUntil([&] { return !offersSent().isEmpty(); }));
    EXPECT_TRUE(f.hub->isLinkPending(u"tab"_s));
    // The offer carries a new token, not the one the tablet joined with, so the last checks can
    // tell which of the two was kept.
    const QString offered = offersSent().last().tok.value_or(QString());
    EXPECT_NE(offered, tabToken);

    // Moves past the timeout before any answer, so the request has already ended as noAnswer when
    // a late one comes in.
    if (row.late) {
        f.clock->advance(ConnectivityHub::linkRequestTimeout);
        ASSERT_TRUE(f.stepUntil([&] { return result->has_value(); }));
        EXPECT_EQ(**result, LinkResult::noAnswer);
        EXPECT_FALSE(f.hub->isLinkPending(u"tab"_s));
    }
    if (row.ok)
        answer(*row.ok, row.reason);
    // In the late rows this holds already; settle() then leaves room for the late answer, which
    // may change the known devices but not the result.
    ASSERT_TRUE(f.stepUntil([&] { return result->has_value(); }));
    settle();
    EXPECT_EQ(**result, row.result);
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s) == DeviceTier::linked, row.linked);
    // Only an agreed link keeps the token offered with it; an offer nobody
    // took leaves the device with the token it had.
    EXPECT_EQ(f.knownDevices->tokenFor(u"tab"_s), row.linked ? offered : tabToken);
    EXPECT_EQ(f.knownDevices->memberTokenFor(u"tab"_s).has_value(), row.linked);
}

// The last argument names each case after its row, as in ".../lateAgreement", so row names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, HubLinkAnswerTest,
    ::testing::Values(AnswerCase{"agreed", true, {}, false, LinkResult::linked, true},
                      AnswerCase{"declined", false, u"declined"_s, false, LinkResult::declined, false},
                      AnswerCase{"cap", false, u"cap"_s, false, LinkResult::declinedCap, false},
                      AnswerCase{"lateAgreement", true, {}, true, LinkResult::noAnswer, true},
                      AnswerCase{"lateRefusal", false, u"declined"_s, true, LinkResult::noAnswer, false},
                      AnswerCase{"never", std::nullopt, {}, true, LinkResult::noAnswer, false}),
    [](const ::testing::TestParamInfo<AnswerCase> &row) { return std::string(row.param.name); });

TEST_F(HubLinksTest, TwoRequestsWithin120SecondsShareOneOfferAndOneAnswer)
{
    joinTab();
    const auto first = started(f.hub->requestLink(u"tab"_s));
    ASSERT_TRUE(f.stepUntil([&] { return !offersSent().isEmpty(); }));
    // One second short of the 120, so the first request is still waiting when the second one joins
    // it.
    f.clock->advance(119s);
    const auto second = started(f.hub->requestLink(u"tab"_s));
    settle();
    EXPECT_EQ(offersSent().size(), 1);
    EXPECT_FALSE(first->has_value());
    answer(true);
    ASSERT_TRUE(f.stepUntil([&] { return first->has_value() && second->has_value(); }));
    EXPECT_EQ(**first, LinkResult::linked);
    EXPECT_EQ(**second, LinkResult::linked);
}

TEST_F(HubLinksTest, AMemberThatLeavesLeavesTheRequestUnansweredAndItsOfferWithdrawn)
{
    joinTab();
    listen();
    // The tablet's own offer is left open while the hub sends one too, so that its leaving has to
    // end both.
    f.lan()->receive(u"t"_s, LinkOffer{.id = u"tab"_s, .name = u"Tablet"_s, .tok = u"tab-token"_s});
    ASSERT_EQ(asked.size(), 1);
    const IncomingLinkOffer offer = asked.at(0);
    EXPECT_EQ(offer, (IncomingLinkOffer{.deviceId = u"tab"_s, .displayName = u"Tablet"_s}));
    EXPECT_TRUE(f.hub->canAnswerLink(offer));

    const auto result = started(f.hub->requestLink(u"tab"_s));
    ASSERT_TRUE(f.stepUntil([&] { return !offersSent().isEmpty(); }));
    // The request ends by the leave alone; the clock is not advanced to the timeout.
    f.lan()->leave(u"t"_s);
    ASSERT_TRUE(f.stepUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, LinkResult::noAnswer);
    ASSERT_EQ(withdrawn.size(), 1);
    EXPECT_EQ(withdrawn.at(0), u"tab"_s);
    EXPECT_FALSE(f.hub->canAnswerLink(offer));
    EXPECT_EQ(f.knownDevices->tokenFor(u"tab"_s), tabToken);
}

TEST_F(HubLinksTest, AcceptingAnOfferLinksBothTokensAndDecliningKeepsTheScreen)
{
    joinTab();
    listen();
    f.lan()->receive(u"t"_s, LinkOffer{.id = u"tab"_s, .name = u"Tablet"_s, .tok = u"tab-token"_s});
    ASSERT_EQ(asked.size(), 1);
    const IncomingLinkOffer offer = asked.at(0);
    f.hub->respondToLink(offer, false);
    EXPECT_FALSE(f.hub->canAnswerLink(offer));
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);

    f.lan()->receive(u"t"_s, LinkOffer{.id = u"tab"_s, .name = u"Tablet"_s, .tok = u"tab-token"_s});
    ASSERT_EQ(asked.size(), 2);
    // The value taken from the first offer answers the second as well, since both name the same
    // device id and display name.
    f.hub->respondToLink(offer, true);
    const QList<LinkOfferResponse> answers = f.lan()->sentOf<LinkOfferResponse>(u"t"_s);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].reason, u"declined"_s);
    ASSERT_TRUE(answers[1].ok);
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s), DeviceTier::linked);
    // Each side's token is kept apart: tokenFor() holds the one sent in this hub's answer,
    // memberTokenFor() the one that came in the tablet's offer.
    EXPECT_EQ(f.knownDevices->tokenFor(u"tab"_s), answers[1].tok);
    EXPECT_EQ(f.knownDevices->memberTokenFor(u"tab"_s), u"tab-token"_s);
}

} // namespace
