#include "kestrovale/desktop/testing/keyring_fixture.h"
#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "kestrovale/platform/keychain_secret_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <chrono>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QStringList messages;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages.append(message);
}

class KeyringAssistantTest : public KeyringFixture
{
protected:
    AiAssistantService serviceOver(std::shared_ptr<SecretStore> store)
    {
        return AiAssistantService(AiAssistantSettings{
            .secrets = std::move(store),
            .http = http,
            .anthropicBaseUrl = QUrl(server.urlOf(u"/"_s)),
            .openAiBaseUrl = QUrl(server.urlOf(u"/"_s)),
        });
    }

    void TearDown() override
    {
        for (const AiProvider provider : {AiProvider::anthropic, AiProvider::openai})
            resultOf(keyring->remove(AiAssistantService::keyName(provider)));
        resultOf(keyring->remove(AiAssistantService::defaultModelKey.toString()));
        KeyringFixture::TearDown();
    }

    QNetworkAccessManager network;
    // The "[ai]" lines go to Qt's log, where the test reads them.
    std::shared_ptr<AiHttp> http = [this] {
        network.setProxy(QNetworkProxy::NoProxy);
        return std::make_shared<AiHttp>(AiHttpSettings{.network = &network});
    }();
    LoopbackServer server;
};

TEST_F(KeyringAssistantTest, TwoServicesSeeEachOthersWrites)
{
    AiAssistantService settingsWindow = serviceOver(keyring);
    AiAssistantService editor = serviceOver(std::make_shared<KeychainSecretStore>(u"Kestrovale tests"_s));
    EXPECT_EQ(resultOf(editor.connectionState()), AiConnectionState::disconnected);

    ASSERT_TRUE(resultOf(settingsWindow.saveKey(AiProvider::anthropic, u"  sk-ant-shared \n"_s)));
    EXPECT_EQ(*resultOf(editor.keyFor(AiProvider::anthropic)), u"sk-ant-shared"_s);
    EXPECT_EQ(resultOf(editor.connectionState()), AiConnectionState::byok);
    ASSERT_TRUE(resultOf(editor.saveDefaultModelId(u"claude-sonnet-5"_s)));
    EXPECT_EQ(resultOf(settingsWindow.currentModel()).id, u"claude-sonnet-5"_s);

    ASSERT_TRUE(resultOf(editor.saveKey(AiProvider::anthropic, u"   "_s)));
    EXPECT_FALSE(*resultOf(settingsWindow.hasKey(AiProvider::anthropic)));
    EXPECT_EQ(*resultOf(keyring->read(AiAssistantService::keyName(AiProvider::anthropic))), std::nullopt);
}

TEST_F(KeyringAssistantTest, AfterAChatTheKeyIsInNoLogAndNoFile)
{
    const QString key = u"sk-ant-api03-kestrovale-keyring-7731"_s;
    AiAssistantService service = serviceOver(keyring);
    ASSERT_TRUE(resultOf(service.saveKey(AiProvider::anthropic, key)));
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{
            .chunks
            = {{0ms,
                "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"ok\"}}\n\n"
                "data: {\"type\":\"message_stop\"}\n\n"}}};
    });
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.status = 401, .body = R"({"error":{"message":"invalid x-api-key"}})"};
    });

    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    QStringList pieces;
    const auto chatted = resultOf(service.chatStream({{AiRole::user, u"hello"_s}}, std::nullopt, u""_s)
                                      .listen([&](const QString &piece) { pieces.append(piece); }));
    const auto check = resultOf(service.verifyKey(AiProvider::anthropic));
    qInstallMessageHandler(previous);

    ASSERT_TRUE(chatted) << toString(chatted.error()).toStdString();
    EXPECT_EQ(pieces, QStringList{u"ok"_s});
    EXPECT_EQ(check.check, AiKeyCheck::rejected);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].headers.value("x-api-key"), key.toUtf8());
    EXPECT_FALSE(messages.isEmpty()) << "the exchanges were logged";
    for (const QString &message : messages)
        EXPECT_FALSE(message.contains(u"7731"_s)) << message.toStdString();

    // HOME is the test's own temporary folder: its config, data and the
    // keyring daemon's files. The keyring keeps the key encrypted.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    int looked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++looked;
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(key.toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(content.contains("7731")) << file.fileName().toStdString();
    }
    EXPECT_GT(looked, 0) << "the keyring's own file is there";
}

} // namespace
