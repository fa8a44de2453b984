// The editor screen's side of the versions editor: the save before it
// opens, the local-edit mark held while it is open, its changes stored
// after a pause and handed to a live read at once, and the copies of the
// script stored elsewhere that it is sent meanwhile.
#include "kestrovale/editor_model/editor_screen_model.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Ends the versions editor's time on the screen however the wait ends,
/// also when the coroutine is dropped or the editor failed.
class VersionsEnd
{
public:
    explicit VersionsEnd(std::function<void()> end) : m_end(std::move(end)) {}
    VersionsEnd(const VersionsEnd &) = delete;
    VersionsEnd &operator=(const VersionsEnd &) = delete;
    ~VersionsEnd() { m_end(); }

private:
    std::function<void()> m_end;
};

} // namespace

QCoro::Task<void> EditorScreenModel::openVersions(ShowVersionsEditor show)
{
    if (!show || readOnly() || versionsOpen() || m_disposed)
        co_return;
    flushSave();
    cancel(m_localEditTimer);
    if (m_params.onLocalEdit) {
        const QString id = m_params.script.id();
        m_localEditId = id;
        m_params.onLocalEdit(id);
        m_versionsHoldTimer = m_clocks.timers->periodic(versionsHoldEvery, [this, id] {
            if (m_params.onLocalEdit)
                m_params.onLocalEdit(id);
        });
    }
    m_versionsUpdates = std::make_unique<VersionsUpdates>();
    m_versionsPending.reset();
    cancel(m_versionsSaveTimer);

    const QPointer<EditorScreenModel> self(this);
    VersionsEditorInputs inputs{
        .script = currentDraft(),
        .addFirst = m_params.script.versions().isEmpty(),
        .isOnAir = [self] { return self && self->onAir().has_value(); },
        .onChanged =
            [self](const Script &script) {
                if (self)
                    self->versionsChanged(script);
            },
        .updates = m_versionsUpdates.get(),
    };
    const VersionsEnd end([self] {
        if (self)
            self->endVersions();
    });
    co_await show(std::move(inputs));
}

void EditorScreenModel::versionsChanged(const Script &script)
{
    m_versionsPending = script;
    cancel(m_versionsSaveTimer);
    m_versionsSaveTimer = m_clocks.timers->singleShot(versionsSaveDebounce, [this] {
        m_versionsSaveTimer.reset();
        flushVersions();
    });
    // A read of this script shows the change now; whether it took it does
    // not matter here, the save stores it anyway.
    if (onAir() && m_params.onLiveEdit && !readOnly())
        m_params.onLiveEdit(script);
}

void EditorScreenModel::flushVersions()
{
    cancel(m_versionsSaveTimer);
    std::optional<Script> script = std::exchange(m_versionsPending, std::nullopt);
    if (!script || m_disposed)
        return;
    if (readOnly()) {
        // The text is edited on another device now: the changes made here
        // are kept as a copy rather than lost, and the user is told where.
        if (m_params.onKeepCopy)
            m_params.onKeepCopy(*script);
        showNotice({.kind = EditorNoticeKind::versionsKeptAsCopy,
                    .text = m_params.remoteEditor.value_or(QString()),
                    .icon = u"copy"_s,
                    .argb = 0xFFFF9F0A});
        return;
    }
    if (script->id() == m_params.script.id()) {
        // The versions editor's script is what the store holds next; later
        // edits of the text build on it, so its versions stay.
        m_params.script = *script;
        m_base = *script;
        rememberSubmitted(*script);
        Q_EMIT scriptChanged();
    }
    m_saver->submit(*script);
}

void EditorScreenModel::endVersions()
{
    flushVersions();
    m_versionsUpdates.reset();
    cancel(m_versionsHoldTimer);
    if (!m_disposed)
        noteLocalEdit();
}

} // namespace kestrovale
