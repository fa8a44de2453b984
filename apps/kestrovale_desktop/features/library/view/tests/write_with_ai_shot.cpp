// The write-with-AI dialog over a sample page, light and dark: empty, with
// a draft and its history, with the style list open, and after a failure in
// the cloud. Shown for looking at by eye, or, given a folder, written there
// as write-with-ai-<stage>-light.png and -dark.png.
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desktop_ai/testing/held_text_engine.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/write_with_ai_dialog.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// The states a picture can show. bringTo() plays the steps that lead to each, starting from a
// freshly opened dialog.
enum class Stage { empty, draft, styles, failure };

struct Shot {
    QString name;
    Stage stage;
};

const QString firstDraft
    = u"Good evening, and welcome to the old harbour. Tonight we meet the boats that still go out "
      u"every morning, and the people who keep them going."_s;
// Answers the second request, so it is the draft on show in the `draft` and `styles` pictures,
// while the first one has already been replaced.
const QString secondDraft
    = u"Good evening, harbour friends!\n\nTonight belongs to the old boats that still sail at dawn — "
      u"and to the menders, painters and families who keep them afloat. Settle in, and let's "
      u"meet them."_s;

std::unique_ptr<QWidget> page(bool dark)
{
    // Layout and heading are children of the page and are freed with it. The stretch at the end
    // keeps the heading at the top.
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Write with AI (dark)"_s : u"Write with AI (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(1000, 760);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(u"Library"_s, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    column->addStretch();
    return root;
}

std::shared_ptr<MemoryScriptRepository> library()
{
    auto made = std::make_shared<MemoryScriptRepository>();
    made->put(MemoryScriptRepository::script(u"s1"_s, u"Harbour evening"_s,
                                             u"Good evening. The tide comes in at eight."_s));
    made->put(MemoryScriptRepository::script(u"s2"_s, u"Morning market"_s,
                                             u"Fresh from the boats: the market opens at six."_s));
    // The blank title is on purpose: it shows how the style list labels a text that has none.
    made->put(MemoryScriptRepository::script(u"s3"_s, u"  "_s,
                                             u"Welcome aboard, everyone, and mind the gangway."_s));
    return made;
}

QCoro::Task<void> openDialog(QWidget *over, std::shared_ptr<DesktopAi> ai,
                             std::shared_ptr<ScriptRepository> scripts, bool &done)
{
    // The dialog's answer is not used; only its end matters. `done` is a reference into shoot(),
    // which therefore waits for it before returning.
    const auto asking = showWriteWithAiDialog(over, std::move(ai), std::move(scripts));
    co_await asking;
    done = true;
}

void send(QPlainTextEdit *field, const QString &instruction)
{
    // The text is set at once instead of typed. sendEvent() delivers the key before it returns,
    // which bringTo() needs, because it finishes the engine on the very next line.
    field->setPlainText(instruction);
    field->moveCursor(QTextCursor::End);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
}

void bringTo(Stage stage, QWidget *over, HeldTextEngine &engine)
{
    auto *field = over->findChild<QPlainTextEdit *>(deskWriteAskKey.toString());
    // An empty dialog is already the wanted picture. If the field is not found, the stage is left
    // as it is.
    if (!field || stage == Stage::empty)
        return;
    // Fails the very first request, so this picture has no draft and no history.
    if (stage == Stage::failure) {
        send(field, u"A short welcome for the harbour evening"_s);
        engine.finish(AiFailure(AiFailureKind::offline));
        return;
    }
    send(field, u"A short welcome for the harbour evening"_s);
    engine.finish(firstDraft);
    send(field, u"Warmer, and name the people who keep the boats going"_s);
    engine.finish(secondDraft);
    if (stage == Stage::styles) {
        if (QWidget *style = over->findChild<QWidget *>(deskWriteStyleKey.toString())) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), style->mapToGlobal(QPointF(8, 8)),
                              Qt::LeftButton, Qt::LeftButton, {});
            // The release lists no button as still held, since that argument gives the state after
            // the event. Both events are needed to make a click.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), style->mapToGlobal(QPointF(8, 8)),
                                Qt::LeftButton, {}, {});
            QCoreApplication::sendEvent(style, &press);
            QCoreApplication::sendEvent(style, &release);
        }
    }
}

bool shoot(QApplication &app, const Shot &shot, bool dark, const QString &file)
{
    auto cloud = std::make_shared<HeldTextEngine>(u"cloud:assist"_s, true);
    auto device = std::make_shared<HeldTextEngine>(u"device:gemma"_s, false);
    // The device engine is listed but unavailable, which leaves the cloud engine to answer;
    // bringTo() is given that one.
    device->setAvailable(false);
    ScriptedDeskAi desk({.textEngines = {device, cloud}});
    desk.textConsent->allow(false);

    std::unique_ptr<QWidget> root = page(dark);
    root->move(0, 0);
    root->show();
    root->activateWindow();
    bool done = false;
    // The task is held in a variable for as long as the dialog runs.
    auto flow = openDialog(root.get(), desk.ai, library(), done);
    // Past the card's entrance, then drawn a while in its stage.
    QTimer::singleShot(400, &app, [&] { bringTo(shot.stage, root.get(), *cloud); });
    // Without a file there is nothing to save, so just showing the dialog counts as success. With
    // one, this stays false until the picture is written.
    bool saved = file.isEmpty();
    if (!file.isEmpty()) {
        // Fires one second after bringTo() at 400 ms, so the stage has time to be drawn. The
        // picture is taken from the screen, so the page has to be visible there, and whatever
        // covers it would be in the picture.
        QTimer::singleShot(1400, &app, [&] {
            saved = root->screen()->grabWindow(root->winId()).save(file);
            app.quit();
        });
    }
    app.exec();
    // Destroying the page ends the dialog, and the loop then runs events until the coroutine has
    // set `done`, a local it must not outlive.
    root.reset();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    cloud->finish(AiFailure(AiCancelled{}));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Shot shots[] = {{u"empty"_s, Stage::empty},
                          {u"draft"_s, Stage::draft},
                          {u"styles"_s, Stage::styles},
                          {u"failure"_s, Stage::failure}};
    // With no folder, only the light `draft` stage is shown, and it stays until the window is
    // closed.
    if (folder.isEmpty())
        return shoot(app, shots[1], false, QString()) ? 0 : 1;

    QDir().mkpath(folder);
    int status = 0;
    // Four stages in two themes make eight files, such as write-with-ai-draft-dark.png. A picture
    // that fails sets the exit code to 1 but does not stop the others.
    for (const Shot &shot : shots) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/write-with-ai-"_s + shot.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (!shoot(app, shot, dark, file))
                status = 1;
        }
    }
    return status;
}
