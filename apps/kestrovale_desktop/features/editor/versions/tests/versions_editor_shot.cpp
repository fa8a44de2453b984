// The versions editor over a sample script, light and dark: normal with a
// German version in every state, aligning a paste that does not line up,
// the paste card with a text in it, and frozen during a live read. Shown for
// looking at by eye, or, given a folder, written there as
// versions-<stage>-light.png and -dark.png.
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_versions/show_versions_editor.h"
#include "kestrovale/editor_versions/versions_editor.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

const QString de = u"de"_s;

// Builds six English paragraphs and a German version that runs through the states: blocks 0 and 4
// are typed, 1 is machine text, 2 is machine text gone stale, 3 and 5 have no German at all. The
// French version holds one block, so a second language stands beside the German one.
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
    // The ids are read once here and reused by the calls below, which add version texts and leave
    // the paragraphs alone.
    const QList<ScriptBlock> blocks = ScriptVersions::blocks(script);
    script = ScriptVersions::withVersionBlock(script, de, blocks[0].id,
                                              u"Guten Abend und willkommen zum Hafenfest."_s);
    script = ScriptVersions::withVersionBlock(
        script, de, blocks[1].id,
        u"Heute Abend blicken wir zurück auf ein Jahr voller Boote, Stürme und langer Sommerabende auf dem Wasser."_s,
        {.engine = u"device:model"_s, .touched = false});
    // Differs from the block above in its src, which is what makes this one count as stale.
    script = ScriptVersions::withVersionBlock(
        script, de, blocks[2].id, u"Zuerst ein Dank an die Helfer, die die Stege sauber hielten."_s,
        {.engine = u"device:model"_s, .src = u"older"_s, .touched = false});
    // The index jumps from 2 to 4: block 3 gets no text and so shows as missing.
    script = ScriptVersions::withVersionBlock(script, de, blocks[4].id,
                                              u"Zum Schluss eröffnet der Bürgermeister den Laternenumzug."_s);
    script = ScriptVersions::withVersionBlock(script, u"fr"_s, blocks[0].id,
                                              u"Bonsoir et bienvenue à la fête du port."_s);
    return script;
}

// Seven paragraphs for six blocks. The second original paragraph is split in two here, so from
// then on each text sits one row late: the thanks to the helpers is paragraph 3 while its original
// is block 2.
const QString pasted = u"Guten Abend und willkommen zum Hafenfest.\n\nHeute Abend blicken wir zurück.\n\n"
                       u"Auf ein Jahr voller Boote und Stürme.\n\nZuerst ein Dank an die Helfer.\n\n"
                       u"Dann kommen die Mannschaften auf die Bühne.\n\nZum Schluss der Laternenumzug.\n\n"
                       u"Genießen Sie den Abend."_s;

/// Four paragraphs for six blocks: the card warns that a typed block is emptied.
const QString shortPaste = u"Guten Abend und willkommen zum Hafenfest.\n\nHeute Abend blicken wir zurück.\n\n"
                           u"Zuerst ein Dank an die Helfer.\n\nDann kommen die Mannschaften auf die Bühne."_s;

// One picture to take; the name becomes the first part of its file name.
struct Stage {
    QString name;
    bool onAir = false;
    // Runs once the editor is up and brings it into the wanted state. It may be empty, which
    // leaves the editor as it opened.
    std::function<void(VersionsEditor *)> open;
};

// Opens the editor in a window of its own, runs the event loop until the picture is taken, then
// takes the window down. Returns whether the file was written.
bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(u"Versions editor"_s);
    // Theme and language are installed on the root before the editor is opened under it, and the
    // desk colour read a few lines below comes from this scope too.
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, std::nullopt));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(desk(root.get()).window));
    root->setPalette(palette);
    root->resize(1380, 880);
    root->move(0, 0);
    root->show();
    const bool onAir = stage.onAir;
    auto task = showVersionsEditor(
        root.get(),
        {.script = sampleScript(), .isOnAir = [onAir] { return onAir; }, .onChanged = [](const Script &) {}});
    bool saved = false;
    // The opener returns a task and not the editor, so the editor is looked up under the root
    // after the loop has had 300 ms to build it.
    QTimer::singleShot(300, &app, [&] {
        if (auto *editor = root->findChild<VersionsEditor *>(); editor && stage.open)
            stage.open(editor);
    });
    // Has to come after the last delayed step of a stage: the paste stage fills its field at about
    // 300 + 400 = 700 ms, which leaves some 800 ms for layout and painting.
    QTimer::singleShot(1500, &app, [&] {
        saved = root->screen()->grabWindow(root->winId()).save(file);
        app.quit();
    });
    app.exec();
    // The editor closes with its window; its opener hears it from the loop.
    root.reset();
    // processEvents does not deliver deferred deletes by itself, so they are sent explicitly.
    // Three rounds at most, fewer when the task is ready sooner.
    for (int i = 0; i < 3 && !task.isReady(); ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return saved;
}

} // namespace

// Without a folder one light picture of the aligning stage goes to the temp directory. With one,
// four stages in two themes give eight files, and the exit code is 1 if a picture could not be
// saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The order matters: the run without a folder picks the aligning stage by its index, 1.
    const Stage stages[] = {
        {u"versions-normal"_s, false, {}},
        {u"versions-aligning"_s, false,
         [](VersionsEditor *editor) {
             // Goes straight to the editing model, without the card. The paste comes first because
             // it creates the alignment whose seam is then set to row 1, where the split sentence
             // begins.
             editor->editing()->paste(pasted);
             editor->editing()->seamAt(1);
         }},
        {u"versions-paste"_s, false,
         [](VersionsEditor *editor) {
             editor->paste();
             // The card needs a moment to appear, and its field is searched from the window down.
             // The editor is the timer's context, so the call is dropped if the editor is gone by
             // then.
             QTimer::singleShot(400, editor, [editor] {
                 if (auto *field = editor->window()->findChild<QPlainTextEdit *>(
                         VersionsKeys::pasteField.toString()))
                     field->setPlainText(shortPaste);
             });
         }},
        {u"versions-frozen"_s, true, {}},
    };
    if (folder.isEmpty()) {
        shoot(app, false, stages[1], QDir::temp().filePath(u"versions-preview.png"_s));
        return 0;
    }
    QDir().mkpath(folder);
    int status = 0;
    // A failed picture sets the status but does not stop the remaining ones.
    for (const Stage &stage : stages)
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
