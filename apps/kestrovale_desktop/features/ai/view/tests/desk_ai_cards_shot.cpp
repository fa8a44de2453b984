// The AI's two cards over a sample page, light and dark: where to run the
// fixing of a text while the model is not downloaded, the offer of this
// computer after the allowance ran out, and the text tools' consent. Shown
// for looking at by eye, or, given a folder, written there as
// desk-ai-where[-failure]-light.png, desk-ai-consent-light.png and their
// -dark.png.
#include "desk_ai_where_card.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

struct Stage {
    QString name;
    std::function<QCoro::Task<void>(QWidget *over)> open;
};

QCoro::Task<void> where(QWidget *over, std::optional<AiFailure> failure)
{
    co_await showDeskAiWhere(over,
                             {.action = AiAction::fix,
                              .stored = std::nullopt,
                              .deviceReady = false,
                              .packBytes = DeviceModel::spec().totalByteCount(),
                              .failure = std::move(failure)});
}

QCoro::Task<void> consent(QWidget *over)
{
    co_await showDeskAiConsent(over, true);
}

std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"AI cards (dark)"_s : u"AI cards (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(960, 720);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(u"Evening news"_s, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    for (const QString &line : {u"Good evening, and welcome."_s, u"Our first story tonight…"_s})
        column->addWidget(new QLabel(line, root.get()));
    column->addStretch();
    return root;
}

/// The card over the page, saved to `file` past its entrance; false when the
/// file could not be written.
bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    std::unique_ptr<QWidget> root = page(dark);
    root->move(0, 0);
    root->show();
    root->activateWindow();
    QCoro::Task<void> flow = stage.open(root.get());
    bool saved = false;
    QTimer::singleShot(1200, &app, [&] {
        saved = root->screen()->grabWindow(root->winId()).save(file);
        app.quit();
    });
    app.exec();
    // The card ends with its window, from the event loop, and with it the flow.
    root.reset();
    while (!flow.isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const DateTime renews = *DateTime::fromFields({.year = 2026, .month = 2, .day = 1}, true);
    const Stage stages[] = {
        {u"desk-ai-where"_s, [](QWidget *over) { return where(over, std::nullopt); }},
        {u"desk-ai-where-failure"_s,
         [renews](QWidget *over) { return where(over, AiFailure::limitUntil(renews)); }},
        {u"desk-ai-consent"_s, [](QWidget *over) { return consent(over); }},
    };
    if (folder.isEmpty()) {
        std::unique_ptr<QWidget> root = page(false);
        root->show();
        QCoro::Task<void> flow = stages[0].open(root.get());
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages)
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
