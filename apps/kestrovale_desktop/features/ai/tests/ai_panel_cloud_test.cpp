// One conversation turn from the panel through the real assistant service
// to a provider played on a loopback server.

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai/testing/scripted_assistant.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/net/testing/loopback_server.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// `AiHttp` is given a bare pointer to `network`, which is why the manager belongs to the fixture:
// it outlives the service and the panel, both local to the test's body.
class AiPanelCloudTest : public TestFixture
{
protected:
    // Without this a proxy set on the computer could take the requests meant for the loopback
    // server.
    AiPanelCloudTest() { network.setProxy(QNetworkProxy::NoProxy); }

    QNetworkAccessManager network;
    LoopbackServer server;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    MemoryAiPreferences preferences;
};

TEST_F(AiPanelCloudTest, AStreamedAnthropicAnswerArrivesInTheThread)
{
    // Stored before the panel loads. The key alone has to make the connection read as byok, as
    // checked below, because the request for the models fails.
    secrets->values.insert(u"ai.key.anthropic"_s, u"sk-ant"_s);
    // The model list fails (the panel then passes no model and the service
    // picks its current one); the chat streams two pieces.
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.status = 500, .body = "down"};
    });
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        // A blank line ends each event. The first chunk holds the start and "It reads ", the
        // second, 10 ms later, holds "well." and the stop, so the text has to be joined across two
        // reads.
        return LoopbackServer::Answer{
            .headers = {{"Content-Type", "text/event-stream"}},
            .chunks = {{0ms,
                        "event: message_start\ndata: {\"type\":\"message_start\"}\n\n"
                        "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\","
                        "\"text\":\"It reads \"}}\n\n"},
                       {10ms,
                        "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\","
                        "\"text\":\"well.\"}}\n\ndata: {\"type\":\"message_stop\"}\n\n"}}};
    });
    auto http = std::make_shared<AiHttp>(AiHttpSettings{.network = &network,
                                                        .diagnostics = [](const QString &) {}});
    // Both providers point at the loopback server under different paths, so the path of a request
    // shows which one was chosen.
    auto service = std::make_shared<AiAssistantService>(
        AiAssistantSettings{.secrets = secrets,
                            .http = http,
                            .anthropicBaseUrl = QUrl(server.urlOf(u"/anthropic"_s)),
                            .openAiBaseUrl = QUrl(server.urlOf(u"/openai"_s))});
    auto consent = std::make_shared<AiChatConsent>(preferences.access());
    // Allowed beforehand, since `askConsent` is left empty and there is nobody to ask.
    consent->allow(AiProvider::anthropic);
    // Declared before the panel and so destroyed after it, because the panel's editor callbacks
    // point into this object.
    RecordingEditor editor(u"Welcome, everyone."_s);
    AiPanelModel panel(AiPanelInputs{.service = AiPanelService::over(service),
                                     .editor = editor.editor(),
                                     .consent = consent,
                                     .askConsent = {},
                                     .openKeySettings = {},
                                     .onOpenChanged = {},
                                     .open = true});
    ASSERT_TRUE(waitUntil([&] { return !panel.loading(); }));
    EXPECT_EQ(panel.connection(), AiConnectionState::byok);
    EXPECT_FALSE(panel.model());

    panel.setComposer(u"How does it read?"_s);
    panel.submit();
    ASSERT_TRUE(waitUntil([&] {
        // The thread may still be empty, or end in a turn that is no chat, while this is polled;
        // both count as not finished.
        const AiChatTurn *chat = panel.turns().isEmpty() ? nullptr : panel.turns().last().chat();
        return chat && !chat->streaming;
    }));
    const AiChatTurn *chat = panel.turns().last().chat();
    EXPECT_EQ(chat->text, u"It reads well."_s);
    EXPECT_FALSE(chat->error);
    // The models were asked for during the load, so the last request is the chat.
    const LoopbackServer::Request &sent = server.requests().last();
    EXPECT_EQ(sent.path, "/anthropic/v1/messages");
    // Compared as raw text, so the order of the keys and the lack of spaces between them matter
    // too.
    EXPECT_TRUE(sent.body.contains(R"({"role":"user","content":"How does it read?"})"))
        << sent.body.toStdString();
    EXPECT_TRUE(sent.body.contains("Welcome, everyone.")) << "the script goes in the system prompt";
}

} // namespace
} // namespace kestrovale::testing
