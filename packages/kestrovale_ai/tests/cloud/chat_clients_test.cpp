#include "cloud_fixture.h"
#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/ai/ai_provider_clients.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Ending = LoopbackServer::Ending;

const QList<AiMessage> conversation{{AiRole::user, u"Hi ✓"_s},
                                    {AiRole::assistant, u"Hello"_s},
                                    {AiRole::user, u"Shorter"_s}};
const AiModel sonnet{u"claude-sonnet-5"_s, u"Claude Sonnet 5"_s, AiProvider::anthropic,
                     AiModelTier::balanced};
const AiModel gpt{u"gpt-5.2"_s, u"GPT-5.2"_s, AiProvider::openai, AiModelTier::alternative};

/// What a listening heard: the pieces, and how it ended.
struct Heard {
    QStringList pieces;
    Result<void, AiChatError> ended;
};

class ChatClientTest : public CloudFixture
{
protected:
    AiClientSettings settings() { return AiClientSettings{.baseUrl = base(), .http = http}; }

    Heard listen(const AiChatStream &stream, std::shared_ptr<AiChatStop> stop = {})
    {
        QStringList pieces;
        auto ended = finish(stream.listen([&pieces](const QString &piece) { pieces.append(piece); }, stop));
        return Heard{pieces, ended};
    }

    static LoopbackServer::Script streaming(QList<LoopbackServer::Chunk> chunks,
                                            Ending ending = Ending::complete)
    {
        return [chunks, ending](const LoopbackServer::Request &, LoopbackServer &) {
            return LoopbackServer::Answer{.headers = {{"Content-Type", "text/event-stream"}},
                                          .chunks = chunks,
                                          .ending = ending};
        };
    }

    std::shared_ptr<AiHttp> http = httpWith();
};

const QByteArray anthropicAnswer
    = "event: message_start\ndata: {\"type\":\"message_start\"}\n\n"
      "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"Hel\"}}\n\n"
      "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"lo ✓\"}}\n\n"
      "data: {\"type\":\"message_stop\"}\n\n"
      "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"after\"}}\n\n";

TEST_F(ChatClientTest, AnthropicChatsSendExactlyTheseBytesAndStreamThePieces)
{
    server.script(streaming({{0ms, anthropicAnswer.left(70)},
                             {20ms, anthropicAnswer.mid(70, 101)},
                             {20ms, anthropicAnswer.mid(171)}}));
    AnthropicClient client(settings());
    const Heard heard = listen(client.chatStream(u"sk-ant-secret"_s, conversation, sonnet, u"Be brief."_s));
    ASSERT_TRUE(heard.ended) << toString(heard.ended.error()).toStdString();
    EXPECT_EQ(heard.pieces, (QStringList{u"Hel"_s, u"lo ✓"_s}));
    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/messages");
    EXPECT_EQ(ownHeaders(request),
              (QHash<QByteArray, QByteArray>{{"content-type", "application/json"},
                                             {"x-api-key", "sk-ant-secret"},
                                             {"anthropic-version", "2023-06-01"}}));
    // The names go out in lower case, as written.
    for (const QByteArray line :
         {"\r\ncontent-type: application/json\r\n", "\r\nx-api-key: sk-ant-secret\r\n",
          "\r\nanthropic-version: 2023-06-01\r\n"})
        EXPECT_TRUE(QByteArray(request.head + "\r\n").contains(line)) << request.head.toStdString();
    EXPECT_EQ(request.body,
              QByteArray(R"({"model":"claude-sonnet-5","max_tokens":16000,"stream":true,)"
                         R"("system":"Be brief.","messages":[{"role":"user","content":"Hi ✓"},)"
                         R"({"role":"assistant","content":"Hello"},{"role":"user","content":"Shorter"}]})"));
}

TEST_F(ChatClientTest, OpenAiChatsSendAnOutputLimitAndStreamThePieces)
{
    server.script(streaming(
        {{0ms, "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\r\n\r\n"},
         {10ms,
          "data: {\"choices\":[{\"delta\":{\"content\":\"Hi\"}}]}\r\n\r\ndata: {\"choices\":[]}\r\n\r\n"},
         {10ms, "data: {\"choices\":[{\"delta\":{\"content\":\"\"}}]}\r\n\r\ndata: [DONE]\r\n\r\n"}}));
    OpenAiClient client(settings());
    const Heard heard = listen(client.chatStream(u"sk-open"_s, conversation, gpt, u"Be brief."_s));
    ASSERT_TRUE(heard.ended) << toString(heard.ended.error()).toStdString();
    EXPECT_EQ(heard.pieces, QStringList{u"Hi"_s});
    const auto &request = server.requests().value(0);
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(ownHeaders(request),
              (QHash<QByteArray, QByteArray>{{"content-type", "application/json"},
                                             {"authorization", "Bearer sk-open"}}));
    EXPECT_EQ(request.body,
              QByteArray(R"({"model":"gpt-5.2","max_completion_tokens":16000,"stream":true,"messages":[)"
                         R"({"role":"system","content":"Be brief."},{"role":"user","content":"Hi ✓"},)"
                         R"({"role":"assistant","content":"Hello"},{"role":"user","content":"Shorter"}]})"));
}

struct StreamCase {
    std::string name;
    QList<LoopbackServer::Chunk> chunks;
    Ending ending;
    QStringList pieces;
    std::optional<AiRequestException> failure; ///< none: the stream ends well
};

class ChatStreamTest : public ChatClientTest, public ::testing::WithParamInterface<StreamCase>
{};

TEST_P(ChatStreamTest, StreamsEndOrFailAsTheyShould)
{
    const StreamCase &item = GetParam();
    server.script(streaming(item.chunks, item.ending));
    AnthropicClient client(settings());
    const Heard heard = listen(client.chatStream(u"k"_s, conversation, sonnet, u""_s));
    EXPECT_EQ(heard.pieces, item.pieces);
    if (!item.failure) {
        EXPECT_TRUE(heard.ended) << toString(heard.ended.error()).toStdString();
        return;
    }
    ASSERT_FALSE(heard.ended);
    const auto *failure = std::get_if<AiRequestException>(&heard.ended.error());
    ASSERT_NE(failure, nullptr) << toString(heard.ended.error()).toStdString();
    EXPECT_EQ(failure->status, item.failure->status);
    if (!item.failure->message.isEmpty()) {
        EXPECT_EQ(failure->message, item.failure->message);
    }
}

const QByteArray delta = R"(data: {"type":"content_block_delta","delta":{"type":"text_delta","text":"a"}})"
                         "\n\n";

INSTANTIATE_TEST_SUITE_P(
    Cloud, ChatStreamTest,
    ::testing::Values(StreamCase{"ends with message_stop",
                                 {{0ms, delta + "data: {\"type\":\"message_stop\"}\n\n"}},
                                 Ending::stall,
                                 {u"a"_s},
                                 {}},
                      // Qt does not always tell a cut chunked body from its end: an answer
                      // without its closing event broke off.
                      StreamCase{"ends without message_stop",
                                 {{0ms, delta}},
                                 Ending::complete,
                                 {u"a"_s},
                                 AiRequestException{0, u"The answer broke off."_s}},
                      StreamCase{"a cut stream",
                                 {{0ms, delta}, {50ms, {}}},
                                 Ending::cut,
                                 {u"a"_s},
                                 AiRequestException{0, {}}},
                      StreamCase{"a reset stream",
                                 {{0ms, delta}, {50ms, {}}},
                                 Ending::reset,
                                 {u"a"_s},
                                 AiRequestException{0, {}}},
                      StreamCase{"a stalled stream",
                                 {{0ms, delta}},
                                 Ending::stall,
                                 {u"a"_s},
                                 AiRequestException{0, u"The service stopped answering."_s}},
                      StreamCase{"an error event",
                                 {{0ms,
                                   delta
                                       + R"(data: {"type":"error","error":{"message":"Overloaded"}})"
                                         "\n\n"}},
                                 Ending::complete,
                                 {u"a"_s},
                                 AiRequestException{0, u"Overloaded"_s}},
                      StreamCase{"an error event without message",
                                 {{0ms, "data: {\"type\":\"error\"}\n\n"}},
                                 Ending::complete,
                                 {},
                                 AiRequestException{0, u"stream error"_s}},
                      StreamCase{"data that is not json",
                                 {{0ms, delta + "data: [1,2]\n\n"}},
                                 Ending::complete,
                                 {u"a"_s},
                                 AiRequestException{0, {}}},
                      StreamCase{"bytes that are not utf-8",
                                 {{0ms, "data: \xff\xfe\n\n"}},
                                 Ending::complete,
                                 {},
                                 AiRequestException{0, {}}}),
    RowName{});

TEST_F(ChatClientTest, ARateLimitFailsOnceWithItsMessageAndIsNotRetried)
{
    server.script(answering(429, R"({"error":{"type":"rate_limit","message":"Slow down"},"message":"x"})",
                            {{"Retry-After", "1"}}));
    AnthropicClient client(settings());
    const Heard heard = listen(client.chatStream(u"k"_s, conversation, sonnet, u""_s));
    ASSERT_FALSE(heard.ended);
    EXPECT_EQ(std::get<AiRequestException>(heard.ended.error()), (AiRequestException{429, u"Slow down"_s}));
    EXPECT_EQ(server.requests().size(), 1);

    server.script(answering(401, R"({"error":{"message":"invalid x-api-key"}})"));
    const Heard bad = listen(OpenAiClient(settings()).chatStream(u"k"_s, conversation, gpt, u""_s));
    EXPECT_EQ(std::get<AiRequestException>(bad.ended.error()),
              (AiRequestException{401, u"invalid x-api-key"_s}));
}

TEST_F(ChatClientTest, NothingIsSentUntilListenedAndStopEndsTheReading)
{
    AnthropicClient client(settings());
    const AiChatStream stream = client.chatStream(u"k"_s, conversation, sonnet, u""_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());

    server.script(streaming({{0ms, delta}, {0ms, delta}}, Ending::stall));
    auto stop = std::make_shared<AiChatStop>();
    QStringList pieces;
    const auto ended = finish(stream.listen(
        [&](const QString &piece) {
            pieces.append(piece);
            stop->stop();
        },
        stop));
    EXPECT_TRUE(ended);
    EXPECT_EQ(pieces, QStringList{u"a"_s});
}

TEST_F(ChatClientTest, ADeadlineOutlastsTheIdleLimitWhileTheAnswerHasNotStarted)
{
    // A service that works on its whole answer sends nothing until then.
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.hang = true};
    });
    const auto quick = httpWith({}, 200ms);
    const auto sent = finish(quick->send(AiHttpRequest{.url = QUrl(server.urlOf(u"/slow"_s)),
                                                       .deadline = 900ms}));
    server.acknowledgeHangs();
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error(), (AiHttpError{AiHttpError::Kind::timedOut, u"no whole answer in time"_s}));
}

TEST_F(ChatClientTest, AStopWhileConnectingEndsTheRequestAndReportsNothing)
{
    // The service has not answered yet, and would stay quiet long.
    const auto patient = httpWith({}, 1h);
    const AiClientSettings slow{.baseUrl = base(), .http = patient};
    HostedAiConnection hosted([] { return std::optional<QString>(u"tok"_s); },
                              [this] { return server.urlOf(u"/"_s); }, patient);
    const std::vector<std::pair<std::string, AiChatStream>> streams{
        {"anthropic", AnthropicClient(slow).chatStream(u"k"_s, conversation, sonnet, u""_s)},
        {"openai", OpenAiClient(slow).chatStream(u"k"_s, conversation, gpt, u""_s)},
        {"hosted", hosted.chatStream(conversation, sonnet, u""_s)}};
    for (const auto &[name, stream] : streams) {
        server.script([](const LoopbackServer::Request &, LoopbackServer &) {
            return LoopbackServer::Answer{.hang = true};
        });
        const qsizetype asked = server.requests().size();
        auto stop = std::make_shared<AiChatStop>();
        QStringList pieces;
        Running<Result<void, AiChatError>> listening(
            stream.listen([&](const QString &piece) { pieces.append(piece); }, stop));
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() == asked + 1; })) << name;
        stop->stop();
        ASSERT_TRUE(waitUntil([&] { return listening.done(); })) << name;
        EXPECT_TRUE(listening.result()) << name;
        EXPECT_TRUE(pieces.isEmpty()) << name;
        server.acknowledgeHangs();
    }
}

struct KeyCheckCase {
    std::string name;
    LoopbackServer::Answer answer;
    AiKeyCheck check;
};

class KeyCheckTest : public ChatClientTest, public ::testing::WithParamInterface<KeyCheckCase>
{};

TEST_P(KeyCheckTest, KeyChecksAskTheFreeModelList)
{
    const auto answer = GetParam().answer;
    // Qt sends a request once more when the connection drops before any answer.
    const int times = answer.reset ? 2 : 1;
    server.scriptTimes(times, [answer](const LoopbackServer::Request &, LoopbackServer &) { return answer; });
    const AiKeyVerdict anthropic = finish(AnthropicClient(settings()).verifyKey(u"k1"_s));
    EXPECT_EQ(anthropic.check, GetParam().check);
    // Only a check that could not be made says why, for the settings to show.
    EXPECT_EQ(anthropic.failure.isEmpty(), GetParam().check != AiKeyCheck::couldNotCheck)
        << anthropic.failure.toStdString();
    server.scriptTimes(times, [answer](const LoopbackServer::Request &, LoopbackServer &) { return answer; });
    EXPECT_EQ(finish(OpenAiClient(settings()).verifyKey(u"k2"_s)).check, GetParam().check);
    if (!answer.reset) {
        ASSERT_EQ(server.requests().size(), 2);
    }
    for (const auto &request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/v1/models");
        EXPECT_TRUE(request.body.isEmpty());
    }
    EXPECT_EQ(server.requests()[0].headers.value("x-api-key"), "k1");
    EXPECT_EQ(server.requests().last().headers.value("authorization"), "Bearer k2");
}

INSTANTIATE_TEST_SUITE_P(
    Cloud, KeyCheckTest,
    ::testing::Values(KeyCheckCase{"ok", {.status = 200, .body = "{}"}, AiKeyCheck::accepted},
                      KeyCheckCase{"unauthorized", {.status = 401}, AiKeyCheck::rejected},
                      KeyCheckCase{"forbidden", {.status = 403}, AiKeyCheck::rejected},
                      KeyCheckCase{"rate limited", {.status = 429}, AiKeyCheck::couldNotCheck},
                      KeyCheckCase{"overloaded", {.status = 529}, AiKeyCheck::couldNotCheck},
                      KeyCheckCase{"server error", {.status = 500}, AiKeyCheck::couldNotCheck},
                      KeyCheckCase{"reset", {.reset = true}, AiKeyCheck::couldNotCheck}),
    RowName{});

TEST_F(ChatClientTest, ModelListsReadOnlyWellTypedEntries)
{
    server.script(answering(200,
                            R"({"data":[{"id":"claude-opus-5","display_name":"Claude Opus 5"},)"
                            R"({"id":"claude-x-sonnet","display_name":""},{"id":""},{"id":3},"bad",)"
                            R"({"id":"claude-haiku-9"}]})"));
    const auto anthropic = finish(AnthropicClient(settings()).listModels(u"k"_s));
    ASSERT_TRUE(anthropic);
    EXPECT_EQ(
        *anthropic,
        (QList<AiModel>{
            {u"claude-opus-5"_s, u"Claude Opus 5"_s, AiProvider::anthropic, AiModelTier::smartest},
            {u"claude-x-sonnet"_s, u"Claude X Sonnet"_s, AiProvider::anthropic, AiModelTier::balanced},
            {u"claude-haiku-9"_s, u"Claude Haiku 9"_s, AiProvider::anthropic, AiModelTier::alternative}}));

    server.script(answering(200,
                            R"({"data":[{"id":"gpt-4o-mini"},{"id":"text-embedding-3"},{"id":"o3"},)"
                            R"({"id":"gpt-4o-transcribe"},{"id":"chatgpt-4o-latest"}]})"));
    const auto openai = finish(OpenAiClient(settings()).listModels(u"k"_s));
    ASSERT_TRUE(openai);
    QStringList names;
    for (const AiModel &model : *openai)
        names.append(model.name);
    EXPECT_EQ(names, (QStringList{u"GPT 4o Mini"_s, u"O3"_s, u"Chatgpt 4o Latest"_s}));

    server.script(answering(500, "upstream down"));
    const auto failed = finish(OpenAiClient(settings()).listModels(u"k"_s));
    ASSERT_FALSE(failed);
    EXPECT_EQ(std::get<AiRequestException>(failed.error()), (AiRequestException{500, u"upstream down"_s}));
}

TEST_F(ChatClientTest, KeysStayOnSecureAddressesAndOutOfTheLog)
{
    // A redirect would carry the key on to another address: it is a failure.
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.status = 307, .headers = {{"Location", "https://elsewhere.example/"}}};
    });
    const Heard redirected = listen(
        AnthropicClient(settings()).chatStream(u"sk-ant-777"_s, conversation, sonnet, u""_s));
    ASSERT_FALSE(redirected.ended);
    EXPECT_EQ(std::get<AiRequestException>(redirected.ended.error()).status, 0);
    EXPECT_EQ(server.requests().size(), 1);

    const Heard plain = listen(AnthropicClient(AiClientSettings{.baseUrl = QUrl(u"http://api.example"_s),
                                                                .http = http})
                                   .chatStream(u"sk-ant-777"_s, conversation, sonnet, u""_s));
    ASSERT_FALSE(plain.ended);
    EXPECT_EQ(server.requests().size(), 1);

    server.script(streaming({{0ms, "data: [DONE]\n\n"}}));
    EXPECT_TRUE(
        listen(OpenAiClient(settings()).chatStream(u"sk-open-777"_s, conversation, gpt, u"secret plan"_s))
            .ended);
    ASSERT_FALSE(diagnostics.isEmpty());
    for (const QString &line : diagnostics) {
        EXPECT_TRUE(line.startsWith(u"[ai] "_s)) << line.toStdString();
        for (const QString &secret : {u"777"_s, u"secret plan"_s, u"Hi ✓"_s, u"Bearer"_s})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

TEST(AiHttpAddresses, OnlyHttpsOrPlainHttpToThisComputer)
{
    for (const auto &[url, allowed] : QList<std::pair<QString, bool>>{{u"https://api.anthropic.com"_s, true},
                                                                      {u"HTTPS://api.openai.com/v1"_s, true},
                                                                      {u"http://127.0.0.1:8080"_s, true},
                                                                      {u"http://127.8.0.1"_s, true},
                                                                      {u"http://[::1]:9"_s, true},
                                                                      {u"http://localhost"_s, true},
                                                                      {u"http://api.anthropic.com"_s, false},
                                                                      {u"http://127.0.0.1.example"_s, false},
                                                                      {u"http://10.0.0.1"_s, false},
                                                                      {u"ftp://127.0.0.1"_s, false},
                                                                      {u"/v1/messages"_s, false},
                                                                      {u""_s, false}})
        EXPECT_EQ(AiHttp::allowsUrl(QUrl(url)), allowed) << url.toStdString();
}

TEST_F(ChatClientTest, AnswersAndErrorBodiesAreBounded)
{
    AiHttp bounded(AiHttpSettings{.network = &network, .idleLimit = 5s, .bodyLimit = 1000});
    const auto shared = std::shared_ptr<AiHttp>(&bounded, [](AiHttp *) {});
    QList<LoopbackServer::Chunk> many;
    for (int index = 0; index < 20; ++index)
        many.append({0ms, delta});
    server.script(streaming(many, Ending::stall));
    const Heard heard = listen(AnthropicClient(AiClientSettings{.baseUrl = base(), .http = shared})
                                   .chatStream(u"k"_s, conversation, sonnet, u""_s));
    ASSERT_FALSE(heard.ended);
    EXPECT_EQ(std::get<AiRequestException>(heard.ended.error()).message, u"The answer is too long."_s);
    EXPECT_LT(heard.pieces.size(), 20);

    server.script(answering(400, QByteArray(2000, 'e')));
    const auto listed = finish(
        AnthropicClient(AiClientSettings{.baseUrl = base(), .http = shared}).listModels(u"k"_s));
    ASSERT_FALSE(listed);
    EXPECT_EQ(std::get<AiRequestException>(listed.error()).status, 0);
}

} // namespace
