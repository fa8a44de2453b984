// The editor screen with its AI over a scripted engine, light and dark:
// the assistant beside the editor pane, the AI menu open at its button,
// and the title thinking while a title is written. Shown for looking at by
// eye, or, given a folder, written there as editor-ai-<stage>-light.png and
// -dark.png.
#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/testing/scripted_assistant.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_ai/editor_ai_panel.h"
#include "kestrovale/editor_ai/editor_title_suggestion.h"
#include "kestrovale/editor_ai/testing/scripted_ai_ways.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Shows the editor screen with a scripted AI, either in one window to look at or as a set of
// screenshots. build() makes a scene for a stage, and shoot() shows it, runs the stage's play
// step, grabs the screen and takes the scene down again. Two kinds of time are in use: windows and
// waits run in real time, while the scripted engine runs on a virtual clock that stands still
// until the shot is taken. That is what keeps the thinking title on screen.
const QString script = u"Good evening and welcome to the harbour report.\n\n"
                       u"Tonight we walk along the new bridge, which opened on Monday after three long years "
                       u"of building, and we meet the people who sell fish at the dawn market.\n\n"
                       u"Later in the hour: the weather for the weekend, and a look at the old lighthouse."_s;

// Members are destroyed from last to first, so the window goes before the assistant, consent,
// engine and clock that it uses. The view belongs to the root window.
struct Scene {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedAiWays> ways = std::make_shared<ScriptedAiWays>(*clock);
    ScriptedAssistant assistant;
    MemoryAiPreferences preferences;
    std::shared_ptr<AiChatConsent> consent = std::make_shared<AiChatConsent>(preferences.access());
    std::unique_ptr<QWidget> root;
    EditorView *view = nullptr;
};

// One state of the screen to capture. The name becomes part of the file name, so two stages must
// not share one; an empty play step leaves the screen as it was built.
struct Stage {
    QString name;
    QString title;
    bool panelOpen = true;
    std::function<void(Scene &)> play;
};

// Waits in real time while events are handled, since showing and painting a window do not follow
// the virtual clock.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The scene lives on the heap because the panel hook keeps its plain address; handing the
// unique_ptr to the caller leaves that address valid.
std::unique_ptr<Scene> build(bool dark, const Stage &stage)
{
    auto scene = std::make_unique<Scene>();
    // Given before the view exists, since the assistant panel receives this same consent object.
    scene->consent->allow(AiProvider::anthropic);
    scene->root = std::make_unique<QWidget>();
    QWidget *root = scene->root.get();
    root->setWindowTitle(dark ? u"Editor AI (dark)"_s : u"Editor AI (light)"_s);
    DeskThemeScope::install(root, DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    // Room below the window for the AI menu, which opens under its button.
    root->resize(1180, 560);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    EditorViewHooks hooks;
    hooks.ai = scene->ways;
    // The openness is copied out of the stage, but the scene is held by address, so it must
    // outlive the view.
    hooks.makeAiPanel = [on = scene.get(), open = stage.panelOpen](AiPanelEditor editor, QWidget *parent) {
        return makeEditorAiPanel({.service = on->assistant.service(),
                                  .consent = on->consent,
                                  .openKeySettings = []() -> QCoro::Task<void> { co_return; },
                                  .open = open},
                                 std::move(editor), parent);
    };
    EditorScreenParams params{
        .script = Script(
            ScriptFields{.id = u"s1"_s, .title = stage.title, .languageCode = u"en"_s, .text = script}),
        .onSave = [](Script) -> QCoro::Task<SaveOutcome> { co_return SaveOutcome{}; }};
    // The same virtual clock fills both places, so one advance moves both together.
    scene->view = new EditorView(std::move(params), std::move(hooks), {scene->clock, scene->clock}, root);
    column->addWidget(scene->view);
    return scene;
}

bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    std::unique_ptr<Scene> scene = build(dark, stage);
    QWidget *root = scene->root.get();
    root->move(0, 0);
    root->show();
    root->activateWindow();
    // Lets the window appear and lay out before the play step, which may open a menu at a button's
    // place.
    settle(300);
    if (stage.play)
        stage.play(*scene);
    bool saved = false;
    // Set up before the event loop starts, and it ends that loop itself. The captured locals stay
    // valid because exec() returns before this function does. A failed save leaves the result
    // false.
    QTimer::singleShot(900, &app, [&] {
        // The whole screen, so that a menu's own window shows.
        saved = root->screen()->grabWindow(0).save(file);
        app.quit();
    });
    app.exec();
    // A title still being written ends before the scene goes.
    scene->clock->advance(std::chrono::minutes(1));
    // The window is destroyed while the clock and engine still live, and the events this leaves
    // behind run before the next scene is built.
    scene->root.reset();
    settle(20);
    return saved;
}

const QList<Stage> &stages()
{
    // An empty title is what makes the last stage's suggestion possible to show; the other two
    // carry one.
    static const QList<Stage> all = {
        {u"panel"_s, u"Harbour report"_s, true, {}},
        {u"menu"_s, u"Harbour report"_s, false, [](Scene &scene) { scene.view->openAiMenu(); }},
        {u"thinking-title"_s, QString(), false,
         [](Scene &scene) {
             // The scripted engine writes on the virtual clock, which stands
             // still here: the title keeps thinking.
             scene.view->titleSuggestion()->suggest();
         }},
    };
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Without a folder, the first stage in light stays open until its window is closed. That stage
    // has no play step to run.
    if (folder.isEmpty()) {
        std::unique_ptr<Scene> scene = build(false, stages().at(0));
        scene->root->show();
        return app.exec();
    }
    QDir().mkpath(folder);
    // A failed shot does not stop the others: three stages in two themes make six files, and the
    // exit code is 1 if one or more could not be saved, for instance because the folder could not
    // be made.
    int status = 0;
    for (const Stage &stage : stages())
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/editor-ai-"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
