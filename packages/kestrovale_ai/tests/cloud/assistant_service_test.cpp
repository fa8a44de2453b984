#include "cloud_fixture.h"
#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class AssistantServiceTest : public CloudFixture
{
protected:
    AiAssistantService serviceWith(HostedAiConnection::TokenProvider token = {})
    {
        return AiAssistantService(AiAssistantSettings{.secrets = secrets,
                                                      .http = http,
                                                      .anthropicBaseUrl = QUrl(server.urlOf(u"/anthropic"_s)),
                                                      .openAiBaseUrl = QUrl(server.urlOf(u"/openai"_s)),
                                                      .hostedToken = std::move(token),
                                                      .hostedBaseUrl = [this] {
                                                          return server.urlOf(u"/"_s);
                                                      }});
    }

    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<AiHttp> http = httpWith();
};

TEST_F(AssistantServiceTest, KeysAreTrimmedAndABlankOneDeletes)
{
    AiAssistantService service = serviceWith();
    ASSERT_TRUE(finish(service.saveKey(AiProvider::openai, u"  sk-1 \n"_s)));
    EXPECT_EQ(secrets->values.value(u"ai.key.openai"_s), u"sk-1"_s);
    EXPECT_TRUE(*finish(service.hasKey(AiProvider::openai)));
    EXPECT_EQ(finish(service.connectionState()), AiConnectionState::byok);

    ASSERT_TRUE(finish(service.saveKey(AiProvider::openai, u"   "_s)));
    EXPECT_FALSE(secrets->values.contains(u"ai.key.openai"_s));
    EXPECT_FALSE(*finish(service.hasKey(AiProvider::openai)));
    EXPECT_EQ(finish(service.connectionState()), AiConnectionState::disconnected);
    EXPECT_EQ(finish(service.verifyKey(AiProvider::openai)).check, AiKeyCheck::noKey);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AssistantServiceTest, WithoutAKeyringSavingFailsAndNothingIsWritten)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    secrets->unavailable = true;
    AiAssistantService service = serviceWith();
    const auto saved = finish(service.saveKey(AiProvider::anthropic, u"sk-ant-9"_s));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, SecretStoreError::Kind::unavailable);
    EXPECT_FALSE(finish(service.saveDefaultModelId(u"gpt-5.2"_s)));
    EXPECT_TRUE(
        QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_EQ(finish(service.connectionState()), AiConnectionState::disconnected);
}

TEST_F(AssistantServiceTest, TheCurrentModelFollowsTheStoredDefault)
{
    AiAssistantService service = serviceWith();
    EXPECT_EQ(finish(service.currentModel()).id, u"claude-haiku-4-5-20251001"_s);
    ASSERT_TRUE(finish(service.saveDefaultModelId(u" gpt-5.2 "_s)));
    EXPECT_EQ(*finish(service.defaultModelId()), u"gpt-5.2"_s);
    EXPECT_EQ(finish(service.currentModel()).provider, AiProvider::openai);
    ASSERT_TRUE(finish(service.saveDefaultModelId(u"retired-model"_s)));
    EXPECT_EQ(finish(service.currentModel()).id, u"claude-opus-5"_s);
    ASSERT_TRUE(finish(service.saveDefaultModelId(u""_s)));
    EXPECT_FALSE(secrets->values.contains(u"ai.defaultModel"_s));
}

TEST_F(AssistantServiceTest, ChatsGoToTheModelsProviderWithItsKey)
{
    secrets->values.insert(u"ai.key.openai"_s, u"sk-open"_s);
    AiAssistantService service = serviceWith();
    const auto anthropicModel = AiModel::byId(u"claude-sonnet-5");
    const auto refused = finish(
        service.chatStream({{AiRole::user, u"hi"_s}}, anthropicModel, u""_s).listen({}));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<AiNotConnectedException>(refused.error()));
    EXPECT_TRUE(server.requests().isEmpty());

    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{
            .chunks = {{0ms, "data: {\"choices\":[{\"delta\":{\"content\":\"yo\"}}]}\n\ndata: [DONE]\n\n"}}};
    });
    QStringList pieces;
    const auto chatted = finish(service
                                    .chatStream({{AiRole::user, u"hi"_s}}, AiModel::byId(u"gpt-5.2"), u""_s)
                                    .listen([&](const QString &piece) { pieces.append(piece); }));
    ASSERT_TRUE(chatted) << toString(chatted.error()).toStdString();
    EXPECT_EQ(pieces, QStringList{u"yo"_s});
    EXPECT_EQ(server.requests().value(0).path, "/openai/v1/chat/completions");

    secrets->values.clear();
    const auto none = finish(service.chatStream({}, std::nullopt, u""_s).listen({}));
    EXPECT_TRUE(std::holds_alternative<AiNotConnectedException>(none.error()));
}

TEST_F(AssistantServiceTest, LiveListsSkipProvidersThatFail)
{
    secrets->values.insert(u"ai.key.anthropic"_s, u"a"_s);
    secrets->values.insert(u"ai.key.openai"_s, u"o"_s);
    server.script(answering(
        200,
        R"({"data":[{"id":"claude-z-haiku","display_name":"zeta"},)"
        R"({"id":"claude-opus-5","display_name":"Opus"},{"id":"claude-b","display_name":"Beta"}]})"));
    server.script(answering(500, "down"));
    AiAssistantService service = serviceWith();
    QStringList names;
    for (const AiModel &model : finish(service.connectionModels()))
        names.append(model.name);
    EXPECT_EQ(names, (QStringList{u"Opus"_s, u"Beta"_s, u"zeta"_s}));

    server.script(answering(401, "{}"));
    server.script(answering(200, R"({"data":[{"id":"gpt-5"}]})"));
    const auto openaiOnly = finish(service.connectionModels());
    ASSERT_EQ(openaiOnly.size(), 1);
    EXPECT_EQ(openaiOnly[0].provider, AiProvider::openai);
}

TEST_F(AssistantServiceTest, TheHostedConnectionsStatuses)
{
    HostedAiConnection signedOut([] { return std::optional<QString>(); },
                                 [this] { return server.urlOf(u"/"_s); }, http);
    const auto notSignedIn = finish(signedOut.chatStream({}, AiModel::byId(u""), u""_s).listen({}));
    EXPECT_EQ(std::get<AiHostedException>(notSignedIn.error()),
              (AiHostedException{AiHostedErrorCode::unauthorized, u"Not signed in"_s, std::nullopt}));
    EXPECT_TRUE(finish(signedOut.listModels())->isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    HostedAiConnection hosted([] { return std::optional<QString>(u"tok"_s); },
                              [this] { return server.urlOf(u"/"_s); }, http);
    EXPECT_EQ(hosted.address().path(), u"/ai-proxy"_s);
    for (const auto &[status, body, code, message] :
         QList<std::tuple<int, QByteArray, AiHostedErrorCode, QString>>{
             {400, R"({"error":{"message":"bad"},"message":"top"})", AiHostedErrorCode::badRequest, u"bad"_s},
             {401, R"({"message":"sign in again"})", AiHostedErrorCode::unauthorized, u"sign in again"_s},
             {429, "quota", AiHostedErrorCode::quotaExceeded, u"quota"_s},
             {502, "", AiHostedErrorCode::upstream, u"Request failed (502)"_s}}) {
        server.script(answering(status, body));
        const auto failed = finish(
            hosted.chatStream({{AiRole::user, u"q"_s}}, AiModel::byId(u""), u"sys"_s).listen({}));
        ASSERT_FALSE(failed) << status;
        EXPECT_EQ(std::get<AiHostedException>(failed.error()), (AiHostedException{code, message, status}));
    }
    const auto &last = server.requests().last();
    EXPECT_EQ(last.path, "/ai-proxy");
    EXPECT_EQ(last.headers.value("authorization"), "Bearer tok");
    EXPECT_EQ(
        last.body,
        QByteArray(R"({"model":"claude-opus-5","system":"sys","messages":[{"role":"user","content":"q"}]})"));

    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{
            .chunks = {
                {0ms,
                 "data: {\"type\":\"content_block_delta\",\"delta\":"
                 "{\"type\":\"text_delta\",\"text\":\"ok\"}}\n\ndata: {\"type\":\"message_stop\"}\n\n"}}};
    });
    QStringList pieces;
    EXPECT_TRUE(finish(hosted.chatStream({}, AiModel::byId(u""), u""_s).listen([&](const QString &piece) {
        pieces.append(piece);
    })));
    EXPECT_EQ(pieces, QStringList{u"ok"_s});
}

} // namespace

TEST_F(AssistantServiceTest, CallsUnderWayOutliveTheirService)
{
    // A settings panel that closes while the keyring asks to be unlocked
    // destroys its service under the calls it started.
    secrets->values.insert(u"ai.key.openai"_s, u"sk-open"_s);
    secrets->values.insert(u"ai.defaultModel"_s, u"gpt-5.2"_s);
    // A key check and a model list (both GET), then the chat.
    server.scriptTimes(3, [](const LoopbackServer::Request &request, LoopbackServer &) {
        if (request.method == "GET")
            return LoopbackServer::Answer{.status = 200, .body = "{}"};
        return LoopbackServer::Answer{
            .chunks = {{0ms, "data: {\"choices\":[{\"delta\":{\"content\":\"yo\"}}]}\n\ndata: [DONE]\n\n"}}};
    });
    auto service = std::make_unique<AiAssistantService>(serviceWith());
    secrets->holdReads();
    Running<AiKeyVerdict> checking(service->verifyKey(AiProvider::openai));
    Running<AiConnectionState> asking(service->connectionState());
    Running<AiModel> choosing(service->currentModel());
    Running<QList<AiModel>> listing(service->connectionModels());
    const AiChatStream stream = service->chatStream({{AiRole::user, u"hi"_s}}, std::nullopt, u""_s);
    service.reset();
    QStringList pieces;
    Running<Result<void, AiChatError>> chatting(stream.listen([&](const QString &piece) {
        pieces.append(piece);
    }));
    secrets->releaseReads();

    ASSERT_TRUE(waitUntil([&] {
        return checking.done() && asking.done() && choosing.done() && listing.done() && chatting.done();
    }));
    EXPECT_EQ(checking.result().check, AiKeyCheck::accepted);
    EXPECT_EQ(asking.result(), AiConnectionState::byok);
    EXPECT_EQ(choosing.result().id, u"gpt-5.2"_s);
    ASSERT_TRUE(chatting.result()) << toString(chatting.result().error()).toStdString();
    EXPECT_EQ(pieces, QStringList{u"yo"_s});
}

TEST_F(AssistantServiceTest, AStopWhileTheKeyIsReadSendsAndReportsNothing)
{
    secrets->values.insert(u"ai.key.openai"_s, u"sk-open"_s);
    AiAssistantService service = serviceWith();
    KeyAiConnection connection(
        service.clientFor(AiProvider::anthropic),
        [store = secrets](AiProvider provider) -> QCoro::Task<std::optional<QString>> {
            auto reading = store->read(AiAssistantService::keyName(provider));
            const auto key = co_await reading;
            co_return key ? *key : std::nullopt;
        },
        service.clientFor(AiProvider::openai));
    const QList<AiMessage> hello{{AiRole::user, u"hi"_s}};
    for (const AiChatStream &stream : {service.chatStream(hello, AiModel::byId(u"gpt-5.2"), u""_s),
                                       connection.chatStream(hello, AiModel::byId(u"gpt-5.2"), u""_s)}) {
        secrets->holdReads();
        auto stop = std::make_shared<AiChatStop>();
        Running<Result<void, AiChatError>> chatting(stream.listen({}, stop));
        stop->stop();
        secrets->releaseReads();
        ASSERT_TRUE(waitUntil([&] { return chatting.done(); }));
        EXPECT_TRUE(chatting.result());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}
