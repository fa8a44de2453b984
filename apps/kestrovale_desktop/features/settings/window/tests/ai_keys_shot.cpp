// The AI keys panel, light and dark: a stored Anthropic key shown as its
// masked hint and working, the model list it reaches, and an OpenAI key
// whose check could not reach the provider; written into the folder given
// as the one argument as settings-ai-keys-light.png and -dark.png.
#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "kestrovale/settings_window/ai_assistant_panel.h"
#include "kestrovale/settings_window/ai_key_row.h"
#include "kestrovale/settings_window/ai_keys_model.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPixmap>
#include <QTcpServer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

KeyRow *rowOf(QWidget *panel, const QString &name)
{
    for (QWidget *child : panel->findChildren<QWidget *>(name))
        if (auto *row = dynamic_cast<KeyRow *>(child))
            return row;
    return nullptr;
}

bool shoot(const QString &folder, bool dark)
{
    using testing::LoopbackServer;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    LoopbackServer server;
    for (int i = 0; i < 3; ++i)
        server.script([](const LoopbackServer::Request &, LoopbackServer &) {
            return LoopbackServer::Answer{
                .headers = {{"Content-Type", "application/json"}},
                .body = R"({"data":[{"id":"claude-opus-5","display_name":"Claude Opus 5"},)"
                        R"({"id":"claude-haiku-5","display_name":"Claude Haiku 5"}]})"};
        });
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl refusing(u"http://127.0.0.1:%1/"_s.arg(closed.serverPort()));
    closed.close();
    auto secrets = std::make_shared<testing::MemorySecretStore>();
    secrets->values.insert(u"ai.key.anthropic"_s, u"sk-ant-api03-shotshotshotshotshot-7Q2w"_s);
    secrets->values.insert(u"ai.defaultModel"_s, u"claude-opus-5"_s);
    auto service = std::make_shared<AiAssistantService>(AiAssistantSettings{
        .secrets = secrets,
        .http = std::make_shared<AiHttp>(AiHttpSettings{.network = &network,
                                                        .diagnostics = [](const QString &) {}}),
        .anthropicBaseUrl = QUrl(server.urlOf(u"/"_s)),
        .openAiBaseUrl = refusing});

    QWidget root;
    root.resize(560, 560);
    DeskThemeScope::install(&root, dark ? DeskColors::dark() : DeskColors::light());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.setAutoFillBackground(true);
    QPalette palette = root.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(DeskThemeScope::of(&root)->colors().panel));
    root.setPalette(palette);
    auto *column = new QVBoxLayout(&root);
    column->setContentsMargins(24, 8, 24, 24);
    auto *panel = new AiAssistantPanel(service, &root);
    column->addWidget(panel);
    column->addStretch(1);
    root.show();
    if (!testing::waitUntil([&] { return !panel->model()->loadUnderWay(); }))
        return false;
    KeyRow *openai = rowOf(panel, u"ai-key-row-openai"_s);
    if (!openai)
        return false;
    openai->field()->editor()->setText(u"sk-proj-typed"_s);
    openai->model()->verify(openai->field()->text());
    if (!testing::waitUntil([&] {
            return openai->model()->state() == KeyState::invalid && !panel->model()->loadUnderWay();
        }))
        return false;
    // The buttons' colours move over 140 ms.
    QEventLoop settle;
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    return root.grab().save(folder + u"/settings-ai-keys-"_s + (dark ? u"dark"_s : u"light"_s) + u".png"_s);
}

} // namespace
} // namespace kestrovale

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    const bool light = kestrovale::shoot(folder, false);
    const bool dark = kestrovale::shoot(folder, true);
    return light && dark ? 0 : 1;
}
