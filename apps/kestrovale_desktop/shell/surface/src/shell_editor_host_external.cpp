// A mirrored text of an outside source in the editor: a linked file's edits
// go back into the file, Notion's and Google's texts are read here only.
// The text is the source's latest; once the source no longer holds it (or
// Notion's lab is switched off) the host goes back to the library.
#include "kestrovale/shell_surface/shell_editor_host.h"

#include "shell_editor_host_parts.h"

#include "kestrovale/data/external_source_kind.h"
#include "kestrovale/data/linked_file_sync_repository.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/dictation_view/editor_dictation_door.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linked_files_store.h"
#include "kestrovale/library_model/library_selection.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The parameters are taken by value, so the coroutine's own frame keeps the sources and the id
// while the removal is pending. The app state is held weakly: a slow removal does not keep it
// alive, and the library is opened only if the state still exists afterwards.
QCoro::Task<void> removeThenLeave(std::shared_ptr<DesktopScriptSources> sources, ExternalSourceKind kind,
                                  QString scriptId, std::weak_ptr<DesktopAppState> state)
{
    const auto removing = sources->removeFromLibrary(kind, scriptId);
    co_await removing;
    if (const std::shared_ptr<DesktopAppState> alive = state.lock())
        alive->openLibrary();
}

} // namespace

void ShellEditorHost::showExternal(const QString &scriptId, ExternalSourceKind kind)
{
    // Another source's screen, or one of this computer's, has other hooks:
    // it goes, and the source's own screen is built.
    if (m_remote || (m_view && m_external != kind))
        closeScreen();
    // Both fields are written after a possible close and before followExternal, which reads them
    // to decide what to show.
    m_wanted = scriptId;
    m_external = kind;
    // The guard keeps one connection across calls; a second one would run followExternal twice for
    // one change. If the sources are not found the watch stays unset, and the next call tries
    // again.
    if (!m_externalWatch)
        if (const auto sources = m_engine.services().find<DesktopScriptSources>())
            m_externalWatch = connect(sources.get(), &Observable::changed, this,
                                      &ShellEditorHost::followExternal);
    followExternal();
}

void ShellEditorHost::followExternal()
{
    if (!m_external || m_wanted.isEmpty())
        return;
    // A copy, because the kind is still needed for the rail id after closeScreen.
    const ExternalSourceKind kind = *m_external;
    const auto sources = m_engine.services().find<DesktopScriptSources>();
    // Without the sources the list is empty, which takes the same way out as a text that is gone.
    const QList<Script> scripts = sources ? sources->scriptsFor(kind) : QList<Script>();
    const auto found = std::find_if(scripts.cbegin(), scripts.cend(),
                                    [this](const Script &script) { return script.id() == m_wanted; });
    // The lab counts as on when there is no app state to ask.
    const bool labOff = kind == ExternalSourceKind::notion && m_state && !m_state->labsNotion();
    if (found != scripts.cend() && !labOff) {
        buildExternal(*found);
        return;
    }
    closeScreen();
    leaveAfterFrame(sourceRailId(kind));
}

// Needs m_external to be set. With the same text already open, the view is updated in place, and
// only if the script differs, so a change elsewhere in the sources does not disturb it. Another
// text's view is closed first and a new one is built.
void ShellEditorHost::buildExternal(const Script &script)
{
    const ExternalSourceKind kind = *m_external;
    if (m_view && m_view->model().script().id() == script.id()) {
        if (!(script == m_view->model().script()))
            m_view->update(externalParamsFor(script, kind));
        return;
    }
    if (m_view) {
        closeScreen();
        // Set again after the close, since followExternal does nothing for later changes while
        // m_external is empty.
        m_external = kind;
    }
    m_wanted = script.id();
    const auto sources = m_engine.services().find<DesktopScriptSources>();
    // Relinking, dictation and the file store are offered for linked files alone; for the other
    // kinds these hooks stay empty.
    const bool files = kind == ExternalSourceKind::files && sources;
    EditorViewHooks hooks{
        .onLaunch =
            [this](qsizetype paragraph) {
                if (m_view && m_launch)
                    m_launch(m_view->model().currentDraft(), int(paragraph));
            },
        .onDelete =
            [this, sources, kind] {
                if (!m_view || !sources)
                    return;
                // The id is read while the view is still there; the screen then closes before the
                // removal starts.
                const QString id = m_view->model().script().id();
                closeScreen();
                detach(removeThenLeave(sources, kind, id, m_state), u"a mirrored text removed"_s);
            },
        .linkedFiles = files ? sources->filesStore() : nullptr,
        .onRelink = files && m_relink ? std::function<void()>([this] {
            if (!m_view || !m_relink)
                return;
            if (const std::optional<QString> refId = LinkedFileSyncRepository::refIdOf(
                    m_view->model().script().id()))
                m_relink(*refId);
        })
                                      : std::function<void()>(),
        .dictation = files ? editor_host::dictationOf(m_engine, sources->fileSync()) : std::nullopt,
        .dictationDoor = files ? &editorDictationDoor(m_engine) : nullptr,
        .readRunning =
            [scope = &m_engine.scope()] {
                // No current read, an object of another type and a session that has ended all
                // count as not running.
                const auto *read = qobject_cast<PrompterSession *>(scope->currentRead());
                return read && !read->ended();
            },
    };
    m_view = new EditorView(externalParamsFor(script, kind), std::move(hooks),
                            EditorScreenClocks{m_engine.sharedTimers(), WallClock::system()}, this);
    layout()->addWidget(m_view);
    m_view->show();
    m_view->setFocus();
}

EditorScreenParams ShellEditorHost::externalParamsFor(const Script &script, ExternalSourceKind kind) const
{
    const auto sources = m_engine.services().find<DesktopScriptSources>();
    EditorScreenParams params{.script = script};
    if (kind == ExternalSourceKind::files && sources) {
        // The save hook owns the repository, so a late save can still reach it. The unsaved mark
        // holds the sources weakly and is dropped once they are gone.
        const std::shared_ptr<ScriptRepository> fileSync = sources->fileSync();
        params.onSave = [fileSync](Script draft) { return editor_host::storeIn(fileSync, std::move(draft)); };
        const std::weak_ptr<DesktopScriptSources> weak = sources;
        params.onUnsavedChanged = [weak, id = script.id()](bool unsaved) {
            if (const auto alive = weak.lock())
                alive->setUnsaved(id, unsaved);
        };
    } else {
        // Notion's pages and Google's documents are read here, never written.
        params.onSave = [](Script) -> QCoro::Task<SaveOutcome> { co_return SaveOutcome{}; };
    }
    // The QPointer turns null when the host is destroyed, so a close reported later than that is
    // ignored. The const_cast is there because keep changes the host while this method is const.
    params.onClosed = [self = QPointer<ShellEditorHost>(const_cast<ShellEditorHost *>(this))](
                          const QString &, std::shared_ptr<ScriptSaver> saver) {
        if (self)
            self->keep(std::move(saver));
    };
    return params;
}

} // namespace kestrovale
