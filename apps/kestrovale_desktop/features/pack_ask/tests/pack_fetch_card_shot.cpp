// The question before a speech pack's download over a prompter-like page,
// light and dark: shown for looking at by eye, or, given a folder, written
// there as pack-fetch-light.png and pack-fetch-dark.png.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/pack_ask/pack_fetch_card.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Pack question (dark)"_s : u"Pack question (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(960, 640);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *text = new QLabel(u"Good evening, and welcome to the harbour festival. Tonight we begin with "
                            u"the choir of the old school."_s,
                            root.get());
    QFont big = text->font();
    big.setPixelSize(34);
    big.setBold(true);
    text->setFont(big);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    return root;
}

QCoro::Task<void> ask(QWidget *over, bool &answered)
{
    const auto asking = showPackFetchCard(over, PackFetchFacts{u"Deutsch"_s, 682});
    co_await asking;
    answered = true;
}

// The card's window goes unanswered: its question is answered no from the
// event loop, which ends the asking.
void closeUnanswered(std::unique_ptr<QWidget> &root, const bool &answered)
{
    root.reset();
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        auto light = page(false);
        light->show();
        bool answered = false;
        auto asking = ask(light.get(), answered);
        const int status = app.exec();
        closeUnanswered(light, answered);
        return status;
    }

    QDir().mkpath(folder);
    int status = 0;
    for (const bool dark : {false, true}) {
        auto root = page(dark);
        root->move(0, 0);
        root->show();
        bool answered = false;
        auto asking = ask(root.get(), answered);
        // Past the card's 220 ms entrance, and drawn.
        QTimer::singleShot(1200, &app, [&] {
            const QPixmap shot = root->screen()->grabWindow(root->winId());
            const QString file = folder + (dark ? u"/pack-fetch-dark.png"_s : u"/pack-fetch-light.png"_s);
            if (!shot.save(file))
                status = 1;
            app.quit();
        });
        app.exec();
        closeUnanswered(root, answered);
    }
    return status;
}
