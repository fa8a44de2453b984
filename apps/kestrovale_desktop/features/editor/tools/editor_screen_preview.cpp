// The editor screen over a linked Markdown file with a German version whose
// link resolves to a conflicted copy, with a refused save on screen, the
// versions chip and the dictate button, for looking at by eye and for
// screenshots:
//
//   kestrovale_editor_screen_preview FOLDER
//       writes editor-screen-light.png and editor-screen-dark.png into
//       FOLDER and ends (run on a real X server by testing/screenshot_test.sh).
#include "kestrovale/data/linked_file_records.h"
#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

/// The one record: «notes.md», now resolved to Dropbox's conflicted copy.
class ConflictedRecords final : public LinkedFileRecords
{
public:
    std::optional<LinkedFileRef> byId(const QString &refId) const override
    {
        if (refId != u"notes"_s)
            return std::nullopt;
        return LinkedFileRef{.id = refId,
                             .displayName = u"notes.md"_s,
                             .resolvedName = u"notes (Ana's conflicted copy 2024-05-01).md"_s};
    }
};

const QString source
    = u"# Evening news\r\n\r\nGood evening, and welcome to the studio.  Tonight we look at how a "
      u"small town learned to listen to its river again.\r\n\r\n\r\nThe river had been **loud** "
      u"for a hundred years.\r\n"_s;

std::unique_ptr<QWidget> makeWindow(bool dark)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(u"Kestrovale"_s);
    DeskThemeScope::install(window.get(), dark ? DeskColors::dark() : DeskColors::light());
    l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    const Script linked(ScriptFields{.id = u"file_notes"_s,
                                     .title = u"notes"_s,
                                     .source = ScriptSource::file,
                                     .languageCode = u"en"_s,
                                     .text = u"Evening news"_s,
                                     .sourceText = source,
                                     .sourceFormat = SourceTextFormat::markdown,
                                     .versions = {ScriptVersion{.lang = u"de"_s}}});
    // Dictation and the versions editor as hooks that answer at once: only
    // the button and the chip they bring are looked at here.
    EditorDictation dictation{.dictateText = [](QWidget *, QString, std::optional<qsizetype>)
                                  -> QCoro::Task<EditorDictationOutcome> {
                                  co_return EditorDictationOutcome{};
                              },
                              .dictateTitle = [](QWidget *, QString) -> QCoro::Task<EditorDictationOutcome> {
                                  co_return EditorDictationOutcome{};
                              }};
    auto *view = new EditorView(
        {.script = linked,
         .onSave = [](Script) -> QCoro::Task<SaveOutcome> { co_return SaveFailure{u"the disk is full"_s}; }},
        {.linkedFiles = std::make_shared<ConflictedRecords>(),
         .onRelink = [] {},
         .dictation = std::move(dictation),
         .showVersions = [](VersionsEditorInputs) -> QCoro::Task<void> { co_return; }},
        {}, window.get());
    layout->addWidget(view);
    // An edit saved at once and refused: the error stays on screen.
    view->model().documentChanged(view->model().shownText() + u" Thank you."_s);
    view->model().saveNow();
    window->resize(1200, 860);
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installApplicationFont();
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<QWidget> shown;
    int next = 0;
    std::function<void()> step = [&] {
        if (shown) {
            const QString path = folder.filePath(next == 1 ? u"editor-screen-light.png"_s
                                                           : u"editor-screen-dark.png"_s);
            if (!shown->screen()->grabWindow(shown->winId()).save(path))
                QCoreApplication::exit(1);
            shown.reset();
        }
        if (next == 2) {
            QCoreApplication::quit();
            return;
        }
        shown = makeWindow(next == 1);
        ++next;
        shown->move(0, 0);
        shown->show();
        QTimer::singleShot(900, &app, step);
    };
    QTimer::singleShot(0, &app, step);
    return app.exec();
}
