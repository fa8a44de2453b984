// The assistant panel beside a stand-in for the editor, light and dark: an
// answer arriving, a proposal arriving and one with its diff, a stale and a
// read-only card, the connect screen, the model menu open, the consent card
// and the closed rail. Shown for looking at by eye, or, given a folder,
// written there as ai-panel-<stage>-light.png and -dark.png.
#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai/testing/scripted_assistant.h"
#include "kestrovale/desktop_ai_panel/ai_chat_consent_ask.h"
#include "kestrovale/desktop_ai_panel/ai_panel.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

const QString script = u"Good evening and welcome to the harbour report.\n\n"
                       u"Tonight we walk along the new bridge, which opened on Monday after three long years "
                       u"of building, and we meet the people who sell fish at the dawn market.\n\n"
                       u"Later in the hour: the weather for the weekend, and a look at the old lighthouse."_s;
// Has to match a stretch of the script word for word: the proposal names it as the text to find,
// and the stale stage replaces it in the editor's script.
const QString passage = u"which opened on Monday after three long years of building"_s;

/// Everything one picture shows: the played assistant, the recording
/// editor, the model and the window with the panel.
struct Scene {
    ScriptedAssistant assistant;
    RecordingEditor editor{script};
    MemoryAiPreferences preferences;
    std::shared_ptr<AiChatConsent> consent = std::make_shared<AiChatConsent>(preferences.access());
    // Filled only by the read-only stage, which captures its selection from it; kept here so that
    // it lives as long as the scene.
    std::unique_ptr<CaptureDocument> document;
    std::unique_ptr<AiPanelModel> model;
    // Declared last and so destroyed first: the panel inside reads the model, which has to outlive
    // it.
    std::unique_ptr<QWidget> root;
};

// One picture of the set. Either function may be empty, in which case `build` or `shoot` skips it.
struct Stage {
    QString name;
    /// Before the model is made.
    std::function<void(Scene &, AiPanelInputs &)> prepare;
    /// Once the panel is shown and loaded.
    std::function<void(Scene &)> play;
};

// Runs the event loop for about this many milliseconds, so that timers and animations move on as
// well as queued events.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

/// A section proposal from a conversation answer.
void proposeSection(Scene &scene)
{
    scene.model->setComposer(u"Can you tighten the part about the bridge?"_s);
    scene.model->submit();
    settle(50);
    ScriptedAssistant::Request &request = scene.assistant.last();
    // The answer comes in two pieces that split between the passage and the replace mark, so the
    // block is complete only after the second. The chat text before the find mark belongs to the
    // same answer.
    scene.assistant.send(request, u"Here is a tighter version of that line:\n@@FIND@@\n"_s + passage);
    scene.assistant.send(request, u"\n@@REPLACE@@\nwhich opened on Monday after three years of work"_s);
    scene.assistant.end(request);
    settle(50);
}

// Searches from the newest turn back; null when the thread holds no edit. The pointer leads into
// the model's own turns, so it is for immediate use.
const AiTurn *lastEdit(const Scene &scene)
{
    for (auto it = scene.model->turns().rbegin(); it != scene.model->turns().rend(); ++it)
        if (it->edit())
            return &*it;
    return nullptr;
}

// Builds the scene in the order its parts depend on each other: consent, inputs, the stage's
// changes, the model, then the window with its scopes and the panel. Nothing is shown yet. The
// scene lives on the heap because the callbacks keep addresses inside it, and those stay valid
// when the pointer is handed back.
std::unique_ptr<Scene> build(bool dark, const Stage &stage)
{
    auto scene = std::make_unique<Scene>();
    scene->consent->allow(AiProvider::anthropic);
    // The open callback takes the address of the model's pointer while that is still empty; it is
    // followed only when the panel asks to open or close, after the model exists.
    AiPanelInputs inputs{
        .service = scene->assistant.service(),
        .editor = scene->editor.editor(),
        .consent = scene->consent,
        .askConsent = [](AiProvider) -> QCoro::Task<bool> { co_return true; },
        .openKeySettings = []() -> QCoro::Task<void> { co_return; },
        .onOpenChanged = [model = &scene->model](bool open) { (*model)->setOpen(open); },
        .open = true,
    };
    // Comes after the default consent and before the inputs are moved into the model, so a stage
    // can undo the one and replace parts of the other.
    if (stage.prepare)
        stage.prepare(*scene, inputs);
    scene->model = std::make_unique<AiPanelModel>(std::move(inputs));

    scene->root = std::make_unique<QWidget>();
    QWidget *root = scene->root.get();
    root->setWindowTitle(dark ? u"Assistant panel (dark)"_s : u"Assistant panel (light)"_s);
    DeskThemeScope::install(root, DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(1040, 720);
    auto *row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The page gets the script's text as it is now; a later change to the recording editor's
    // script does not appear on it.
    auto *page = new QPlainTextEdit(scene->editor.script, root);
    page->setFrameShape(QFrame::NoFrame);
    page->document()->setDocumentMargin(40);
    QFont font = page->font();
    font.setPixelSize(17);
    page->setFont(font);
    row->addWidget(page, 1);
    row->addWidget(new AiPanel(scene->model.get(), root));
    return scene;
}

// Takes one picture and returns whether it was written. The image is grabbed from the screen, so
// the window has to be shown, in front and painted; 200 ms go to the first load and 900 ms to what
// the stage started.
bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    std::unique_ptr<Scene> scene = build(dark, stage);
    QWidget *root = scene->root.get();
    root->move(0, 0);
    root->show();
    root->activateWindow();
    settle(200);
    if (stage.play)
        stage.play(*scene);
    bool saved = false;
    // The callback uses locals by reference, which holds because `exec` returns only after it has
    // quit the loop.
    QTimer::singleShot(900, &app, [&] {
        saved = root->screen()->grabWindow(root->winId()).save(file);
        app.quit();
    });
    app.exec();
    // The window goes while the model is still there, and the short settle lets a consent card
    // left open deliver its answer before the scene is destroyed.
    scene->root.reset();
    settle(20);
    return saved;
}

const QList<Stage> &stages()
{
    static const QList<Stage> all = {
        {u"streaming"_s,
         {},
         [](Scene &scene) {
             // The answer is never ended, so the picture catches it still streaming with its
             // caret.
             scene.model->setComposer(u"Does the opening feel too long?"_s);
             scene.model->submit();
             settle(50);
             scene.assistant.send(scene.assistant.last(),
                                  u"Not too long, but the second sentence carries a lot. You could split it "
                                  u"after \"building\" so the reader gets a breath before the "_s);
         }},
        {u"proposal-arriving"_s,
         {},
         [](Scene &scene) {
             // Left without an end as well, so the card is drawn while its proposal is still
             // arriving.
             scene.model->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
             settle(50);
             scene.assistant.send(
                 scene.assistant.last(),
                 u"Good evening, and welcome to the harbour report. Tonight we stroll across"_s);
         }},
        {u"proposal"_s, {}, proposeSection},
        {u"stale"_s,
         {},
         [](Scene &scene) {
             proposeSection(scene);
             // The paragraph was changed by hand, so the passage is gone.
             scene.editor.script.replace(passage, u"which opened this week"_s);
             // Accepting is what brings out the stale state: the model tries to apply the section
             // and no longer finds its passage.
             if (const AiTurn *turn = lastEdit(scene))
                 scene.model->accept(turn->id);
             settle(50);
         }},
        {u"read-only"_s,
         [](Scene &scene, AiPanelInputs &inputs) {
             scene.document = std::make_unique<CaptureDocument>(script);
             scene.editor.selection = scene.document->capture(
                 u"the people who sell fish at the dawn market"_s);
             // Without a writer for the selection the proposal cannot be applied, which gives the
             // card its read-only form.
             inputs.editor.applySelection = nullptr;
         },
         [](Scene &scene) {
             scene.model->tapChip(AiChip{.kind = AiChipKind::warmer}, u"Make warmer"_s);
             settle(50);
             scene.assistant.send(scene.assistant.last(),
                                  u"the friendly folk who sell fish at the dawn market"_s);
             scene.assistant.end(scene.assistant.last());
             settle(50);
         }},
        {u"connect"_s,
         [](Scene &scene, AiPanelInputs &) { scene.assistant.state = AiConnectionState::disconnected; },
         {}},
        {u"models"_s, {}, [](Scene &scene) { scene.model->toggleMenu(); }},
        {u"consent"_s,
         [](Scene &scene, AiPanelInputs &inputs) {
             scene.consent->revoke();
             // The window does not exist yet when this is set up, so the scene's address is kept
             // and the root is read when the question is asked.
             inputs.askConsent = [on = &scene](AiProvider provider) {
                 return askAiChatConsent(on->root.get(), provider);
             };
         },
         [](Scene &scene) {
             // Nobody answers the question, so the card is still open when the picture is taken.
             scene.model->setComposer(u"Does the opening feel too long?"_s);
             scene.model->submit();
         }},
        {u"rail"_s, [](Scene &, AiPanelInputs &inputs) { inputs.open = false; }, {}},
    };
    return all;
}

} // namespace

// Without an argument it opens one light window, the arriving proposal, and stays until it is
// closed. With a folder it writes each stage in light and dark, nine stages and so 18 pictures; a
// failed one does not stop the rest but makes the exit status 1.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        std::unique_ptr<Scene> scene = build(false, stages().at(1));
        scene->root->show();
        settle(200);
        stages().at(1).play(*scene);
        return app.exec();
    }
    // Saving a picture does not create folders, so the path has to exist first.
    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages())
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/ai-panel-"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
