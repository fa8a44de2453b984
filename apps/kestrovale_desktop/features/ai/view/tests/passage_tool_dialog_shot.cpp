// The passage tool over a sample page, light and dark, in each of its
// faces: ready with an instruction written, running with the words growing,
// with a result, and after a failure. Shown for looking at by eye, or,
// given a folder, written there as passage-tool-<face>-light.png and -dark.png.

#include "kestrovale/ai/testing/fake_engines.h"
#include "kestrovale/desktop_ai/testing/held_text_engine.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai_view/passage_tool_dialog.h"
#include "kestrovale/l10n/localization_scope.h"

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

enum class Face { ready, running, result, failure };

// A face and the name it goes by in the picture's file name.
struct Stage {
    QString name;
    Face face;
};

// The passage given to the tool is cut from this text by offsets, so rewording it moves the
// passage. The first sentence has 41 characters and a space follows, which makes 42 the T of
// "Tonight".
const QString script
    = u"Good evening, and welcome to the harbour. Tonight we look at the old boats that still "
      u"go out every morning, and at the people who keep them going."_s;

// Must stay longer than the 150 characters the running face shows, or that face would have the
// whole text in it.
const QString rewritten
    = u"Good evening, and welcome to the harbour.\n\nTonight: the old boats that still sail "
      u"at dawn, and the people who keep them afloat — the menders, the painters and the "
      u"families who have fished these waters for generations."_s;

// Theme and language are installed on the root, the very window the tool opens over, so one
// process can show light and dark pages in turn. The labels belong to the root, and the caller
// owns it.
std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Passage tool (dark)"_s : u"Passage tool (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(960, 700);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(u"Harbour evening"_s, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    auto *body = new QLabel(script, root.get());
    body->setWordWrap(true);
    column->addWidget(body);
    column->addStretch();
    return root;
}

// Sets done once the dialog has answered. The flag is held by reference across the wait, so the
// caller must keep it alive until then.
QCoro::Task<void> openTool(QWidget *over, std::shared_ptr<DesktopAi> ai, bool &done)
{
    const auto asking = showPassageToolDialog(over, std::move(ai), u"en"_s, Passage::of(script, 42, 122),
                                              PassageTool::rewrite);
    co_await asking;
    done = true;
}

// Sent straight to the widget, so it arrives whether or not the widget has the keyboard focus.
void pressEnter(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

/// Brings the open tool to its face: the instruction written, then run
/// on the held engine as far as the face needs.
void bringTo(Face face, QWidget *over, HeldTextEngine &engine)
{
    // Null when the tool's card is not open, and then there is nothing to drive.
    auto *instruction = over->findChild<QPlainTextEdit *>(passageAskKey.toString());
    if (!instruction)
        return;
    instruction->setPlainText(u"Warmer, and say who keeps the boats going"_s);
    // Setting the text leaves the cursor at its start; this puts it where typing would have.
    instruction->moveCursor(QTextCursor::End);
    if (face == Face::ready)
        return;
    // The run has to start before the engine is written to or finished. Writing alone leaves the
    // run open, which is what keeps the running face on show.
    pressEnter(instruction);
    if (face == Face::running)
        engine.write(rewritten.left(150));
    else if (face == Face::result)
        engine.finish(rewritten);
    else
        engine.finish(AiFailure(AiFailureKind::busy));
}

// Opens the tool over a fresh page and brings it to the stage's face. With a file it saves a
// picture, quits the loop and tells whether the saving worked; without one it stays until the
// window is closed and counts as saved.
bool shoot(QApplication &app, const Stage &stage, bool dark, const QString &file)
{
    auto held = std::make_shared<HeldTextEngine>(AiEngines::cloudAssist.toString(), true);
    ScriptedDeskAi desk({.textEngines = {FakeTextEngine::onDevice(), held}, .judged = true});
    // Consent is given and the cloud stored beforehand, so neither question comes between Enter
    // and the run.
    desk.textConsent->allow(false);
    desk.ai->choices().choose(AiAction::rewrite, AiWhere::cloud);

    std::unique_ptr<QWidget> root = page(dark);
    root->move(0, 0);
    root->show();
    root->activateWindow();
    bool done = false;
    auto flow = openTool(root.get(), desk.ai, done);
    // Past the card's 220 ms entrance, then drawn a while in its face.
    QTimer::singleShot(400, &app, [&] { bringTo(stage.face, root.get(), *held); });
    bool saved = file.isEmpty();
    if (!file.isEmpty()) {
        // Counted from the same moment as the 400 ms above, which leaves the face about a second
        // to be drawn.
        QTimer::singleShot(1400, &app, [&] {
            saved = root->screen()->grabWindow(root->winId()).save(file);
            app.quit();
        });
    }
    app.exec();
    // The tool goes with its page, but its coroutine still has to come back and set done, a local
    // of this function. Events are run until it has.
    root.reset();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A run still held ends, so that none of its frames outlives the shot.
    held->finish(AiFailure(AiCancelled{}));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {{u"ready"_s, Face::ready},
                            {u"running"_s, Face::running},
                            {u"result"_s, Face::result},
                            {u"failure"_s, Face::failure}};
    // Index 2 is the result face, so the order of the stages decides what is shown without a
    // folder.
    if (folder.isEmpty())
        return shoot(app, stages[2], false, QString()) ? 0 : 1;

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/passage-tool-"_s + stage.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            // A picture that fails does not stop the others; it only turns the exit status to 1.
            if (!shoot(app, stage, dark, file))
                status = 1;
        }
    }
    return status;
}
