/*
 * Takes files dropped on the window through two imports, media first and scripts second.
 * shellDropOver gathers what the work needs into a ShellDrop while the widget is certainly there,
 * and importDroppedFiles then works from that bundle alone, across its waits. Window, state and
 * read are held through guarded pointers, so they may go while an import runs. Each import reports
 * in one notice at most and may then move the studio's view to what came in.
 */
#include "kestrovale/shells/shell_drop.h"

#include "kestrovale/data/script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/pdf_text_extractor.h"
#include "kestrovale/library_model/media_import_notice.h"
#include "kestrovale/library_view/file_import_message.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/media_library/media_names.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/shell/app_state_scope.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A file's line names the file only when several came, so that a single
/// drop reads as a plain sentence.
QString lineOf(const QString &name, const QString &message, bool several)
{
    return several ? name + u": "_s + message : message;
}

} // namespace

// Both lists keep the dropped order, which matters later: the first media file imported decides
// the library's section.
DroppedFiles splitDroppedFiles(const QList<ImportFile> &files, bool withMediaLibrary)
{
    DroppedFiles split;
    for (const ImportFile &file : files) {
        if (withMediaLibrary && isMediaFileName(file.name))
            split.media.append(file);
        else
            split.scripts.append(file);
    }
    return split;
}

ShellDrop shellDropOver(AppEngine &engine, QWidget *shells)
{
    const ServiceLocator &services = engine.services();
    const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(shells);
    const QString language = displayLanguageOf(shells);
    QPointer<MainWindowRead> read(&MainWindowRead::of(engine));
    QPointer<QWidget> over(shells);
    return ShellDrop{
        .language = language.isEmpty() ? u"en"_s : language,
        .texts = scope ? scope->sharedLocalizations() : nullptr,
        .scripts = services.find<ScriptRepository>(),
        .media = services.find<LocalMediaLibrary>(),
        .pdf = services.find<DesktopScriptSources>() ? PdfTextExtractor(&extractPdfText) : PdfTextExtractor(),
        .appState = &AppStateScope::read(shells),
        .readShown = [read] { return read && read->session() != nullptr; },
        .shellsAlive = [over] { return !over.isNull(); },
        .notify =
            [over](const QString &text, NoticeTone tone) {
                if (over)
                    showKestrovaleNotice(over, text, tone);
            },
    };
}

// Both arguments are taken by value, since the caller detaches the task and its own copies end
// while files are still being imported.
QCoro::Task<void> importDroppedFiles(ShellDrop drop, QList<ImportFile> files)
{
    if (!drop.texts)
        co_return;
    // The reference stays valid across the waits because drop, kept in the coroutine's frame,
    // shares ownership of the catalog.
    const l10n::AppLocalizations &texts = *drop.texts;
    const DroppedFiles split = splitDroppedFiles(files, drop.media != nullptr);
    // Counts the whole drop, not one half of it: a clip and a text dropped together make two, so a
    // refused clip's line starts with its name.
    const bool severalDropped = files.size() > 1;

    if (!split.media.isEmpty()) {
        QStringList lines;
        bool failed = false;
        std::optional<QString> firstImported;
        for (const ImportFile &file : split.media) {
            const auto importing = drop.media->importFile(file.path, file.name);
            // One file is finished before the next starts, and the loop does not ask for the
            // window, so the media files are all tried even when it closes midway.
            const MediaImportResult result = co_await importing;
            if (result == MediaImportResult::ok) {
                lines.append(l10n::PlatformStrings(texts).platformTransferCopiedHere(file.name));
                // Only a success counts here: when the first file is refused and the second is an
                // imported video, the library opens on videos.
                if (!firstImported)
                    firstImported = file.name;
            } else if (const std::optional<QString> message = mediaImportMessage(texts, result)) {
                // A result with neither success nor message adds no line and does not turn the
                // notice into an error.
                lines.append(lineOf(file.name, *message, severalDropped));
                failed = true;
            }
        }
        // The script files are left alone once the window they were dropped
        // on is gone.
        if (!drop.shellsAlive())
            co_return;
        if (!lines.isEmpty())
            drop.notify(lines.join(u'\n'), failed ? NoticeTone::error : NoticeTone::success);
        // Read from the guarded pointer after the last wait, as the state may have gone during the
        // imports.
        DesktopAppState *state = drop.appState.data();
        // Someone who has moved on to the editor or to reading mode is not pulled back to the
        // library.
        if (firstImported && state && state->shellMode() == ShellMode::studio
            && state->view() == ShellView::library)
            state->openLibrary(isAudioMediaName(*firstImported) ? LibraryContentType::audio
                                                                : LibraryContentType::videos);
    }

    if (split.scripts.isEmpty() || !drop.scripts)
        co_return;
    const auto importing = importScriptFiles(drop.language, split.scripts, drop.scripts, drop.pdf);
    const QList<FileImportOutcome> outcomes = co_await importing;
    if (!drop.shellsAlive())
        co_return;
    // One outcome per script file: a name leads its line when several came.
    if (const std::optional<QString> notice = fileImportNotice(texts, outcomes))
        drop.notify(*notice, NoticeTone::error);
    // Counts what was really made: two files with one refused give 1, and the editor opens beside
    // the error notice; three with one refused give 2, and the view stays.
    const auto created = std::count_if(outcomes.cbegin(), outcomes.cend(),
                                       [](const FileImportOutcome &outcome) {
                                           return outcome.result == FileImportResult::ok;
                                       });
    DesktopAppState *state = drop.appState.data();
    // In a mixed drop the library may have been opened above; a single new script then takes the
    // view on to the editor.
    if (created != 1 || !state || state->shellMode() != ShellMode::studio || drop.readShown())
        co_return;
    // Exactly one outcome is ok here, so openEditor runs once.
    for (const FileImportOutcome &outcome : outcomes)
        if (outcome.result == FileImportResult::ok)
            state->openEditor(outcome.scriptId);
}

} // namespace kestrovale
