// Draws the update wall over a stand-in main page on the screen it runs on
// and writes a screenshot: update_wall_shot <output folder> [<language code> [dark|light]]
// writes update_wall.png there (English and dark unless told).
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/update/desk_update_gate.h"
#include "kestrovale/update/desk_update_host.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

#include <QCoroTask>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    using namespace kestrovale;
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).filePath(u"update_wall.png"_s);
    const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"en"_s;
    const bool dark = argc <= 3 || QString::fromLocal8Bit(argv[3]) != u"light";

    QWidget root;
    root.setWindowTitle(u"Kestrovale"_s);
    DeskThemeScope::install(&root, DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(code));
    root.resize(1280, 820);

    QTemporaryDir folder;
    AppEngine engine(EngineInit{.window = &root}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));
    const DeskUpdatePolicy policy{.state = DeskUpdateState::required, .forBuild = 812, .latest = 900};
    QCoro::waitFor(engine.preferences().setText(u"update.policy.v1"_s, policy.encode()));
    DeskUpdateGate gate(
        std::make_shared<DeskUpdateClient>(), engine.preferences(),
        DeskUpdateGateSettings{.build = []() -> QCoro::Task<std::optional<DeskUpdateBuild>> {
                                   co_return DeskUpdateBuild{812, u"1.4.0"_s};
                               },
                               .channel = []() -> QCoro::Task<std::optional<DeskInstallChannel>> {
                                   co_return DeskInstallChannel::linuxDirect;
                               }});
    QCoro::waitFor(gate.restore());

    // The stand-in main page: a library's headline and a few rows.
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(48, 40, 48, 40);
    auto *title = new QLabel(u"Library"_s, page);
    QFont big = title->font();
    big.setPixelSize(28);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    for (const QString &row : {u"Morning show — opening"_s, u"Keynote draft 3"_s, u"Product tour, German"_s})
        column->addWidget(new QLabel(row, page));
    column->addStretch();

    auto *host = new DeskUpdateHost(engine, gate, page, {}, {.launch = [](const QUrl &) { return false; }},
                                    &root);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    root.show();

    // The gate decides on the event loop, so the wall shows some time after
    // the start; a loaded machine (a sanitized build, tests side by side) may
    // take seconds. The shot waits for it, then for one more paint.
    int status = 1;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (host->showing()) {
            poll.stop();
            QTimer::singleShot(500, &app, [&] {
                const QPixmap shot = root.screen()->grabWindow(root.winId());
                status = shot.save(output) ? 0 : 1;
                app.quit();
            });
        } else if (waited.elapsed() > 30000) {
            std::fputs("the update wall did not show within 30 s\n", stderr);
            app.quit();
        }
    });
    poll.start(100);
    app.exec();
    return status;
}
