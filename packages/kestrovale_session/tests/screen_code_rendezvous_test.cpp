// Screen-code rendezvous: the code's material, the registry's answers, the
// room's frames, and whole rendezvous against the fake relay and a fake
// screen on 127.0.0.1 in virtual time.
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/session/screen_code_rendezvous.h"

#include "code_flight_queue.h"

#include "kestrovale/session/code_rendezvous_exchange.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/screen_code_material.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/testing/fake_code_screen.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <tuple>
#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::FakeCodeScreen;
using testing::FakeRelay;
using testing::resultOf;
using testing::waitUntil;
using Outcome = CodeRendezvousOutcome;

// Normalizes first, as the derivation works on the plain characters. The typed text must keep at
// least two of them, because shorter codes have no material and value() would have nothing to
// return.
ScreenCodeMaterial materialOf(const QString &typed)
{
    return deriveScreenCodeMaterial(ScreenClaimCode::normalize(typed)).value();
}

TEST(ScreenCodeMaterial, CaseSpacesAndDashesDoNotChangeAnyPartAndEachPartHasItsForm)
{
    const ScreenCodeMaterial material = materialOf(u"K7Q-2P9"_qs);
    // All three spellings normalize to K7Q2P9, including the one with outer spaces and a doubled
    // dash.
    EXPECT_EQ(materialOf(u"k7q 2p9"_qs), material);
    EXPECT_EQ(materialOf(u" K7Q--2p9 "_qs), material);
    EXPECT_EQ(material.lookupHandle.size(), 64);
    EXPECT_EQ(material.lookupHandle, material.lookupHandle.toLower());
    EXPECT_EQ(material.roomId.size(), 32);
    EXPECT_EQ(material.memberToken.size(), 43);
    EXPECT_EQ(material.passwordScalar.size(), 40);
    // The room id is used as a path segment and the token as a header value, so neither may hold a
    // character that would need escaping there.
    for (const QString &text : {material.roomId, material.memberToken})
        for (const QChar c : text)
            EXPECT_TRUE(c.isLetterOrNumber() || c == u'-' || c == u'_') << text.toStdString();
    // The room id is as long as 32 of the token's 43 characters. If it were the start of the
    // token, anyone who sees the room's path would already know most of the token.
    EXPECT_NE(material.roomId, material.memberToken.left(32));
}

TEST(ScreenCodeMaterial, WhatTheRelaySeesComesFromTheFirstHalfAndThePasswordNeedsTheSecond)
{
    // The registry's handle, the room and its token are the same for every
    // second half, so searching them offline tells nothing of the password.
    const ScreenCodeMaterial shown = materialOf(u"K7Q2P9"_qs);
    // The code splits into K7Q and 2P9; here just the second half changes, to XYZ.
    const ScreenCodeMaterial otherSecondHalf = materialOf(u"K7QXYZ"_qs);
    EXPECT_EQ(otherSecondHalf.lookupHandle, shown.lookupHandle);
    EXPECT_EQ(otherSecondHalf.roomId, shown.roomId);
    EXPECT_EQ(otherSecondHalf.memberToken, shown.memberToken);
    EXPECT_NE(otherSecondHalf.passwordScalar, shown.passwordScalar);

    // Now the first half changes, from K7Q to X7Q, while 2P9 stays.
    const ScreenCodeMaterial otherFirstHalf = materialOf(u"X7Q2P9"_qs);
    EXPECT_NE(otherFirstHalf.lookupHandle, shown.lookupHandle);
    EXPECT_NE(otherFirstHalf.roomId, shown.roomId);
    EXPECT_NE(otherFirstHalf.memberToken, shown.memberToken);
    // The password belongs to its room too.
    EXPECT_NE(otherFirstHalf.passwordScalar, shown.passwordScalar);

    // An odd length gives the first half the middle character.
    EXPECT_EQ(materialOf(u"ABCDE"_qs).lookupHandle, materialOf(u"ABCXY"_qs).lookupHandle);
    // ABCDE splits into ABC and DE, so changing the third character changes the handle, while
    // changing the last two, as above, does not.
    EXPECT_NE(materialOf(u"ABCDE"_qs).lookupHandle, materialOf(u"ABXDE"_qs).lookupHandle);
}

TEST(ScreenCodeMaterial, ACodeWithoutTwoHalvesHasNone)
{
    EXPECT_FALSE(deriveScreenCodeMaterial(u""_qs));
    // The single character goes to the first half as the middle one and leaves the second empty.
    // Two characters, A and B, are the shortest code that fills both.
    EXPECT_FALSE(deriveScreenCodeMaterial(u"A"_qs));
    EXPECT_TRUE(deriveScreenCodeMaterial(u"AB"_qs));
}

// The status is judged before the body. With 200 the body has to be a JSON object with a non-empty
// text under deviceId. With 410 the error "withdrawn" gives screenTaken, and any other or
// unreadable body gives codeExpired. 404, 426 and 429 have one outcome each whatever the body
// says, and the remaining statuses are unreachable even if the body names a device, as the rows
// for 201 and 302 show.
TEST(CodeRegistryVerdict, EveryStatusAndBodyEndsInItsOutcome)
{
    // clang-format off
    const std::vector<std::tuple<const char *, int, QByteArray, Outcome, std::optional<QString>>> rows = {
        {"found", 200, R"({"deviceId":"tv-1"})", Outcome::resolved, u"tv-1"_qs},
        {"found, other keys", 200, R"({"x":1,"deviceId":"tv-1"})", Outcome::resolved, u"tv-1"_qs},
        {"an empty device id", 200, R"({"deviceId":""})", Outcome::unreachable, std::nullopt},
        {"a number for a device id", 200, R"({"deviceId":7})", Outcome::unreachable, std::nullopt},
        {"no device id", 200, R"({})", Outcome::unreachable, std::nullopt},
        {"200 without JSON", 200, "tv-1", Outcome::unreachable, std::nullopt},
        {"200 with an array", 200, R"(["tv-1"])", Outcome::unreachable, std::nullopt},
        {"200 not UTF-8", 200, "{\"deviceId\":\"tv\xff\"}", Outcome::unreachable, std::nullopt},
        {"404", 404, R"({"error":"unknown"})", Outcome::noSuchCode, std::nullopt},
        {"404 without JSON", 404, "<html>not found</html>", Outcome::noSuchCode, std::nullopt},
        {"410 withdrawn", 410, R"({"error":"withdrawn"})", Outcome::screenTaken, std::nullopt},
        {"410 expired", 410, R"({"error":"expired"})", Outcome::codeExpired, std::nullopt},
        {"410 without error", 410, R"({})", Outcome::codeExpired, std::nullopt},
        {"410 with a number", 410, R"({"error":3})", Outcome::codeExpired, std::nullopt},
        {"410 without JSON", 410, "withdrawn", Outcome::codeExpired, std::nullopt},
        {"426", 426, "", Outcome::appOutdated, std::nullopt},
        {"429", 429, R"({"error":"slow down"})", Outcome::tooManyAttempts, std::nullopt},
        {"a redirect", 302, R"({"deviceId":"tv-1"})", Outcome::unreachable, std::nullopt},
        {"a server error", 500, "", Outcome::unreachable, std::nullopt},
        {"201", 201, R"({"deviceId":"tv-1"})", Outcome::unreachable, std::nullopt},
    };
    // clang-format on
    for (const auto &[name, status, body, outcome, deviceId] : rows) {
        const CodeRegistryVerdict verdict = codeRegistryVerdict(status, body);
        EXPECT_EQ(verdict.outcome, outcome) << name;
        EXPECT_EQ(verdict.deviceId, deviceId) << name;
    }
}

// The handle goes below the base path with or without a trailing slash. The room takes the place
// of the last segment, so /codes gives /rooms/r1, while /codes/ ends in an empty segment and gives
// /codes/rooms/r1. Other query items stay, an existing pv is overwritten (pv=1 becomes pv=4), and
// the scheme changes from https to wss and from http to ws.
TEST(CodeRendezvousAddresses, TheHandleAndTheRoomAreOneSegmentBesideTheBaseWithPvFour)
{
    // clang-format off
    const std::vector<std::tuple<QString, QString, QString>> rows = {
        {u"https://relay.example/codes"_qs, u"https://relay.example/codes/h1?pv=4"_qs,
         u"wss://relay.example/rooms/r1?pv=4"_qs},
        {u"https://relay.example/codes/"_qs, u"https://relay.example/codes/h1?pv=4"_qs,
         u"wss://relay.example/codes/rooms/r1?pv=4"_qs},
        {u"https://relay.example/v2/codes?region=eu&pv=1"_qs, u"https://relay.example/v2/codes/h1?region=eu&pv=4"_qs,
         u"wss://relay.example/v2/rooms/r1?region=eu&pv=4"_qs},
        {u"http://127.0.0.1:9000/codes"_qs, u"http://127.0.0.1:9000/codes/h1?pv=4"_qs,
         u"ws://127.0.0.1:9000/rooms/r1?pv=4"_qs},
    };
    // clang-format on
    for (const auto &[base, registry, room] : rows) {
        EXPECT_EQ(codeRegistryUri(QUrl(base), u"h1"_qs).toString(), registry) << base.toStdString();
        EXPECT_EQ(codeRoomUri(QUrl(base), u"r1"_qs).toString(), room) << base.toStdString();
    }
}

// A frame has two layers: the relay's JSON object, and a body that is itself JSON written as a
// string. The body's v has to be the number 1; the text "1" does not count. A sender that is not
// text is left out without losing the message, since a frame may come without a sender anyway.
TEST(CodeRoomMessage, OnlyAMsgFrameWhoseBodyIsAVersionOneObjectReachesTheExchange)
{
    // clang-format off
    const std::vector<std::tuple<const char *, QString, bool, std::optional<QString>>> rows = {
        {"from the screen", uR"({"t":"msg","body":"{\"v\":1,\"t\":\"share\"}"})"_qs, true, std::nullopt},
        {"with a sender", uR"({"t":"msg","from":"h","body":"{\"v\":1,\"t\":\"share\"}"})"_qs, true, u"h"_qs},
        {"a sender that is no text", uR"({"t":"msg","from":3,"body":"{\"v\":1,\"t\":\"share\"}"})"_qs, true,
         std::nullopt},
        {"version 2", uR"({"t":"msg","body":"{\"v\":2,\"t\":\"share\"}"})"_qs, false, std::nullopt},
        {"version as text", uR"({"t":"msg","body":"{\"v\":\"1\",\"t\":\"share\"}"})"_qs, false, std::nullopt},
        {"no version", uR"({"t":"msg","body":"{\"t\":\"share\"}"})"_qs, false, std::nullopt},
        {"a body that is an object already", uR"({"t":"msg","body":{"v":1,"t":"share"}})"_qs, false, std::nullopt},
        {"a body that is no JSON", uR"({"t":"msg","body":"share"})"_qs, false, std::nullopt},
        {"a peer frame", uR"({"t":"peer","connected":true})"_qs, false, std::nullopt},
        {"an error frame", uR"({"t":"err","code":"bad-frame"})"_qs, false, std::nullopt},
        {"no JSON", u"msg"_qs, false, std::nullopt},
    };
    // clang-format on
    for (const auto &[name, frame, reaches, from] : rows) {
        const std::optional<CodeRoomMessage> message = codeRoomMessageOf(frame);
        EXPECT_EQ(message.has_value(), reaches) << name;
        // The message is looked into only if there is one, because the rejected rows have none to
        // read.
        if (message) {
            EXPECT_EQ(message->type(), u"share"_qs) << name;
            EXPECT_EQ(message->from, from) << name;
        }
    }
}

class ScreenCodeRendezvousTest : public testing::TestFixture
{
protected:
    // Only the rendezvous runs on this clock; the relay's sockets are real. Tests therefore wait
    // in real time for traffic and advance the clock for limits.
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    FakeRelay relay;
    ScreenCodeRendezvous rendezvous{{.timers = clock}};
    const QString code = u"K7Q-2P9"_qs;
    const QString callerId = u"desk-1"_qs;
    // The d field has to equal the script's deviceId, or the offer is turned down. CLAIM9 is
    // distinctive enough to be searched for in the recorded frames.
    const QString offerText
        = u"kestrovale://screen?d=tv-lounge&h=192.168.1.40&p=4711&c=CLAIM9&v=4&n=Lounge"_qs;

    // A screen that does everything right; the tests change one field of it to get the failure
    // they need.
    FakeCodeScreen::Script script() const
    {
        return {.code = code, .deviceId = u"tv-lounge"_qs, .offer = offerText};
    }
    /// A screen holding its room.
    std::unique_ptr<FakeCodeScreen> screen(FakeCodeScreen::Script with)
    {
        // The screen before this one holds the same room until the relay
        // hears its socket close; a hello sent before then goes to it.
        const QString roomId = materialOf(with.code).roomId;
        EXPECT_TRUE(waitUntil([&] { return !relay.hostPresent(roomId); }));
        auto made = std::make_unique<FakeCodeScreen>(relay, std::move(with));
        made->start();
        // The code may be looked up only after the relay knows the screen as host, because a
        // member who enters a room without one is refused and the result would be wrongCode.
        EXPECT_TRUE(waitUntil([&] { return relay.hostPresent(made->material().roomId); }));
        return made;
    }
    // Runs the event loop until the result is there. The clock does not move meanwhile, so a test
    // whose outcome depends on a limit has to use start() instead.
    CodeRendezvousResult resolve(const QString &typed)
    {
        return resultOf(rendezvous.resolve(relay.config(), typed, callerId));
    }
    /// A rendezvous left running, for tests that move virtual time.
    struct Running {
        // Empty until the rendezvous has ended.
        std::optional<CodeRendezvousResult> out;
        QCoro::Task<> task;
    };
    std::unique_ptr<Running> start(const QString &typed)
    {
        // Lives on the heap because the coroutine below keeps a reference to its out member;
        // returning the pointer does not change that address. The caller has to hold on to it
        // until the result has been written.
        auto running = std::make_unique<Running>();
        // Captures nothing: the inner task and the target are parameters, so they stay valid in
        // the coroutine's frame after start() has returned.
        auto keep = [](QCoro::Task<CodeRendezvousResult> inner,
                       std::optional<CodeRendezvousResult> &into) -> QCoro::Task<> {
            into.emplace(co_await inner);
        };
        running->task = keep(rendezvous.resolve(relay.config(), typed, callerId), running->out);
        return running;
    }
    // Counts the requests that went on to a room, by screens and callers alike, and leaves out the
    // registry lookups under /codes/.
    std::size_t roomRequests() const
    {
        return static_cast<std::size_t>(std::count_if(relay.requests().begin(), relay.requests().end(),
                                                      [](const auto &seen) {
                                                          return seen.path.startsWith(u"/rooms/");
                                                      }));
    }
};

TEST_F(ScreenCodeRendezvousTest, WithoutARelayOrWithTooShortACodeNobodyIsAsked)
{
    EXPECT_EQ(resultOf(rendezvous.resolve(RelayConfig(), code, callerId)).outcome, Outcome::unreachable);
    // A plain relay anywhere but loopback is no relay.
    EXPECT_EQ(resultOf(rendezvous.resolve(RelayConfig::parse(u"ws://relay.example/rooms"_qs), code, callerId))
                  .outcome,
              Outcome::unreachable);
    // Just K is left after normalizing, which makes no two halves. The relay is a working one
    // here, and still nothing is sent to it.
    EXPECT_EQ(resolve(u"-k-"_qs).outcome, Outcome::noSuchCode);
    EXPECT_TRUE(relay.requests().empty());
}

TEST_F(ScreenCodeRendezvousTest, EveryRegistryStatusEndsWithoutARoomButA200ThatNamesADevice)
{
    const QString handle = materialOf(code).lookupHandle;
    // clang-format off
    const std::vector<std::tuple<int, QByteArray, Outcome>> rows = {
        {404, "not json", Outcome::noSuchCode},
        {410, R"({"error":"withdrawn"})", Outcome::screenTaken},
        {410, R"({"error":"expired"})", Outcome::codeExpired},
        {410, "", Outcome::codeExpired},
        {426, "", Outcome::appOutdated},
        {429, "", Outcome::tooManyAttempts},
        {500, "", Outcome::unreachable},
        {302, "", Outcome::unreachable},
        {200, R"({"deviceId":""})", Outcome::unreachable},
        {200, QByteArray(ScreenCodeRendezvous::maxRegistryBodyBytes + 1, ' '), Outcome::unreachable},
    };
    // clang-format on
    for (const auto &[status, body, outcome] : rows) {
        // Sets a new answer for the same handle in each round, so the lookups differ in nothing
        // but the reply.
        relay.answerCode(handle, status, body);
        const CodeRendezvousResult result = resolve(code);
        EXPECT_EQ(result.outcome, outcome) << status << " " << body.left(40).toStdString();
        EXPECT_FALSE(result.offer.has_value());
    }
    // None of the rows starts a screen, so even one request here would mean that a caller went to
    // a room after a failed lookup.
    EXPECT_EQ(roomRequests(), 0u);

    // An unknown handle: the relay's own 404.
    EXPECT_EQ(resolve(u"ZZZZZZ"_qs).outcome, Outcome::noSuchCode);
    // The first request is the lookup of the first row. It is a bare GET: besides the handle in
    // the path and pv in the query it has no body and none of the x-kestrovale headers that a room
    // request carries, so the registry does not learn who is asking.
    const FakeRelay::SeenRequest &lookup = relay.requests().front();
    EXPECT_EQ(lookup.method, u"GET"_qs);
    EXPECT_EQ(lookup.path, u"/codes/"_qs + handle);
    EXPECT_EQ(lookup.query, u"pv=4"_qs);
    EXPECT_FALSE(lookup.headers.contains("content-length"));
    for (const QByteArray &name : lookup.headers.keys())
        EXPECT_FALSE(name.startsWith("x-kestrovale")) << name.toStdString();
}

TEST_F(ScreenCodeRendezvousTest, ARegistryRedirectIsNotFollowed)
{
    // Only the configured relay names the screen: an answer elsewhere would
    // let anyone who can redirect the request pick the room and the screen.
    const QString handle = materialOf(code).lookupHandle;
    // A second relay that does know the handle. If the redirect were followed, the lookup would
    // find a device there and the request would show up in its list.
    FakeRelay elsewhere;
    elsewhere.registerCode(handle, u"tv-elsewhere"_qs);
    for (const int status : {301, 302, 307, 308}) {
        // The last argument is the redirect's target: the complete lookup address on the other
        // relay, so that following it would work.
        relay.answerCode(handle, status, {},
                         (elsewhere.codesBase().toString() + u"/"_qs + handle + u"?pv=4"_qs).toUtf8());
        EXPECT_EQ(resolve(code).outcome, Outcome::unreachable) << status;
    }
    // Checked once after all four statuses, since the outcome alone does not tell whether the
    // target was asked.
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(ScreenCodeRendezvousTest, ARegistryThatIsDownOrSilentIsUnreachable)
{
    const QString handle = materialOf(code).lookupHandle;
    // The relay takes the request and holds back its answer, so the lookup can end only by its
    // limit.
    relay.setCodeAnswersHeld(true);
    auto running = start(code);
    ASSERT_TRUE(waitUntil([&] { return relay.requests().size() == 1; }));
    // The timer has to be pending before the clock is moved: one that is started later would count
    // from the new time and never fire in this test.
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(ScreenCodeRendezvous::registryLimit); }));
    clock->advance(ScreenCodeRendezvous::registryLimit);
    ASSERT_TRUE(waitUntil([&] { return running->out.has_value(); }));
    EXPECT_EQ(running->out->outcome, Outcome::unreachable);
    // Still one request, so a lookup that ran out of time is not repeated.
    ASSERT_EQ(relay.requests().size(), 1u);
    EXPECT_EQ(relay.requests()[0].path, u"/codes/"_qs + handle);

    // Nothing listens on the port of a relay that is gone.
    const testing::ClosedLocalPort gone;
    const RelayConfig goneRelay = RelayConfig::parse(u"ws://127.0.0.1:"_qs + QString::number(gone.port())
                                                     + u"/rooms"_qs);
    // The connection fails by itself here, so no limit has to run out and the clock stays where it
    // is.
    EXPECT_EQ(resultOf(rendezvous.resolve(goneRelay, code, callerId)).outcome, Outcome::unreachable);
}

TEST_F(ScreenCodeRendezvousTest, TheCodeAsTypedResolvesToTheScreensOfferAndTheCodeNeverTravels)
{
    // Has to stay in scope for the whole test, because the screen holds its room only while it
    // exists.
    const auto tv = screen(script());
    // Typed in lower case with a space, while the screen was set up with K7Q-2P9; both normalize
    // to the same code and so meet in the same room.
    const CodeRendezvousResult result = resolve(u"k7q 2p9"_qs);
    ASSERT_EQ(result.outcome, Outcome::resolved);
    EXPECT_EQ(result.offer, ScreenOffer::parse(offerText));
    EXPECT_EQ(tv->callerId(), callerId);
    EXPECT_TRUE(tv->confirmationMatched());
    // The caller needs two messages and no more: its hello, and the confirmation that it has the
    // same password.
    EXPECT_EQ(tv->receivedTypes(), (QStringList{u"hello"_qs, u"confirm"_qs}));

    const ScreenCodeMaterial material = tv->material();
    // The screen is in the same room as host, so the caller's request is found by its role header
    // and not by its path.
    const auto member = std::find_if(relay.requests().begin(), relay.requests().end(), [&](const auto &seen) {
        return seen.headers.value("x-kestrovale-role") == "member";
    });
    ASSERT_NE(member, relay.requests().end());
    EXPECT_EQ(member->path, u"/rooms/"_qs + material.roomId);
    EXPECT_EQ(member->query, u"pv=4"_qs);
    EXPECT_EQ(member->headers.value("x-kestrovale-auth-token"), material.memberToken.toUtf8());
    // The relay passes on all traffic of the room, so its recorded frames show what it could read.
    // The code is searched for in its normalized form, because that is the form the material is
    // derived from.
    for (const FakeRelay::SeenFrame &frame : relay.frames()) {
        EXPECT_FALSE(frame.text.contains(u"K7Q2P9"_qs)) << frame.text.toStdString();
        EXPECT_FALSE(frame.text.contains(u"CLAIM9"_qs)) << "the offer crossed in the clear";
    }
    // The room is left once the offer is in.
    EXPECT_TRUE(waitUntil([&] { return relay.members(material.roomId).isEmpty(); }));
}

TEST_F(ScreenCodeRendezvousTest, MessagesTheScreenSendsBeforeItsShareDoNotHideTheShare)
{
    FakeCodeScreen::Script noisy = script();
    // One message more than the flight queue holds. A queue that kept the first messages and
    // turned later ones away would lose the share, and the rendezvous could not resolve.
    noisy.noiseBeforeShare = CodeFlightQueue::maxHeld + 1;
    const auto tv = screen(noisy);
    EXPECT_EQ(resolve(code).outcome, Outcome::resolved);
}

TEST_F(ScreenCodeRendezvousTest, AWrongCodeEitherWayIsWrongCode)
{
    {
        // Typed with the right first half: the same room, another password.
        const auto tv = screen(script());
        // K7QXYZ has the same handle and room as K7Q-2P9, so the lookup works and the screen
        // answers; the mismatch comes out in the exchange. The whole result is compared, so it
        // must not carry an offer either.
        EXPECT_EQ(resolve(u"K7QXYZ"_qs), (CodeRendezvousResult{.outcome = Outcome::wrongCode}));
        EXPECT_FALSE(tv->confirmationMatched());
    }
    // The other direction: the caller typed the right code, and the screen cannot show that it
    // knows it. The caller's own confirmation therefore matched, as checked below, and the failure
    // is the caller's verdict on the screen. The clock is not moved, so a missing confirmation is
    // not reported by way of a limit.
    for (const FakeCodeScreen::Confirmation confirmation :
         {FakeCodeScreen::Confirmation::wrong, FakeCodeScreen::Confirmation::missing}) {
        FakeCodeScreen::Script false_screen = script();
        false_screen.confirmation = confirmation;
        const auto tv = screen(false_screen);
        EXPECT_EQ(resolve(code).outcome, Outcome::wrongCode) << int(confirmation);
        EXPECT_TRUE(tv->confirmationMatched());
    }
}

TEST_F(ScreenCodeRendezvousTest, TheRelaysRefusalIsWrongCodeAndAnyOtherCloseUnreachable)
{
    // The screen closes with these codes when it gets the caller's confirmation. 4003 is read as a
    // refusal of the code; 4002 and even the normal close 1000 end the rendezvous before an offer
    // came and give unreachable.
    for (const auto &[closeCode, outcome] :
         {std::pair(4003, Outcome::wrongCode), std::pair(4002, Outcome::unreachable),
          std::pair(1000, Outcome::unreachable)}) {
        FakeCodeScreen::Script closing = script();
        closing.closeOnConfirm = closeCode;
        const auto tv = screen(closing);
        EXPECT_EQ(resolve(code).outcome, outcome) << closeCode;
    }
    // No screen holds the room: the relay refuses the member at once.
    relay.registerCode(materialOf(u"QQQ111"_qs).lookupHandle, u"tv-gone"_qs);
    // The registry names a device here, so the lookup succeeds and the caller does go to the room.
    EXPECT_EQ(resolve(u"QQQ111"_qs).outcome, Outcome::wrongCode);
}

TEST_F(ScreenCodeRendezvousTest, AnOfferThatDoesNotOpenOrNamesAnotherScreenIsUnreachable)
{
    FakeCodeScreen::Script other = script();
    // The script's deviceId is still tv-lounge, so the registry names one screen and the sealed
    // offer another. The caller must not accept an offer for a device that it did not look up.
    other.offer = u"kestrovale://screen?d=tv-kitchen&h=192.168.1.41&p=4711&c=CLAIM9"_qs;
    FakeCodeScreen::Script garbled = script();
    garbled.garbleOffer = true;
    FakeCodeScreen::Script notAnOffer = script();
    // A proper link of another kind: it opens after unsealing but cannot be read as a screen
    // offer.
    notAnOffer.offer = u"kestrovale://join?h=192.168.1.41&p=4711"_qs;
    for (const FakeCodeScreen::Script &bad : {other, garbled, notAnOffer}) {
        const auto tv = screen(bad);
        const CodeRendezvousResult result = resolve(code);
        // Compares the whole result, so none of the rejected offers may be handed on beside the
        // outcome.
        EXPECT_EQ(result, (CodeRendezvousResult{.outcome = Outcome::unreachable})) << bad.offer.toStdString();
        // The codes did match, so it is the offer that fails, and the outcome is unreachable and
        // not wrongCode.
        EXPECT_TRUE(tv->confirmationMatched());
    }
}

TEST_F(ScreenCodeRendezvousTest, NoReplyToHelloWithinSixSecondsIsUnreachableAndTheRoomIsLeft)
{
    FakeCodeScreen::Script silent = script();
    // The screen holds its room and takes the hello but never replies, so the caller's wait has to
    // end by its limit.
    silent.answerHello = false;
    const auto tv = screen(silent);
    const QString roomId = tv->material().roomId;
    auto running = start(code);
    // The hello must have arrived and the wait for the reply must be armed before time is moved;
    // otherwise the advance would not count towards the limit.
    ASSERT_TRUE(waitUntil([&] { return tv->receivedTypes() == QStringList{u"hello"_qs}; }));
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(CodeFlightQueue::waitLimit); }));
    clock->advance(CodeFlightQueue::waitLimit - 1ms);
    // Gives an end that came too early real time to show up, so that the check below means
    // something one millisecond before the limit.
    testing::spin(20ms);
    EXPECT_FALSE(running->out.has_value());
    clock->advance(1ms);
    // Leaving the room may start a 3 s timer of its own, at a moment the test cannot know. The
    // condition therefore advances the clock whenever such a timer is pending, as virtual time
    // would otherwise stand still and the result might never come.
    ASSERT_TRUE(waitUntil([&] {
        if (clock->hasPendingTimerOf(3s))
            clock->advance(3s);
        return running->out.has_value();
    }));
    EXPECT_EQ(running->out->outcome, Outcome::unreachable);
    // The relay notices the closed socket on its own time, perhaps after the result is out, so its
    // member list is waited for and not read once.
    EXPECT_TRUE(waitUntil([&] { return relay.members(roomId).isEmpty(); }));
}

} // namespace
} // namespace kestrovale
