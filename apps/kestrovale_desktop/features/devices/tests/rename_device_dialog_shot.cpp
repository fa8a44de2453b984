// The rename dialog over a sample page, light and dark: as it opens for a
// device, for a collection with a name suggestion on offer, and while the
// suggestion is worked out. Shown for looking at by eye, or, given a folder,
// written there as rename-device[-sparkle|-thinking]-light.png and -dark.png.
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

struct Stage {
    QString suffix;
    bool suggesting = false;
    bool busy = false;
};

QCoro::Task<std::optional<QString>> noName()
{
    co_return std::nullopt;
}

/// A suggestion that is on offer, or being worked out, and never answers.
NameSuggestion stillSuggestion(Observable *changes, bool busy)
{
    return NameSuggestion{
        .label = u"Suggest a name"_s,
        .changes =
            [changes](std::function<void()> listener) { return changes->observe(std::move(listener)); },
        .busy = [busy] { return busy; },
        .available = [](const QString &) { return true; },
        .suggest = [] { return noName(); },
        .stop = [] {},
        .current = [] { return u"Drafts"_s; },
    };
}

std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Rename (dark)"_s : u"Rename (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(960, 640);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *title = new QLabel(u"My devices"_s, root.get());
    QFont big = title->font();
    big.setPixelSize(28);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    for (const QString &row : {u"Studio laptop"_s, u"Reading tablet"_s, u"Phone in the pocket"_s})
        column->addWidget(new QLabel(row, root.get()));
    column->addStretch();
    return root;
}

QCoro::Task<void> rename(QWidget *over, Stage stage, Observable *changes, bool &done)
{
    RenameDialogOptions options;
    QString name = u"Studio laptop"_s;
    if (stage.suggesting) {
        name = u"Drafts"_s;
        options = RenameDialogOptions{.title = u"Edit collection"_s,
                                      .placeholder = u"Name"_s,
                                      .hint = u""_s,
                                      .suggest = stillSuggestion(changes, stage.busy)};
    }
    const auto asking = showRenameDeviceDialog(over, name, std::move(options));
    co_await asking;
    done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {{u""_s}, {u"-sparkle"_s, true, false}, {u"-thinking"_s, true, true}};
    Observable changes;
    if (folder.isEmpty()) {
        auto light = page(false);
        light->show();
        bool done = false;
        auto asking = rename(light.get(), stages[1], &changes, done);
        const int status = app.exec();
        light.reset();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return status;
    }

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        for (const bool dark : {false, true}) {
            auto root = page(dark);
            root->move(0, 0);
            root->show();
            root->activateWindow();
            bool done = false;
            auto asking = rename(root.get(), stage, &changes, done);
            // Past the card's 220 ms entrance and the field's focus, and drawn.
            QTimer::singleShot(1200, &app, [&] {
                // The band of light held over the words.
                if (auto *thinking = root->findChild<KestrovaleThinkingText *>(renameThinkingKey.toString());
                    thinking && thinking->sweep()) {
                    thinking->sweep()->pause();
                    thinking->sweep()->setCurrentTime(700);
                    thinking->repaint();
                }
                const QPixmap pixels = root->screen()->grabWindow(root->winId());
                const QString file = folder + u"/rename-device"_s + stage.suffix
                    + (dark ? u"-dark.png"_s : u"-light.png"_s);
                if (!pixels.save(file))
                    status = 1;
                app.quit();
            });
            app.exec();
            // The window goes unanswered: the dialog answers none from the
            // event loop, which ends the asking.
            root.reset();
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    return status;
}
