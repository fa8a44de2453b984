// The document editor over a sample script, for looking at by eye and for
// screenshots.
//
//   kestrovale_editor_preview [--plain | --read-only | --chips | --preview] [--dark]
//       opens one window to edit;
//   kestrovale_editor_preview FOLDER
//       writes the plain, formatted and read-only editor, a block with every
//       marker chip and an edit preview, in the light and the dark theme,
//       into FOLDER as PNG files and ends (run on a real X server by
//       testing/screenshot_test.sh).
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// Shows the document editor over a fixed script, either in one window to edit or as a series of
// light and dark pictures. Both ways go through makeWindow, which turns a mode into the editor's
// text, format and permissions. The picture run then adds a selection, focus or proposed edit to
// suit the mode, waits, saves the window and moves on to the next. Format ranges, the selection
// and the proposal are all found by searching for phrases of this text, so changing its wording
// means changing those phrases too.
const QString sampleText = u"Good evening, and welcome to the studio. Tonight we look at how a small town "
                           u"learned to listen to its river again.\n\n"
                           u"##>1\n##>\"Slow down here\"\nThe river had been loud for a hundred years, and "
                           u"nobody had noticed when it went quiet.\n\n"
                           u"##>@1:30\nWe walked its banks with the people who remember the floods, and with "
                           u"the children who have only read about them.\n\n"
                           u"##>?\nIf time is short, skip this paragraph: it only repeats the figures "
                           u"from the report.\n\n"
                           u"Thank you for watching."_s;

/// The second paragraph carries every marker.
const QString chipsText = QString(sampleText)
                              .replace(u"##>1\n##>\"Slow down here\"\n"_s,
                                       u"##>1\n##>\"Slow down here\"\n##>@0:45\n##>?\n"_s);

/// Bold "small town", italic "went quiet", a note over the stage direction,
/// and a section at the third paragraph.
ScriptFormat sampleFormat()
{
    // Gives -1 for a phrase that is not in the text, which would make the ranges below wrong; each
    // phrase must stay in sampleText exactly as written.
    const auto at = [](QStringView piece) { return sampleText.indexOf(piece); };
    const qsizetype town = at(u"small town");
    const qsizetype quiet = at(u"went quiet");
    const qsizetype children = at(u"with the children");
    const qsizetype third = at(u"##>@1:30");
    // Each range is a start and an end just past the last character: "small town" and "went quiet"
    // are 10 long, "with the children" 17. The section starts at the marker line of the third
    // paragraph, not at its first word.
    return ScriptFormat({{town, town + 10, FormatStyle{FormatStyle::bold}},
                         {quiet, quiet + 10, FormatStyle{FormatStyle::italic}},
                         {children, children + 17, FormatStyle{FormatStyle::note}}},
                        {third}, sampleText);
}

// The order matters: makeWindow uses the value as an index into its array of names, so a new mode
// needs a name in the same place.
enum class Mode { plain, formatted, readOnly, chips, preview };

struct PreviewWindow {
    /// Outlives the editor, as the editor screen's does.
    std::unique_ptr<ScriptSelectionController> selection = std::make_unique<ScriptSelectionController>();
    // Declared after selection so that it is destroyed first, taking the editor with it while the
    // controller still exists.
    std::unique_ptr<QWidget> window;
    // Owned by the window through its Qt parent, so it is valid only as long as window is.
    ScriptDocumentEditor *editor = nullptr;
};

/// The assistant's proposal for the third paragraph, shown in place and framed.
void proposeEdit(PreviewWindow &preview)
{
    // Must match the sample text word for word, because both calls below find their place by this
    // phrase.
    const QString before = u"We walked its banks with the people who remember the floods"_s;
    preview.selection->previewContaining(
        before, before, u"We followed its banks with the families who still remember every flood"_s);
    preview.selection->highlightContaining(before);
}

// Builds the window without showing it, so callers can still prepare it. The result owns both the
// window and the selection controller the editor points to, and has to be kept for as long as the
// window is in use.
PreviewWindow makeWindow(Mode mode, bool dark)
{
    PreviewWindow preview;
    preview.window = std::make_unique<QWidget>();
    QWidget *window = preview.window.get();
    const char *names[] = {"plain", "formatted", "read-only", "chips", "preview"};
    window->setWindowTitle(u"Editor preview — %1%2"_s.arg(QLatin1StringView(names[int(mode)]),
                                                          dark ? u", dark"_s : QString()));
    DeskThemeScope::install(window, dark ? DeskColors::dark() : DeskColors::light());
    l10n::LocalizationScope::install(window, l10n::DeskLocale::parse(u"en"));
    window->setAutoFillBackground(true);
    // The editor and the notice host share this inner widget as parent, but only the editor is put
    // in its layout.
    auto *content = new QWidget(window);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    const bool chips = mode == Mode::chips;
    // Chips mode goes without a format because the offsets are those of sampleText: the two extra
    // marker lines add 14 characters, so "went quiet" and everything after it would be marked 14
    // places too early. Plain mode also turns formatting off, while read-only keeps the format
    // visible but does not let it be changed.
    preview.editor = new ScriptDocumentEditor(
        {.text = chips ? chipsText : sampleText,
         .format = mode == Mode::plain || chips ? std::nullopt : std::optional(sampleFormat()),
         .readOnly = mode == Mode::readOnly,
         .formatting = mode != Mode::plain,
         .canFormat = mode != Mode::readOnly,
         .selectionController = preview.selection.get()},
        {}, content);
    inner->addWidget(preview.editor);
    new KestrovaleNoticeHost(content);
    window->resize(1100, 760);
    return preview;
}

/// The field on the second block with "nobody had noticed" selected, so that
/// the live field and the painted blocks show side by side.
void selectInSecondBlock(ScriptDocumentEditor *editor)
{
    DocModel &model = editor->model();
    if (model.blockCount() < 2)
        return;
    // block(1) is the second block, counted from 0, hence the check for two blocks above.
    FormattedTextController &controller = model.block(1).controller();
    const qsizetype start = controller.text().indexOf(u"nobody");
    // The text is set again unchanged and only the selection is new: 18 characters from start, the
    // length of "nobody had noticed".
    controller.setValue({.text = controller.text(), .selection = {start, start + 18}});
    // Takes the block's serial, not its index. The page is laid out with this block current before
    // its field is fetched and given focus.
    model.setCurrent(model.block(1).serial());
    editor->page()->layoutRows();
    editor->page()->field()->setFocus();
}

// Returns 0 if every picture was saved and 1 if any save failed. A failure does not stop the run,
// so the remaining pictures are still written.
int writeShots(QApplication &app, const QDir &out)
{
    struct Shot {
        Mode mode;
        bool dark;
        QString file;
    };
    const std::vector<Shot> shots = {
        {Mode::plain, false, u"editor-plain-light.png"_s},
        {Mode::formatted, false, u"editor-formatted-light.png"_s},
        {Mode::readOnly, false, u"editor-read-only-light.png"_s},
        {Mode::plain, true, u"editor-plain-dark.png"_s},
        {Mode::formatted, true, u"editor-formatted-dark.png"_s},
        {Mode::readOnly, true, u"editor-read-only-dark.png"_s},
        {Mode::chips, false, u"editor-chips-light.png"_s},
        {Mode::chips, true, u"editor-chips-dark.png"_s},
        {Mode::preview, false, u"editor-preview-light.png"_s},
        {Mode::preview, true, u"editor-preview-dark.png"_s},
    };
    int status = 0;
    std::size_t next = 0;
    PreviewWindow shown;
    // Runs once per shot and once more to save the last one. next has already moved past the shot
    // on screen, so its file name is at next - 1.
    std::function<void()> step = [&] {
        if (shown.window) {
            const QString path = out.filePath(shots[next - 1].file);
            if (!shown.window->screen()->grabWindow(shown.window->winId()).save(path))
                status = 1;
            // The old window has to go before shown is assigned again: the assignment replaces
            // selection first, and an editor still alive then would be left pointing to a
            // destroyed controller.
            shown.window.reset();
        }
        if (next == shots.size()) {
            app.quit();
            return;
        }
        const Shot &shot = shots[next++];
        shown = makeWindow(shot.mode, shot.dark);
        shown.window->move(0, 0);
        shown.window->show();
        shown.window->raise();
        // Keyboard focus, and with it the text cursor, shows only in an active window, so this
        // comes before the calls that set focus.
        shown.window->activateWindow();
        if (shot.mode == Mode::preview)
            proposeEdit(shown);
        else if (shot.mode == Mode::chips)
            shown.editor->page()->field()->setFocus();
        else if (shot.mode != Mode::readOnly)
            selectInSecondBlock(shown.editor);
        // Time for the first frames and the idle measuring of the rows.
        QTimer::singleShot(900, &app, step);
    };
    QTimer::singleShot(0, &app, step);
    app.exec();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installApplicationFont();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Only the first argument decides: without a leading "--" it is the folder and any later
    // options are ignored. The folder is created if needed, along with its parents.
    if (!arguments.isEmpty() && !arguments.first().startsWith(u"--")) {
        const QDir out(arguments.first());
        QDir().mkpath(out.path());
        return writeShots(app, out);
    }
    // The first match in this order wins, whatever the order on the command line: "--chips
    // --plain" opens the plain editor. Without a known mode option the formatted one opens.
    const Mode mode = arguments.contains(u"--plain"_s) ? Mode::plain
        : arguments.contains(u"--read-only"_s)         ? Mode::readOnly
        : arguments.contains(u"--chips"_s)             ? Mode::chips
        : arguments.contains(u"--preview"_s)           ? Mode::preview
                                                       : Mode::formatted;
    PreviewWindow preview = makeWindow(mode, arguments.contains(u"--dark"_s));
    if (mode == Mode::preview)
        proposeEdit(preview);
    preview.window->show();
    return app.exec();
}
