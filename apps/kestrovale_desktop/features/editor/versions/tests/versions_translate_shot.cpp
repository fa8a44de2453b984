// Translation in the versions editor over scripted engines, light and dark:
// the translate row, a run in progress with a block being written and the
// progress banner, the failure banner with the offer of this computer, the
// offer of the on-device model, and the help card. Shown for looking at by
// eye, or, given a folder, written there as versions-translate-<stage>-light.png
// and -dark.png.
#include "versions_translate_kit.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_versions/versions_editor.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

const QString de = u"de"_s;

// Six English blocks, with German for blocks 0 and 2 only. Block 0 carries no engine or source, as
// a typed text would. Block 2 is a machine answer whose source mark "older" does not match its
// original, so it counts as out of date. Blocks 1, 3, 4 and 5 have no German, so one picture holds
// several kinds of row.
Script sampleScript()
{
    const QStringList paragraphs = {
        u"Good evening, and welcome to the harbour festival."_s,
        u"Tonight we look back on a year of boats, storms and long summer evenings on the water."_s,
        u"First, a word of thanks to the volunteers who kept the piers clean."_s,
        u"Then the crews who sailed through the October gale will come on stage."_s,
        u"Finally, the mayor will open the lantern parade."_s,
        u"Enjoy the evening, and mind the edge of the quay."_s,
    };
    Script script = ScriptVersions::withBlocks(Script({.id = u"sample"_s,
                                                       .languageCode = u"en"_s,
                                                       .text = paragraphs.join(u"\n\n"_s),
                                                       .coverColor = 0xFF336699}));
    const QList<ScriptBlock> blocks = ScriptVersions::blocks(script);
    script = ScriptVersions::withVersionBlock(script, de, blocks[0].id,
                                              u"Guten Abend und willkommen zum Hafenfest."_s);
    script = ScriptVersions::withVersionBlock(
        script, de, blocks[2].id, u"Zuerst ein Dank an die Helfer, die die Stege sauber hielten."_s,
        {.engine = u"cloud:test"_s, .src = u"older"_s, .touched = false});
    return script;
}

// Either function may be empty, and shoot() then skips that step. The order matters: `prepare`
// runs before the editor exists, `act` once its window has been up for a while.
struct Stage {
    QString name;
    /// Sets the engines and the choices up before the editor opens.
    std::function<void(TranslationAiKit &)> prepare;
    /// What is done in the open editor.
    std::function<void(VersionsEditor *)> act;
};

// Runs one whole event loop per picture and returns whether the file was written. The kit is
// declared before the window and outlives it, because the editor uses the kit's AI until it is
// destroyed.
bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    TranslationAiKit kit;
    // A stored place keeps the run from stopping to ask where to translate. It is set before
    // `prepare`, so a stage can still choose another one.
    kit.choose(AiWhere::automatic);
    if (stage.prepare)
        stage.prepare(kit);
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(u"Versions editor"_s);
    // The theme has to be installed before the palette below is filled, since desk() reads the
    // window colour through this widget.
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, std::nullopt));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(desk(root.get()).window));
    root->setPalette(palette);
    root->resize(1380, 880);
    root->move(0, 0);
    root->show();
    // Set inside the builder and read again by the timer below. As a QPointer it turns null if the
    // editor is deleted in between, and the stage's step is then skipped.
    QPointer<VersionsEditor> editor;
    showDeskModal<int>(
        root.get(),
        [&](const DeskModalRoute<int> &route) -> QWidget * {
            QWidget *host = deskModalHost(root.get());
            editor = new VersionsEditor(
                {.script = sampleScript(),
                 .isOnAir = [] { return false; },
                 .onChanged = [](const Script &) {}},
                [route] { route.close(0); }, host, kit.ai);
            return new DeskModalCard(editor, 1100, 880 * 0.9, host);
        },
        [](std::optional<int>) {}, {.barrierDismissible = false});
    bool saved = false;
    // Two delays on the one event loop: the stage acts at 300 ms, when the window has been laid
    // out, and the picture is taken at 1500 ms, which leaves the run 1200 ms to reach the state to
    // be shown. A slower step needs the second delay raised as well.
    QTimer::singleShot(300, &app, [&] {
        if (editor && stage.act)
            stage.act(editor);
    });
    QTimer::singleShot(1500, &app, [&] {
        // Takes the pixels from the screen, so the window must be visible and uncovered at this
        // moment. An empty grab makes save() return false, which becomes the result of the shot.
        saved = root->screen()->grabWindow(root->winId()).save(file);
        app.quit();
    });
    app.exec();
    // The window and its editor go first. Releasing the gates earlier would let a held batch write
    // into an editor that is still open.
    root.reset();
    // A batch still held answers now, to a run that has ended with the editor.
    kit.cloud->releaseAll();
    kit.device->releaseAll();
    // processEvents() alone does not deliver deferred deletes here, as no event loop is running
    // any more, so they are sent by hand. Several rounds are made because one deletion or resumed
    // answer can post further events.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {
        {u"versions-translate-row"_s, {}, {}},
        {u"versions-translate-running"_s,
         [](TranslationAiKit &kit) {
             // With one block per batch, the first reply finishes block 1 and the second stops at
             // block 2 with part of its text streamed. The picture therefore shows a written block
             // and one being written. The gate stays shut until shoot() releases it.
             kit.cloud->setBatchSize(1);
             kit.cloud->reply({});
             kit.cloud->reply({.streamed = u"[de] Zuerst ein Dank an die Freiwilligen, die"_s, .held = true});
         },
         [](VersionsEditor *editor) { editor->translateAll(); }},
        {u"versions-translate-failure"_s,
         [](TranslationAiKit &kit) {
             // The cloud is named outright because under the automatic choice an offline cloud
             // makes the run go on with the device engine, and no failure banner would appear.
             kit.choose(AiWhere::cloud);
             kit.cloud->reply({.failure = AiFailure(AiFailureKind::offline)});
         },
         [](VersionsEditor *editor) { editor->translateAll(); }},
        {u"versions-translate-model"_s,
         [](TranslationAiKit &kit) {
             // Only this computer, whose model is still to come.
             kit.cloud->setAvailable(false);
             kit.device->setAvailable(false);
         },
         [](VersionsEditor *editor) { editor->translateAll(); }},
        {u"versions-translate-help"_s, {}, [](VersionsEditor *editor) { editor->showAiHelp(); }},
    };
    // Without a folder only the stage at index 1, the running one, is drawn, in light. Reordering
    // the array changes which stage that is.
    if (folder.isEmpty()) {
        shoot(app, false, stages[1], QDir::temp().filePath(u"versions-translate-preview.png"_s));
        return 0;
    }
    QDir().mkpath(folder);
    // A shot that fails marks the exit status but does not stop the others: five stages in two
    // themes are all tried.
    int status = 0;
    for (const Stage &stage : stages)
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
