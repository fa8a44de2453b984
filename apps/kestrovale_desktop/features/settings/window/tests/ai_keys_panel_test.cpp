#include "settings_window_fixture.h"
#include "widget_parts.h"

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "kestrovale/settings_window/ai_assistant_panel.h"
#include "kestrovale/settings_window/ai_key_row.h"
#include "kestrovale/settings_window/ai_keys_model.h"
#include "kestrovale/settings_window/ai_model_dropdown.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::LoopbackServer;
using testing::partOf;
using testing::partsOf;

const QString storedAnthropicKey = u"sk-ant-api03-SECRETSECRETSECRET-9xQz"_s;

QByteArray anthropicModels()
{
    return R"({"data":[{"id":"claude-opus-5","display_name":"Opus"},{"id":"claude-haiku-5","display_name":"Haiku"}]})";
}

LoopbackServer::Script answering(int status, QByteArray body)
{
    return [status, body](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.status = status,
                                      .headers = {{"Content-Type", "application/json"}},
                                      .body = body};
    };
}

/// An address on this computer where nothing listens.
QUrl refusingAddress()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(port));
}

/// The AI keys panel over a real assistant service: keys in memory, both
/// providers played by a loopback server, or refused at a closed port.
class AiKeysPanelTest : public testing::SettingsWindowFixture
{
protected:
    AiKeysPanelTest() { network.setProxy(QNetworkProxy::NoProxy); }

    ~AiKeysPanelTest() override
    {
        delete panel;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void open(QUrl anthropicBase = {}, QUrl openAiBase = {})
    {
        auto service = std::make_shared<AiAssistantService>(AiAssistantSettings{
            .secrets = secrets,
            .http = std::make_shared<AiHttp>(
                AiHttpSettings{.network = &network,
                               .idleLimit = std::chrono::seconds(5),
                               .diagnostics = [this](const QString &line) { logs.append(line); }}),
            .anthropicBaseUrl = anthropicBase.isEmpty() ? QUrl(server.urlOf(u"/anthropic"_s)) : anthropicBase,
            .openAiBaseUrl = openAiBase.isEmpty() ? QUrl(server.urlOf(u"/openai"_s)) : openAiBase});
        panel = new AiAssistantPanel(std::move(service), &root);
        panel->resize(600, 600);
        panel->show();
        ASSERT_TRUE(testing::waitUntil([this] { return !panel->model()->loadUnderWay(); }));
    }

    KeyRow *row(AiProvider provider) const
    {
        return partOf<KeyRow>(panel, u"ai-key-row-"_s + enumName(provider));
    }

    static void type(KeyRow *keyRow, const QString &text) { keyRow->field()->editor()->setText(text); }

    /// Presses Verify and waits for the check and the reload after it.
    void verify(KeyRow *keyRow)
    {
        ASSERT_TRUE(keyRow);
        keyRow->verifyButton()->setFocus();
        tap(keyRow->verifyButton());
        EXPECT_EQ(keyRow->model()->state(), KeyState::checking);
        EXPECT_TRUE(keyRow->verifyButton()->isDisabledState());
        ASSERT_TRUE(testing::waitUntil([&] { return keyRow->model()->state() != KeyState::checking; }));
        // The panel's load after the check lands too.
        ASSERT_TRUE(testing::waitUntil([&] { return !panel->model()->loadUnderWay(); }));
    }

    /// Every text a person could read in the panel, typed ones included.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : panel->findChildren<QLabel *>())
            texts.append(label->text());
        for (const QLineEdit *edit : panel->findChildren<QLineEdit *>())
            texts << edit->text() << edit->placeholderText() << edit->displayText();
        for (const DeskPill *pill : partsOf<DeskPill>(panel))
            texts.append(pill->label());
        return texts;
    }

    QNetworkAccessManager network;
    LoopbackServer server;
    std::shared_ptr<testing::MemorySecretStore> secrets = std::make_shared<testing::MemorySecretStore>();
    QStringList logs;
    AiAssistantPanel *panel = nullptr;
};

struct VerifyCase {
    std::string name;
    /// The provider's status; none: the connection is refused.
    std::optional<int> status;
    KeyState state;
    bool failureShown;
    int modelsListed;
};

class AiKeyVerifyTest : public AiKeysPanelTest, public ::testing::WithParamInterface<VerifyCase>
{};

TEST_P(AiKeyVerifyTest, AVerifiedKeyEndsValidOrInvalidAndTheModelsFollow)
{
    const VerifyCase &given = GetParam();
    if (given.status)
        server.scriptTimes(2, answering(*given.status, *given.status == 200 ? anthropicModels() : "{}"));
    open(given.status ? QUrl() : refusingAddress());
    tap(panel->findChild<QWidget *>(u"ai-own-key-show"_s));
    KeyRow *anthropic = row(AiProvider::anthropic);
    ASSERT_TRUE(anthropic);
    EXPECT_EQ(anthropic->model()->state(), KeyState::unknown);

    type(anthropic, u"  sk-ant-typed-key-0001 \n"_s);
    verify(anthropic);

    EXPECT_EQ(anthropic->model()->state(), given.state);
    EXPECT_EQ(secrets->values.value(u"ai.key.anthropic"_s), u"sk-ant-typed-key-0001"_s) << "stored trimmed";
    ASSERT_TRUE(anthropic->pill());
    const QString pill = anthropic->pill()->label();
    if (given.state == KeyState::valid) {
        EXPECT_EQ(pill, u"Key works"_s);
    } else {
        EXPECT_TRUE(pill.startsWith(u"Request failed: "_s)) << pill.toStdString();
        EXPECT_EQ(pill.size() > u"Request failed: "_s.size(), given.failureShown) << pill.toStdString();
    }
    EXPECT_EQ(panel->model()->models().size(), given.modelsListed);
    EXPECT_EQ(bool(partOf<ModelDropdown>(panel)), given.modelsListed > 0);
    if (given.status) {
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_EQ(server.requests().first().headers.value("x-api-key"), "sk-ant-typed-key-0001");
    }
    EXPECT_TRUE(row(AiProvider::openai)) << "the rows stay shown";
}

INSTANTIATE_TEST_SUITE_P(Answers, AiKeyVerifyTest,
                         ::testing::Values(VerifyCase{"accepted", 200, KeyState::valid, false, 2},
                                           VerifyCase{"unauthorized", 401, KeyState::invalid, false, 0},
                                           VerifyCase{"refused", std::nullopt, KeyState::invalid, true, 0}),
                         [](const auto &test) { return test.param.name; });

TEST_F(AiKeysPanelTest, AStoredKeyShowsOnlyAsAMaskedHintAndIsVerifiedAsStored)
{
    secrets->values.insert(u"ai.key.anthropic"_s, storedAnthropicKey);
    server.script(answering(200, anthropicModels()));
    open();
    KeyRow *anthropic = row(AiProvider::anthropic);
    ASSERT_TRUE(anthropic) << "a stored key shows the rows";
    ASSERT_TRUE(testing::waitUntil([&] { return anthropic->model()->state() == KeyState::valid; }));
    EXPECT_EQ(anthropic->pill()->label(), u"Key works"_s) << "shown as working without a request";
    EXPECT_EQ(anthropic->field()->text(), QString());
    EXPECT_EQ(anthropic->field()->editor()->placeholderText(), u"sk-ant-…9xQz"_s);

    // The eye shows what is typed, and there is nothing typed.
    tap(anthropic->eye());
    EXPECT_FALSE(anthropic->obscured());
    EXPECT_EQ(anthropic->field()->editor()->echoMode(), QLineEdit::Normal);
    for (const QString &text : shownTexts())
        EXPECT_FALSE(text.contains(u"SECRET"_s)) << text.toStdString();

    // Verify with the field empty checks the stored key, unchanged.
    server.scriptTimes(2, answering(200, anthropicModels()));
    verify(anthropic);
    EXPECT_EQ(anthropic->model()->state(), KeyState::valid);
    EXPECT_EQ(secrets->values.value(u"ai.key.anthropic"_s), storedAnthropicKey);
    ASSERT_GE(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].headers.value("x-api-key"), storedAnthropicKey.toUtf8());
    for (const QString &line : logs)
        EXPECT_FALSE(line.contains(u"SECRET"_s)) << line.toStdString();
}

TEST_F(AiKeysPanelTest, TheEyeShowsANewlyTypedKey)
{
    open();
    tap(panel->findChild<QWidget *>(u"ai-own-key-show"_s));
    KeyRow *openai = row(AiProvider::openai);
    ASSERT_TRUE(openai);
    type(openai, u"sk-new"_s);
    EXPECT_EQ(openai->field()->editor()->displayText(), u"••••••"_s);
    tap(openai->eye());
    EXPECT_EQ(openai->field()->editor()->displayText(), u"sk-new"_s);
    tap(openai->eye());
    EXPECT_TRUE(openai->obscured());
}

TEST_F(AiKeysPanelTest, WithoutAKeyTheModelIsAutoAndTheRowsWaitForTheButton)
{
    open();
    EXPECT_TRUE(panel->findChild<QWidget *>(u"ai-model-none"_s));
    EXPECT_TRUE(shownTexts().contains(u"Add your own key below to use the assistant."_s));
    EXPECT_FALSE(row(AiProvider::anthropic));
    tap(panel->findChild<QWidget *>(u"ai-own-key-show"_s));
    for (AiProvider provider : {AiProvider::anthropic, AiProvider::openai}) {
        KeyRow *keyRow = row(provider);
        ASSERT_TRUE(keyRow);
        EXPECT_EQ(keyRow->model()->state(), KeyState::unknown);
        EXPECT_FALSE(keyRow->pill());
        EXPECT_EQ(keyRow->field()->text(), QString());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AiKeysPanelTest, AStoredDefaultNoProviderListsShowsAutoAndIsKept)
{
    secrets->values.insert(u"ai.key.anthropic"_s, storedAnthropicKey);
    secrets->values.insert(u"ai.defaultModel"_s, u"claude-gone"_s);
    server.script(answering(200, anthropicModels()));
    open();
    auto *dropdown = partOf<ModelDropdown>(panel);
    ASSERT_TRUE(dropdown);
    EXPECT_EQ(dropdown->headerLabel(), u"Auto"_s);
    EXPECT_EQ(panel->model()->selectedId(), QString());
    EXPECT_EQ(secrets->values.value(u"ai.defaultModel"_s), u"claude-gone"_s);

    // Picking a model pins it; the automatic item removes the pin.
    tap(dropdown->header());
    ASSERT_TRUE(dropdown->isOpen());
    const QList<QWidget *> items = dropdown->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->property("modelId").toString(), QString()) << "the automatic choice first";
    const auto haiku = std::find_if(items.begin(), items.end(), [](const QWidget *item) {
        return item->property("modelId").toString() == u"claude-haiku-5"_s;
    });
    ASSERT_NE(haiku, items.end());
    tap(*haiku);
    ASSERT_TRUE(testing::waitUntil([&] {
        return secrets->values.value(u"ai.defaultModel"_s) == u"claude-haiku-5"_s;
    }));
    auto *pinned = partOf<ModelDropdown>(panel);
    ASSERT_TRUE(testing::waitUntil([&] {
        pinned = partOf<ModelDropdown>(panel);
        return pinned && pinned->headerLabel() == u"Haiku"_s;
    }));
    tap(pinned->header());
    tap(pinned->items()[0]);
    ASSERT_TRUE(testing::waitUntil([&] { return !secrets->values.contains(u"ai.defaultModel"_s); }));
}

struct HintCase {
    QString key;
    QString hint;
};

TEST(MaskedKeyHint, ShowsTheStartAndTheLastFourOfLongKeysOnly)
{
    for (const HintCase &given :
         {HintCase{u"sk-ant-api03-abcdefghijklmnop-WXYZ"_s, u"sk-ant-…WXYZ"_s},
          HintCase{u"  sk-proj-0123456789abcdef  "_s, u"sk-proj…cdef"_s},
          HintCase{u"short-key-12"_s, u"…y-12"_s}, HintCase{u"abc"_s, u"…"_s}, HintCase{u""_s, QString()}})
        EXPECT_EQ(maskedKeyHint(given.key), given.hint) << given.key.toStdString();
}

} // namespace
} // namespace kestrovale
