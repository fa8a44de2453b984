// The rename dialog over a sample page, light and dark: as it opens for a
// device, for a collection with a name suggestion on offer, and while the
// suggestion is worked out. Shown for looking at by eye, or, given a folder,
// written there as rename-device[-sparkle|-thinking]-light.png and -dark.png.
#include "shot_page.h"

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
    return kestrovale::testing::shotPage({.title = u"Rename"_s,
                                          .heading = u"My devices"_s,
                                          .lines = {u"Studio laptop"_s, u"Reading tablet"_s,
                                                    u"Phone in the pocket"_s}},
                                         dark);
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
    if (folder.isEmpty())
        return kestrovale::testing::showCard(app, page(false), [&](QWidget *over, bool &done) {
            return rename(over, stages[1], &changes, done);
        });

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/rename-device"_s + stage.suffix
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            // Past the card's 220 ms entrance and the field's focus, and drawn.
            const bool saved = kestrovale::testing::shootCard(
                app, page(dark), file,
                [&](QWidget *over, bool &done) { return rename(over, stage, &changes, done); }, 1200,
                [](QWidget *over) {
                    // The band of light held over the words.
                    if (auto *thinking = over->findChild<KestrovaleThinkingText *>(
                            renameThinkingKey.toString());
                        thinking && thinking->sweep()) {
                        thinking->sweep()->pause();
                        thinking->sweep()->setCurrentTime(700);
                        thinking->repaint();
                    }
                });
            if (!saved)
                status = 1;
        }
    }
    return status;
}
