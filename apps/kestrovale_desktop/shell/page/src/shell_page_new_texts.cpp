// New texts: a blank one, one imported from a file, one the AI writes, one
// dictated, and a file linked as a mirrored text. Each opens the text in the
// editor, or says in a notice why there is none.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/ai/ai_router.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/dictation_view/show_dictation_panel.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/pdf_text_extractor.h"
#include "kestrovale/library_model/file_import.h"
#include "kestrovale/library_model/written_text.h"
#include "kestrovale/library_view/file_import_message.h"
#include "kestrovale/library_view/new_text_chooser.h"
#include "kestrovale/library_view/write_with_ai_dialog.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell_page/desktop_file_picker.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// For use after a wait: the QPointer turns null once the state is deleted, and lives() covers a
// state that still exists but is disposed or has no page. The pointer has to be tested first.
bool alive(const QPointer<ShellPageState> &self)
{
    return self && self->lives();
}

// A task that has nothing to do, so a callback whose page state is gone still returns something
// its caller can await.
QCoro::Task<void> nothing()
{
    co_return;
}

/// The chooser's way, run on the page while it lives.
std::function<QCoro::Task<void>()> way(QPointer<ShellPageState> self,
                                       QCoro::Task<void> (ShellPageState::*action)())
{
    // The state is looked up when the action is chosen, not when the callback is made, so a state
    // deleted while the chooser is open leads to nothing() instead of a call through a dangling
    // pointer.
    return [self, action] { return self ? ((*self).*action)() : nothing(); };
}

/// No engine could write now: none on this computer, and the cloud has no
/// engine or cannot serve for a while.
bool noWriterNow(const DesktopAi &ai)
{
    const AiRouter &router = ai.router();
    // An engine on this computer settles it: the result is false whatever the cloud does. Without
    // one, a cloud engine that exists but is out gives true, and one that is not out gives false.
    return !router.textDevice() && (!router.textCloud() || router.cloudOut());
}

} // namespace

std::shared_ptr<DesktopFilePicker> filePickerOf(const AppEngine &engine)
{
    const std::shared_ptr<DesktopFilePicker> registered = engine.services().find<DesktopFilePicker>();
    return registered ? registered : DesktopFilePicker::openDialog();
}

// Each way to a new text asks this before it starts. After a wait that has more work behind it,
// alive() asks it again.
bool ShellPageState::lives() const
{
    return m_page && !m_disposed;
}

// Falls back to "en" when there is no page or no localization scope for it. The canonical code is
// what new, imported and written texts are created with.
QString ShellPageState::interfaceLanguage() const
{
    const l10n::LocalizationScope *scope = m_page ? l10n::LocalizationScope::of(m_page) : nullptr;
    return l10n::canonicalLanguageCode(scope ? scope->locale().language : u"en"_s);
}

// Does nothing without an app state. Only linkFile names a source, the files rail; the other ways
// leave sourceId at its default.
void ShellPageState::openEditor(const QString &scriptId, const QString &sourceId) const
{
    if (d->appState)
        d->appState->openEditor(scriptId, {.sourceId = sourceId});
}

QCoro::Task<void> ShellPageState::newText()
{
    if (!lives())
        co_return;
    const QPointer<ShellPageState> self(this);
    const std::shared_ptr<DesktopAi> ai = DesktopAi::active(m_engine.services());
    // dictate and write start empty and are filled below only when they can be offered. link needs
    // its own lambda because linkFile takes an id to relink, so its type does not fit way(). With
    // no AI active, writeOnDevice is true.
    NewTextActions actions{.blank = way(self, &ShellPageState::createScript),
                           .dictate = {},
                           .import = way(self, &ShellPageState::importFile),
                           .link = [self] { return self ? self->linkFile() : nothing(); },
                           .write = {},
                           .writeOnDevice = !ai || deskWriteRunsOnDevice(*ai)};
    // This only decides whether dictation is offered; dictateNew asks for the setup again when it
    // runs.
    if (d->scripts && DictationSetup::maybeApp(m_engine, d->scripts))
        actions.dictate = way(self, &ShellPageState::dictateNew);
    if (ai && ai->textToolsOffered())
        actions.write = way(self, &ShellPageState::writeNew);
    auto choosing = chooseNewText(m_page, std::move(actions));
    co_await choosing;
}

QCoro::Task<void> ShellPageState::createScript()
{
    if (!lives() || !d->scripts)
        co_return;
    const QPointer<ShellPageState> self(this);
    // The local copy keeps the repository alive through the wait, even if the page state and its
    // parts are deleted meanwhile.
    const std::shared_ptr<ScriptRepository> scripts = d->scripts;
    const auto creating = scripts->createScript(interfaceLanguage());
    const RepositoryResult<Script> created = co_await creating;
    // The state may have been deleted during the wait, so no member, m_engine included, may be
    // touched before this check.
    if (!alive(self))
        co_return;
    if (!created) {
        m_engine.diagnostic(u"[library] a new text could not be made: "_s + created.error().message);
        co_return;
    }
    openEditor(created->id());
}

QCoro::Task<void> ShellPageState::importFile()
{
    if (!lives() || !d->scripts)
        co_return;
    const QPointer<ShellPageState> self(this);
    const std::shared_ptr<ScriptRepository> scripts = d->scripts;
    const auto picking = filePickerOf(m_engine)->pickFile(m_page, l10n::l10n(m_page).newScriptFromFile());
    const std::optional<QString> path = co_await picking;
    // No path means nothing was picked, and the import ends without a notice.
    if (!path || !alive(self))
        co_return;
    // The name is the path's last part on every platform; the title is made from it.
    const auto importing = importScriptFile(interfaceLanguage(), scripts, QFileInfo(*path).fileName(), *path,
                                            &extractPdfText);
    const FileImportOutcome outcome = co_await importing;
    if (!alive(self))
        co_return;
    if (outcome.result == FileImportResult::ok) {
        openEditor(outcome.scriptId);
        co_return;
    }
    // Some outcomes may have no message; those end without a notice. The page is used here only
    // because alive() held after the import.
    if (const std::optional<QString> message = fileImportMessage(l10n::l10n(m_page), outcome.result))
        showKestrovaleNotice(m_page, *message, NoticeTone::error);
}

QCoro::Task<void> ShellPageState::writeNew()
{
    const std::shared_ptr<DesktopAi> ai = DesktopAi::active(m_engine.services());
    if (!lives() || !ai || !d->scripts)
        co_return;
    const QPointer<ShellPageState> self(this);
    // The page and the engine are copied out so that the callback below need not reach them
    // through the state. The engine pointer is raw, so the callback uses it only after alive(self)
    // has passed.
    const QPointer<QWidget> page = m_page;
    AppEngine *engine = &m_engine;
    // Checked before the dialog opens: with no writer, the user gets the explanation and its way
    // to the settings, and no text is made.
    if (noWriterNow(*ai)) {
        // The way to a writer is the on-device model, set up in the AI keys.
        auto explaining = DeskAiOffer::explain(page, ai, [self, page, engine] {
            if (alive(self))
                showSettingsModal(engine, page, SettingsSection::aiKeys);
        });
        co_await explaining;
        co_return;
    }
    const std::shared_ptr<ScriptRepository> scripts = d->scripts;
    const auto writing = showWriteWithAiDialog(page, ai, scripts);
    const std::optional<QString> text = co_await writing;
    // Text of blanks alone, such as three spaces, trims to empty and makes no script. The trimming
    // is for this test only; the text is stored as it was returned.
    if (!text || text->trimmed().isEmpty() || !alive(self))
        co_return;
    const auto creating = createWrittenScript(interfaceLanguage(), scripts, *text);
    const RepositoryResult<Script> created = co_await creating;
    if (!alive(self))
        co_return;
    if (!created) {
        m_engine.diagnostic(u"[library] the written text could not be kept: "_s + created.error().message);
        co_return;
    }
    openEditor(created->id());
    // Comes last because it needs the id of a stored script. It is skipped when no AutoTitles is
    // registered.
    if (const std::shared_ptr<AutoTitles> titles = m_engine.services().find<AutoTitles>())
        titles->enqueue(created->id());
}

QCoro::Task<void> ShellPageState::dictateNew()
{
    if (!lives() || !d->scripts)
        co_return;
    // The setup can be missing even though the chooser offered dictation, since it is asked for
    // afresh here.
    const std::optional<DictationSetup> setup = DictationSetup::maybeApp(m_engine, d->scripts);
    if (!setup)
        co_return;
    const std::shared_ptr<AutoTitles> titles = m_engine.services().find<AutoTitles>();
    const QPointer<ShellPageState> self(this);
    // Nothing is awaited: this task ends once the call returns, and the finished text comes back
    // through the opener. By then the state may be gone, hence the check inside it.
    dictateNewText(m_page, m_engine, setup,
                   NewTextOpener{.openEditor =
                                     [self](const QString &scriptId) {
                                         if (alive(self))
                                             self->openEditor(scriptId);
                                     },
                                 .titles = titles.get()});
}

// Without an id, as from the chooser, this makes a new link; with one, the id is handed on to the
// sources for relinking.
QCoro::Task<void> ShellPageState::linkFile(std::optional<QString> relinkId)
{
    if (!lives() || !d->scriptSources)
        co_return;
    const QPointer<ShellPageState> self(this);
    const std::shared_ptr<DesktopScriptSources> sources = d->scriptSources;
    const auto picking = filePickerOf(m_engine)->pickFile(m_page, l10n::l10n(m_page).sourceFilesLink());
    const std::optional<QString> path = co_await picking;
    if (!path || !alive(self))
        co_return;
    // The name is the path's last part on every platform; the title is made from it.
    const QString name = QFileInfo(*path).fileName();
    // A shared box, because the callback writes the id into it while the result arrives
    // separately. It stays empty unless the sources report a script.
    const auto existing = std::make_shared<std::optional<QString>>();
    const auto linking = sources->linkFile(
        *path, name, [existing](const QString &scriptId) { *existing = scriptId; }, std::move(relinkId));
    const FileLinkResult result = co_await linking;
    if (!alive(self))
        co_return;
    // Fetched only after the check above, since the texts are looked up through the page.
    const l10n::AppLocalizations &texts = l10n::l10n(m_page);
    if (result != FileLinkResult::ok) {
        showKestrovaleNotice(m_page, fileLinkMessage(texts, result), NoticeTone::error);
        co_return;
    }
    // A file linked before opens its text; it is linked either way.
    if (*existing)
        openEditor(**existing, sourceRailId(ExternalSourceKind::files));
    // Shown in both good cases. With the box empty this notice is all that happens; with an id in
    // it, the editor has been opened first.
    showKestrovaleNotice(m_page, texts.sourceFileLinked(name), NoticeTone::success);
}

} // namespace kestrovale
