#include "widget_parts.h"

#include "kestrovale/desktop/testing/keyring_fixture.h"

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "kestrovale/settings_window/ai_assistant_panel.h"
#include "kestrovale/settings_window/ai_key_row.h"
#include "kestrovale/settings_window/ai_keys_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::LoopbackServer;
using testing::partOf;
using testing::partsOf;

QStringList messages;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages.append(message);
}

/// The AI keys panel over the real login keyring, each opening with an
/// assistant service of its own, as each opening of the settings does.
class AiKeysKeyringTest : public testing::KeyringFixture
{
protected:
    AiKeysKeyringTest()
    {
        network.setProxy(QNetworkProxy::NoProxy);
        DeskThemeScope::install(&root, DeskColors::light());
        l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
        root.resize(700, 700);
        root.show();
    }

    void TearDown() override
    {
        closePanel();
        for (const AiProvider provider : {AiProvider::anthropic, AiProvider::openai})
            testing::resultOf(keyring->remove(AiAssistantService::keyName(provider)));
        KeyringFixture::TearDown();
    }

    void openPanel()
    {
        auto service = std::make_shared<AiAssistantService>(
            AiAssistantSettings{.secrets = std::make_shared<KeychainSecretStore>(u"Kestrovale tests"_s),
                                .http = std::make_shared<AiHttp>(AiHttpSettings{.network = &network}),
                                .anthropicBaseUrl = QUrl(server.urlOf(u"/"_s)),
                                .openAiBaseUrl = QUrl(server.urlOf(u"/"_s))});
        panel = new AiAssistantPanel(std::move(service), &root);
        panel->show();
        ASSERT_TRUE(testing::waitUntil([this] { return !panel->model()->loadUnderWay(); }));
    }

    void closePanel()
    {
        delete panel;
        panel = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    KeyRow *anthropicRow() const { return partOf<KeyRow>(panel, u"ai-key-row-anthropic"_s); }

    QNetworkAccessManager network;
    LoopbackServer server;
    QWidget root;
    AiAssistantPanel *panel = nullptr;
};

TEST_F(AiKeysKeyringTest, ASavedKeyIsInTheKeyringAloneAndReopenedShowsOnlyItsHint)
{
    const QString key = u"sk-ant-api03-kestrovale-panel-5519"_s;
    const auto answer = [](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.headers = {{"Content-Type", "application/json"}},
                                      .body = R"({"data":[{"id":"claude-opus-5","display_name":"Opus"}]})"};
    };
    server.scriptTimes(3, answer);
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    openPanel();
    QTest::mouseClick(panel->findChild<QWidget *>(u"ai-own-key-show"_s), Qt::LeftButton);
    KeyRow *row = anthropicRow();
    ASSERT_TRUE(row);
    row->field()->editor()->setText(u" "_s + key + u" "_s);
    QTest::mouseClick(row->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::waitUntil([&] { return row->model()->state() == KeyState::valid; }));
    ASSERT_TRUE(testing::waitUntil([&] { return !panel->model()->loadUnderWay(); }));
    EXPECT_FALSE(panel->model()->models().isEmpty());
    closePanel();

    // Reopened: the key is stored and shows as working, only as its hint.
    openPanel();
    row = anthropicRow();
    ASSERT_TRUE(row);
    ASSERT_TRUE(testing::waitUntil([&] { return row->model()->state() == KeyState::valid; }));
    EXPECT_EQ(row->field()->text(), QString());
    EXPECT_EQ(row->field()->editor()->placeholderText(), u"sk-ant-…5519"_s);
    for (const QLineEdit *edit : panel->findChildren<QLineEdit *>())
        EXPECT_FALSE(edit->text().contains(u"panel"_s) || edit->placeholderText().contains(u"panel"_s));
    for (const QLabel *label : panel->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(u"panel-5519"_s)) << label->text().toStdString();
    closePanel();
    qInstallMessageHandler(previous);

    // The system's own tool finds it under the app's service.
    QProcess lookup;
    lookup.start(u"secret-tool"_s,
                 {u"lookup"_s, u"user"_s, u"ai.key.anthropic"_s, u"server"_s, u"Kestrovale tests"_s});
    ASSERT_TRUE(lookup.waitForFinished(20000)) << "secret-tool (libsecret-tools) is needed";
    EXPECT_EQ(QString::fromUtf8(lookup.readAllStandardOutput()).trimmed(), key);

    EXPECT_FALSE(messages.isEmpty()) << "the requests were logged";
    for (const QString &message : messages)
        EXPECT_FALSE(message.contains(u"5519"_s)) << message.toStdString();
    // HOME is the test's own: its preferences, data and the keyring's files.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains("panel-5519")) << file.fileName().toStdString();
        }
    }
}

} // namespace
} // namespace kestrovale
