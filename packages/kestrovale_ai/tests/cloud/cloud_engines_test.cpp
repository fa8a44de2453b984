/*
 * Runs the cloud text and translation engines against a loopback HTTP server and checks both
 * directions: the bytes that arrive there, and the value or failure that comes back. A test queues
 * its scripted answers first, because the server gives them out in order, then runs an engine on
 * the event loop and reads the recorded requests. A virtual clock supplies the wall time from
 * which reset times are worked out. In the deadline test the same clock also drives the timers of
 * the HTTP access.
 */
#include "cloud_fixture.h"
#include "kestrovale/ai/cloud_engines.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Gives the engines a fixed owner and a virtual wall clock, so that request bodies and reset times
// can be compared exactly.
class CloudEngineTest : public CloudFixture
{
protected:
    // Only the HTTP access is left to the caller, so a test can pass its own timers or a longer
    // idle limit and keep the rest equal.
    CloudEngineSettings settingsWith(std::shared_ptr<AiHttp> http)
    {
        return CloudEngineSettings{.baseUrl = base(),
                                   .owner = [] { return u"owner-7"_s; },
                                   .http = http,
                                   .wallClock = clock};
    }

    // Builds a new engine for each call, so nothing carries over between calls; the tests for
    // cancelling keep one engine instead. The engine outlives its task because finish() returns
    // only after waiting for it.
    AiResult<QString> runText(TextTask task)
    {
        CloudTextEngine engine(settingsWith(httpWith()));
        return finish(engine.run(std::move(task), {}));
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

// The two leading spaces and the line end are there to be found again around the answer: "second"
// has to come back as "  second\n".
const RewriteText rewrite{.language = u"en"_s, .text = u"  old words\n"_s, .instruction = u"shorter"_s};

// The bodies are compared as raw bytes, so the order of the keys counts too. An empty draft is
// still sent as "text":"", an unset sample or history is left out, and a fix without a language
// sends null.
TEST_F(CloudEngineTest, EachTaskSendsExactlyItsBytes)
{
    struct Case {
        TextTask task;
        QByteArray body;
    };
    const QList<Case> cases{
        {WriteText{.language = u"de"_s, .instruction = u"a toast"_s, .text = u""_s},
         R"({"owner":"owner-7","task":"write","language":"de","text":"","instruction":"a toast"})"},
        {WriteText{.language = u"de"_s,
                   .instruction = u"longer"_s,
                   .text = u"Prost!"_s,
                   .history = {u"a toast"_s, u"warmer"_s},
                   .sample = u"Ich sage"_s},
         R"({"owner":"owner-7","task":"write","language":"de","text":"Prost!","instruction":"longer",)"
         R"("sample":"Ich sage","history":["a toast","warmer"]})"},
        {RewriteText{.language = u"en"_s,
                     .text = u"it are"_s,
                     .instruction = u"fix ✓"_s,
                     .before = u"A."_s,
                     .after = u"B."_s},
         R"({"owner":"owner-7","task":"rewrite","language":"en","text":"it are","instruction":"fix ✓",)"
         R"("before":"A.","after":"B."})"},
        {FixText{.text = u"teh"_s}, R"({"owner":"owner-7","task":"fix","language":null,"text":"teh"})"},
    };
    for (const Case &item : cases) {
        server.script(answering(200, R"({"text":"done"})"));
        ASSERT_TRUE(runText(item.task));
    }
    // The loop below uses one index for both lists, so the counts have to agree before it starts.
    ASSERT_EQ(server.requests().size(), cases.size());
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const auto &request = server.requests()[index];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/text");
        // The fixture has already removed the transport headers, so a further header added by the
        // engine would show up here.
        EXPECT_EQ(ownHeaders(request), (QHash<QByteArray, QByteArray>{{"content-type", "application/json"}}));
        EXPECT_EQ(request.body, cases[index].body);
    }
}

// Each refused part is one over its limit, and the failure names both the part and the limit. No
// answer is scripted, since no request should arrive.
TEST_F(CloudEngineTest, LimitsAreRefusedBeforeAnyConnection)
{
    struct Case {
        std::string name;
        TextTask task;
        AiTooLong tooLong;
    };
    const QString over20000(20001, u'x');
    // The first case breaks two limits, 20001 characters of text and 1501 before it, and pins down
    // that the text is reported first. History has two limits under one part, told apart by the
    // number: 10 for the entries, 2000 for the characters of one entry.
    const QList<Case> cases{
        {"fix text first",
         FixText{.text = over20000, .before = QString(1501, u'b')},
         {TooLongPart::text, 20000}},
        {"eleven history entries",
         WriteText{.instruction = u"go"_s, .history = QStringList(11, u"h"_s)},
         {TooLongPart::history, 10}},
        {"long history entry",
         WriteText{.instruction = u"go"_s, .history = {QString(2001, u'h')}},
         {TooLongPart::history, 2000}},
        {"draft", WriteText{.instruction = u"go"_s, .text = over20000}, {TooLongPart::draft, 20000}},
        {"sample",
         WriteText{.instruction = u"go"_s, .sample = QString(6001, u's')},
         {TooLongPart::sample, 6000}},
        {"rewrite after",
         RewriteText{.text = u"t"_s, .instruction = u"i"_s, .after = QString(1501, u'a')},
         {TooLongPart::after, 1500}},
        {"rewrite instruction",
         RewriteText{.text = u"t"_s, .instruction = QString(2001, u'i')},
         {TooLongPart::instruction, 2000}},
    };
    for (const Case &item : cases) {
        const auto result = runText(item.task);
        ASSERT_FALSE(result) << item.name;
        // The pointer is null when the failure is of another sort, so it is tested before the next
        // line reads through it.
        ASSERT_NE(result.error().tooLong(), nullptr) << item.name;
        EXPECT_EQ(*result.error().tooLong(), item.tooLong) << item.name;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// The answer's own outer white space is dropped and that of the passage is put around it.
TEST_F(CloudEngineTest, AnswersKeepThePassagesOuterWhiteSpace)
{
    server.script(answering(200, R"({"text":"  new words \n"})"));
    EXPECT_EQ(*runText(rewrite), u"  new words\n"_s);
    server.script(answering(200, R"({"text":" new "})"));
    // A passage of nothing but white space lends none of it to the answer, which is only trimmed.
    EXPECT_EQ(*runText(FixText{.text = u" \t\n"_s}), u"new"_s);
    server.script(answering(200, R"({"text":"\n A toast. \n"})"));
    // Writing without a draft has no passage to copy from, so the result is the trimmed answer.
    EXPECT_EQ(*runText(WriteText{.instruction = u"a toast"_s}), u"A toast."_s);
}

struct StatusCase {
    std::string name;
    int status;
    QByteArray body;
    AiFailureKind kind;
    // Empty means that the failure must carry no reset time, and the test checks that as well.
    std::optional<qint64> resetsAtMs;
};

// Joins the engine setup to a parameter, so each row runs as a test of its own with a new server
// and clock.
class CloudStatusTest : public CloudEngineTest, public ::testing::WithParamInterface<StatusCase>
{};

TEST_P(CloudStatusTest, StatusesBecomeFailures)
{
    const StatusCase &item = GetParam();
    server.script(answering(item.status, item.body));
    const auto result = runText(rewrite);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), item.kind) << toString(result.error()).toStdString();
    if (item.resetsAtMs) {
        ASSERT_TRUE(result.error().resetsAt());
        EXPECT_EQ(result.error().resetsAt()->millisecondsSinceEpoch(), *item.resetsAtMs);
        // Equal milliseconds do not prove the time zone, since one moment can be written in many,
        // so UTC is checked separately.
        EXPECT_TRUE(result.error().resetsAt()->isUtc());
    } else {
        EXPECT_FALSE(result.error().resetsAt());
    }
}

// The virtual wall clock starts at 1'750'000'000'000 ms.
constexpr qint64 nowMs = VirtualClock::wallStartMicroseconds / 1000;
// The product is 3'456'000'000, too large for a 32-bit int, so the first factor is already a
// qint64.
constexpr qint64 fortyDaysMs = qint64(40) * 24 * 3600 * 1000;

// A 429 is a limit only when the body says "limit"; otherwise it is busy, like a 503. The reset
// time 1750003600000.9 loses its fraction and lies one hour after the clock's start, "soon" gives
// no time, and 9e300 is held to forty days from now. A 200 still fails when its body is not JSON
// or its text is blank or not a string. A 500 fails even with a text in it.
INSTANTIATE_TEST_SUITE_P(
    Cloud, CloudStatusTest,
    ::testing::Values(
        StatusCase{"limit with time", 429, R"({"error":"limit","resets_at":1750003600000.9})",
                   AiFailureKind::limit, nowMs + 3600000},
        StatusCase{"limit without time",
                   429,
                   R"({"error":"limit","resets_at":"soon"})",
                   AiFailureKind::limit,
                   {}},
        StatusCase{"limit far away", 429, R"({"error":"limit","resets_at":9e300})", AiFailureKind::limit,
                   nowMs + fortyDaysMs},
        StatusCase{"rate limit without code", 429, R"({"error":"slow"})", AiFailureKind::busy, {}},
        StatusCase{"overloaded", 503, "", AiFailureKind::busy, {}},
        StatusCase{"unknown task", 400, R"({"error":"request","why":"task"})", AiFailureKind::failed, {}},
        StatusCase{"server error", 500, R"({"text":"ignored"})", AiFailureKind::failed, {}},
        StatusCase{"not json", 200, "<html>", AiFailureKind::failed, {}},
        StatusCase{"blank text", 200, R"({"text":" \n"})", AiFailureKind::failed, {}},
        StatusCase{"text not a string", 200, R"({"text":7})", AiFailureKind::failed, {}},
        StatusCase{"redirect", 302, "", AiFailureKind::offline, {}}),
    RowName{});

TEST_F(CloudEngineTest, ResetsAndStallsAreOffline)
{
    // Qt sends a request once more when the connection drops before any
    // answer, so the server resets both.
    server.scriptTimes(2, [](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.reset = true};
    });
    const auto reset = runText(rewrite);
    ASSERT_FALSE(reset);
    EXPECT_EQ(reset.error().kind(), AiFailureKind::offline);

    // Headers, then nothing: the idle limit (1 s here) ends it.
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.body = R"({"text":"late"})", .stallAfter = 3};
    });
    // No virtual timers are passed to httpWith() here, so the test waits the limit out instead of
    // advancing a clock.
    const auto stall = runText(rewrite);
    ASSERT_FALSE(stall);
    EXPECT_EQ(stall.error().kind(), AiFailureKind::offline);
}

TEST_F(CloudEngineTest, TheWholeAnswerDeadlineRunsOnTheInjectedTimers)
{
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.hang = true};
    });
    // The idle limit is raised to an hour so that it cannot end the silent request before the
    // deadline does.
    CloudTextEngine engine(settingsWith(httpWith(clock, 1h)));
    Running<AiResult<QString>> running(engine.run(rewrite, {}));
    // The clock may move only once the request is out; otherwise the 89 seconds could pass before
    // the deadline is running.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    clock->advance(89s);
    EXPECT_FALSE(running.done());
    // Completes 90 seconds, the time the whole answer may take. The end reaches the task through
    // the event loop, so the next line waits for it.
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return running.done(); }));
    EXPECT_EQ(running.result().error().kind(), AiFailureKind::offline);
}

TEST_F(CloudEngineTest, AnAnswerAfterCancelOrANewerRequestIsCancelled)
{
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        // The delay of 200 ms keeps the first request open while the second one starts.
        return LoopbackServer::Answer{.chunks = {{200ms, R"({"text":"first"})"}}};
    });
    server.script(answering(200, R"({"text":"second"})"));
    CloudTextEngine engine(settingsWith(httpWith()));
    Running<AiResult<QString>> first(engine.run(rewrite, {}));
    // Once the first request has arrived it has taken the slow script, which leaves the quick one
    // for the second.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    const auto second = finish(engine.run(rewrite, {}));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, u"  second\n"_s);
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    // The replaced request ends as cancelled and does not hand over its text, so a caller cannot
    // mistake an old answer for the new one.
    EXPECT_TRUE(first.result().error().cancelled());

    server.script(answering(200, R"({"text":"third"})"));
    Running<AiResult<QString>> third(engine.run(rewrite, {}));
    // The event loop gets no turn between run() and cancel(), so no answer can have come in yet.
    engine.cancel();
    ASSERT_TRUE(waitUntil([&] { return third.done(); }));
    EXPECT_TRUE(third.result().error().cancelled());
}

TEST_F(CloudEngineTest, AnOversizedAnswerFailsAndAPlainAddressIsNeverAsked)
{
    // The JSON is well formed and the status is 200, which leaves the size of over 5 MiB as the
    // reason for the failure.
    const QByteArray huge = R"({"text":")" + QByteArray(5 * 1024 * 1024, 'a') + R"("})";
    server.script(answering(200, huge));
    const auto oversized = runText(rewrite);
    ASSERT_FALSE(oversized);
    EXPECT_EQ(oversized.error().kind(), AiFailureKind::failed);

    auto settings = settingsWith(httpWith());
    // Only the address differs from the settings of the other tests, so it alone decides the
    // result.
    settings.baseUrl = QUrl(u"http://assist.example/"_s);
    CloudTextEngine plain(settings);
    const auto refused = finish(plain.run(rewrite, {}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), AiFailureKind::offline);
    EXPECT_EQ(server.requests().size(), 1);
}

// Both blocks go along as the original, but only b2 is asked for; b1 already has a translation,
// whose last value is sent as "touched".
TranslationRequest translationRequest()
{
    return TranslationRequest{.from = u"de"_s,
                              .to = u"en"_s,
                              .original = {{u"b1"_s, u"Hallo"_s}, {u"b2"_s, u"Tschüss"_s}},
                              .existing = {{u"b1"_s, u"Hi"_s, true}},
                              .ids = {u"b2"_s}};
}

TEST_F(CloudEngineTest, TranslationsSendTheRequestAndKeepOnlyAskedBlocks)
{
    // The answer mixes in an id that was not asked for and a 7 that is no object, and both are
    // passed over. For the repeated b2 the later text wins, and its outer spaces stay as they are,
    // unlike in the text engine.
    server.script(answering(200,
                            R"({"blocks":[{"id":"b2","text":" Bye "},{"id":"b9","text":"x"},7,)"
                            R"({"id":"b2","text":" Bye! "}]})"));
    CloudTranslationEngine engine(settingsWith(httpWith()));
    const auto result = finish(engine.translate(translationRequest(), {}));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (TranslationMap{{u"b2"_s, u" Bye! "_s}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/v1/translate");
    EXPECT_EQ(
        server.requests()[0].body,
        QByteArray(R"({"owner":"owner-7","from":"de","to":"en","original":[{"id":"b1","text":"Hallo"},)"
                   R"({"id":"b2","text":"Tschüss"}],"existing":[{"id":"b1","text":"Hi","touched":true}],)"
                   R"("ids":["b2"]})"));

    // The first row is a 200 with nothing to keep: the text of b2 is blank and b7 was not asked
    // for. That is a failure, not an empty map.
    for (const auto &[status, body, kind] : QList<std::tuple<int, QByteArray, AiFailureKind>>{
             {200, R"({"blocks":[{"id":"b2","text":"  "},{"id":"b7","text":"x"}]})", AiFailureKind::failed},
             {400, R"({"error":"request"})", AiFailureKind::failed},
             {429, R"({"error":"limit"})", AiFailureKind::limit},
             {429, "", AiFailureKind::busy},
             {503, "", AiFailureKind::busy}}) {
        server.script(answering(status, body));
        const auto failed = finish(engine.translate(translationRequest(), {}));
        ASSERT_FALSE(failed) << status;
        EXPECT_EQ(failed.error().kind(), kind) << status;
    }
}

} // namespace
