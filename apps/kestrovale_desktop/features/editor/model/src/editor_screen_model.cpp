/*
 * Holds the title, text and format being edited for one script, and decides when they are saved,
 * when they reach a live read and how copies from elsewhere are taken in. An edit changes
 * m_rawText or m_title and starts the save timers; flushSave compares the draft with m_base and
 * submits it to the ScriptSaver, whose signals settle the unsaved flag and the notices. update
 * weighs an incoming script against m_base and m_submitted to tell an echo of an own save from a
 * foreign change. Pending edits must be flushed before m_params moves to another script.
 */
#include "kestrovale/editor_model/editor_screen_model.h"

#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_model/hot_swap_edit.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr qsizetype remembered_drafts = 8;

bool isLinkedFile(const Script &script)
{
    return script.source() == ScriptSource::file && script.sourceText().has_value();
}

/// The text a screen edits: a linked file's own text, else the script's.
const QString &editedTextOf(const Script &script)
{
    return script.sourceText() ? *script.sourceText() : script.text();
}

// A format that does not match the text is dropped rather than laid over the wrong words. A linked
// file has none, as its source text is what is edited.
std::optional<ScriptFormat> formatOf(const Script &script)
{
    if (isLinkedFile(script) || !script.format())
        return std::nullopt;
    if (script.format()->matches(script.text()))
        return script.format();
    return std::nullopt;
}

/// Title and words: what a change made elsewhere is told by. A store may
/// tidy the format of what it keeps, so the format is left out here.
bool sameWords(const Script &a, const Script &b)
{
    return a.title() == b.title() && editedTextOf(a) == editedTextOf(b);
}

bool sameContent(const Script &a, const Script &b)
{
    return sameWords(a, b) && a.format() == b.format();
}

} // namespace

EditorScreenModel::EditorScreenModel(EditorScreenParams params, EditorScreenClocks clocks, QObject *parent)
    : QObject(parent), m_params(std::move(params)), m_clocks(std::move(clocks)), m_base(m_params.script)
{
    // Filled in before adoptSaver, which passes the timers on to the saver.
    if (!m_clocks.timers)
        m_clocks.timers = TimerSource::system();
    if (!m_clocks.wallClock)
        m_clocks.wallClock = WallClock::system();
    load(m_params.script);
    adoptSaver();
    if (m_params.onOpened)
        m_params.onOpened(m_params.script.id());
}

EditorScreenModel::~EditorScreenModel()
{
    dispose();
    // A local-edit mark kept for an earlier script ends with the screen too.
    cancel(m_localEditTimer);
    cancel(m_noticeTimer);
    cancel(m_versionsSaveTimer);
    cancel(m_versionsHoldTimer);
}

bool EditorScreenModel::readOnly() const
{
    return m_params.script.isReadOnlyMirror() || m_params.remoteEditor.has_value();
}

bool EditorScreenModel::titleReadOnly() const
{
    return readOnly() || !m_params.titleEditable || m_params.script.source() == ScriptSource::file;
}

void EditorScreenModel::load(const Script &script)
{
    m_title = script.title();
    m_rawText = editedTextOf(script);
    m_format = formatOf(script);
    m_base = script;
    // Drafts sent earlier must not make a later copy look like an echo once the text was loaded
    // afresh.
    m_submitted.clear();
}

void EditorScreenModel::adoptDictated(const Script &script)
{
    // The dictation stored this script itself; saving it again would only
    // race the panel's own write.
    cancel(m_saveTimer);
    cancel(m_deadlineTimer);
    setUnsaved(false);
    m_params.script = script;
    m_base = script;
    m_rawText = editedTextOf(script);
    m_format = formatOf(script);
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
    Q_EMIT scriptChanged();
}

void EditorScreenModel::adoptSaver()
{
    // Shared, because closeSubject hands the saver on and it may have to outlive this screen to
    // finish its writes.
    m_saver = std::make_shared<ScriptSaver>(m_params.onSave, m_clocks.timers);
    connect(m_saver.get(), &ScriptSaver::stored, this, [this] {
        if (m_notice && m_notice->kind == EditorNoticeKind::saveFailed)
            hideNotice();
        // Something newer is still on its way, either in the saver or waiting for the save timer,
        // so the text still counts as unsaved.
        if (!m_saver->isIdle() || m_saveTimer)
            return;
        setUnsaved(false);
        if (std::exchange(m_saveNowWaiting, false))
            showSaveNowNotice();
    });
    connect(m_saver.get(), &ScriptSaver::refused, this, [this](const Script &, const QString &reason) {
        m_saveNowWaiting = false;
        // Sticky, so it stays until a later save lands or another notice takes its place.
        showNotice(
            {.kind = EditorNoticeKind::saveFailed, .text = reason, .icon = u"warn"_s, .argb = 0xFFFF453A},
            true);
    });
}

bool EditorScreenModel::linked() const
{
    return isLinkedFile(m_params.script);
}

QString EditorScreenModel::shownText()
{
    return linked() ? m_linkedView.shown(m_rawText) : m_rawText;
}

void EditorScreenModel::documentChanged(const QString &text, bool formatOnly)
{
    // Taken before m_rawText changes, as the hot-swap check below compares the old text with the
    // new.
    const QString before = shownText();
    m_rawText = linked() ? m_linkedView.edited(m_rawText, text) : text;
    scheduleSave();
    // The comparison walks the whole text: only when a read may take it.
    if (!m_params.onLiveEdit || readOnly())
        return;
    if (text != before)
        scheduleHotSwap(isSettledHotSwapEdit(before, text));
    else if (formatOnly)
        scheduleHotSwap(true);
}

void EditorScreenModel::documentFormatted(const QString &text, const ScriptFormat &format)
{
    const bool formatOnly = text == shownText();
    m_format = format;
    documentChanged(text, formatOnly);
}

void EditorScreenModel::titleEdited(const QString &title)
{
    m_title = title;
    scheduleSave();
}

Script EditorScreenModel::currentDraft() const
{
    // The format goes along only while it matches the text. An empty title falls back to the
    // script's own, so clearing the field does not store a blank title.
    const Script &script = m_params.script;
    Script draft = isLinkedFile(script) ? script.withSourceText(m_rawText)
        : !m_format                     ? script.withText(m_rawText)
        : m_format->matches(m_rawText)  ? script.withFormattedText(m_rawText, *m_format)
                                        : script.withText(m_rawText);
    const QString trimmed = m_title.trimmed();
    const QString title = titleReadOnly() || trimmed.isEmpty() ? script.title() : trimmed;
    return draft.copyWith({.title = title, .updatedAt = m_clocks.wallClock->currentUtc().toLocal()});
}

bool EditorScreenModel::differsFromStored(const Script &draft) const
{
    return !sameContent(draft, m_base);
}

// The store may send back any of the recent drafts, not just the newest. Without this check, an
// echo arriving after more typing would look like a foreign change and be kept as a copy.
bool EditorScreenModel::isOwnEcho(const Script &incoming) const
{
    return std::any_of(m_submitted.begin(), m_submitted.end(),
                       [&](const Script &draft) { return sameWords(draft, incoming); });
}

// Each edit restarts the debounce but not the deadline. If the debounce were 2 s and the deadline
// 10 s, typing once a second would still save at 10 s; flushSave then cancels both, and the next
// edit starts a new deadline.
void EditorScreenModel::scheduleSave()
{
    if (readOnly())
        return;
    noteLocalEdit();
    cancel(m_saveTimer);
    m_saveTimer = m_clocks.timers->singleShot(m_params.saveDebounce, [this] {
        m_saveTimer.reset();
        flushSave();
    });
    // Not restarted by later edits: a typist who never pauses still saves.
    if (!m_deadlineTimer)
        m_deadlineTimer = m_clocks.timers->singleShot(m_params.saveDeadline, [this] {
            m_deadlineTimer.reset();
            flushSave();
        });
    setUnsaved(true);
}

void EditorScreenModel::flushSave()
{
    if (readOnly())
        return;
    cancel(m_saveTimer);
    cancel(m_deadlineTimer);
    const Script draft = currentDraft();
    if (differsFromStored(draft)) {
        // The base moves on at submission, not when the save lands, so a second flush without new
        // edits submits nothing. The draft's new updatedAt does not matter, as sameContent leaves
        // it out.
        m_base = draft;
        rememberSubmitted(draft);
        m_saver->submit(draft);
    } else if (m_saver->failure()) {
        // Nothing new to send, but the last submission failed: this flush tries that one again.
        m_saver->retryNow();
    }
    if (m_saver->isIdle())
        setUnsaved(false);
}

void EditorScreenModel::rememberSubmitted(const Script &draft)
{
    m_submitted.append(draft);
    if (m_submitted.size() > remembered_drafts)
        m_submitted.removeFirst();
}

void EditorScreenModel::saveNow()
{
    if (readOnly())
        return;
    flushSave();
    if (m_saver->isIdle()) {
        showSaveNowNotice();
        return;
    }
    // The notice waits for the saver's stored signal; a refusal clears the flag, so a failed save
    // is not announced as saved.
    m_saveNowWaiting = true;
}

void EditorScreenModel::showSaveNowNotice()
{
    if (!m_params.onSaveNow) {
        showNotice({.kind = EditorNoticeKind::saved});
        return;
    }
    if (std::optional<EditorNotice> notice = m_params.onSaveNow())
        showNotice(std::move(*notice));
}

void EditorScreenModel::setUnsaved(bool unsaved)
{
    if (m_params.onUnsavedChanged)
        m_params.onUnsavedChanged(unsaved);
    // The callback above hears each call, while the signal goes out only when the value changes.
    if (std::exchange(m_unsaved, unsaved) != unsaved)
        Q_EMIT unsavedChanged(unsaved);
}

void EditorScreenModel::noteLocalEdit()
{
    if (!m_params.onLocalEdit)
        return;
    const QString id = m_params.script.id();
    m_params.onLocalEdit(id);
    cancel(m_localEditTimer);
    m_localEditId = id;
    // The versions editor's hold renews the mark until it closes.
    if (m_versionsHoldTimer)
        return;
    // The id and callback are copied because update may replace m_params before the timer fires,
    // and the mark must end for the script it was set for.
    const auto end = m_params.onLocalEditEnd;
    m_localEditTimer = m_clocks.timers->singleShot(localEditHold, [this, id, end] {
        m_localEditTimer.reset();
        if (end)
            end(id, u"editor"_s);
    });
}

void EditorScreenModel::endLocalEditNow()
{
    if (!m_localEditTimer && !m_versionsHoldTimer)
        return;
    cancel(m_localEditTimer);
    cancel(m_versionsHoldTimer);
    if (m_params.onLocalEditEnd)
        m_params.onLocalEditEnd(m_localEditId, u"editor"_s);
}

void EditorScreenModel::scheduleHotSwap(bool settled)
{
    if (!m_params.onLiveEdit || readOnly())
        return;
    // The latest edit decides. If it is unsettled, the quiet timer passes without sending and the
    // deadline timer sends the draft instead.
    m_hotSwapSettled = settled;
    cancel(m_hotSwapQuietTimer);
    m_hotSwapQuietTimer = m_clocks.timers->singleShot(liveEditQuiet, [this] {
        m_hotSwapQuietTimer.reset();
        if (m_hotSwapSettled)
            flushHotSwap();
    });
    if (!m_hotSwapDeadlineTimer)
        m_hotSwapDeadlineTimer = m_clocks.timers->singleShot(liveEditDeadline, [this] {
            m_hotSwapDeadlineTimer.reset();
            flushHotSwap();
        });
}

void EditorScreenModel::flushHotSwap()
{
    cancel(m_hotSwapQuietTimer);
    cancel(m_hotSwapDeadlineTimer);
    if (!m_params.onLiveEdit || readOnly())
        return;
    const Script draft = currentDraft();
    // The prompter keeps its place by the blocks of the text on air; a new
    // or moved block would shift every reader's place, so it waits for the
    // end of the show (the save still stores it).
    if (const std::optional<Script> air = onAir(); air && !ScriptVersions::sameBlockStructure(*air, draft)) {
        showNotice({.kind = EditorNoticeKind::versionFrozen, .icon = u"lock"_s});
        return;
    }
    if (m_params.onLiveEdit(draft)) {
        const qint64 screens = m_params.liveSignal ? m_params.liveSignal->liveScreens() : 0;
        showNotice({.kind = EditorNoticeKind::updatedOnScreens, .icon = u"monitor"_s, .count = screens});
    }
}

std::optional<Script> EditorScreenModel::onAir() const
{
    if (!m_params.liveSignal || !m_params.liveSignal->isLive())
        return std::nullopt;
    std::optional<Script> live = m_params.liveSignal->liveScript();
    if (!live || live->id() != m_params.script.id())
        return std::nullopt;
    return live;
}

void EditorScreenModel::showNotice(EditorNotice notice, bool sticky)
{
    if (m_disposed)
        return;
    // The previous notice's timer would otherwise hide the new one too early.
    cancel(m_noticeTimer);
    m_notice = std::move(notice);
    if (!sticky)
        m_noticeTimer = m_clocks.timers->singleShot(noticeDuration, [this] {
            m_noticeTimer.reset();
            hideNotice();
        });
    Q_EMIT noticeChanged();
}

void EditorScreenModel::hideNotice()
{
    cancel(m_noticeTimer);
    if (!m_notice)
        return;
    m_notice.reset();
    Q_EMIT noticeChanged();
}

void EditorScreenModel::closeSubject()
{
    // Cut off first, so that results of the old saver no longer touch the notices or the unsaved
    // flag of this screen.
    disconnect(m_saver.get(), nullptr, this, nullptr);
    if (m_params.onClosed)
        m_params.onClosed(m_params.script.id(), m_saver);
}

void EditorScreenModel::update(EditorScreenParams params)
{
    if (m_disposed)
        return;
    if (params.script.id() != m_params.script.id()) {
        // The old script's pending edits are stored against it first.
        flushSave();
        cancel(m_hotSwapQuietTimer);
        cancel(m_hotSwapDeadlineTimer);
        closeSubject();
        // From here currentDraft builds on the new script, which is why the flush and closeSubject
        // come before this.
        m_params = std::move(params);
        m_saveNowWaiting = false;
        hideNotice();
        adoptSaver();
        setUnsaved(false);
        if (m_params.onOpened)
            m_params.onOpened(m_params.script.id());
        reload();
        return;
    }
    // A new epoch loads the given script even over text edited here; those edits are flushed to
    // the same saver first.
    if (params.reloadEpoch != m_params.reloadEpoch) {
        flushSave();
        cancel(m_hotSwapQuietTimer);
        cancel(m_hotSwapDeadlineTimer);
        m_params = std::move(params);
        if (m_versionsUpdates)
            m_versionsUpdates->push(m_params.script);
        reload();
        return;
    }
    const bool pending = m_saveTimer || !m_saver->isIdle();
    m_params = std::move(params);
    const Script &incoming = m_params.script;
    // The versions editor sees what was stored elsewhere meanwhile.
    if (m_versionsUpdates)
        m_versionsUpdates->push(incoming);
    Q_EMIT scriptChanged();
    // Words that were sent from here or are already the base bring nothing new, so the text on
    // screen and the cursor's revision stay untouched.
    if (isOwnEcho(incoming) || sameWords(incoming, m_base))
        return;
    if (pending) {
        // Stored elsewhere past this edit's base: the user's text is saved
        // over it and the other is kept as a copy, never lost in silence.
        if (m_params.onKeepCopy)
            m_params.onKeepCopy(incoming);
        // With the foreign copy as base, the user's draft differs from it and is submitted. If the
        // save timer is running, it does that flush itself.
        m_base = incoming;
        if (!m_saveTimer)
            flushSave();
        showNotice({.kind = EditorNoticeKind::keptOtherAsCopy, .icon = u"copy"_s, .argb = 0xFFFF9F0A});
        return;
    }
    const Script before = std::exchange(m_base, incoming);
    // With base "A" and incoming "B", a text still at "A" becomes "B", while one that reads "C" is
    // left alone. The title is decided separately in the same way.
    if (m_rawText == editedTextOf(before) && editedTextOf(incoming) != editedTextOf(before)) {
        m_rawText = editedTextOf(incoming);
        m_format = formatOf(incoming);
        ++m_revision;
        Q_EMIT revisionChanged(m_revision);
    } else if (m_rawText == editedTextOf(incoming)) {
        // The text already reads like the incoming one, so only the format is taken over and no
        // new revision is announced.
        m_format = formatOf(incoming);
    }
    if (m_title == before.title() && incoming.title() != before.title()) {
        m_title = incoming.title();
        Q_EMIT titleReloaded(m_title);
    }
}

void EditorScreenModel::reload()
{
    load(m_params.script);
    // Raised before the signals, so a listener that reads the model sees the new text and its
    // revision together.
    ++m_revision;
    Q_EMIT titleReloaded(m_title);
    Q_EMIT revisionChanged(m_revision);
    Q_EMIT scriptChanged();
}

void EditorScreenModel::dispose()
{
    if (m_disposed)
        return;
    cancel(m_hotSwapQuietTimer);
    cancel(m_hotSwapDeadlineTimer);
    // A change of the versions still waiting for its timer is stored too:
    // the versions editor may close only after the screen did.
    flushVersions();
    flushSave();
    // Set after both flushes, since flushVersions and showNotice do nothing once it is true. The
    // notice timer is cancelled below because a flush may have started it, and closeSubject comes
    // last so that the saver is handed on with the final draft in it.
    m_disposed = true;
    cancel(m_noticeTimer);
    endLocalEditNow();
    closeSubject();
}

void EditorScreenModel::cancel(std::optional<TimerId> &timer)
{
    // The id is cleared as it is cancelled, so calling this twice, or for a timer that never ran,
    // does nothing.
    if (timer)
        m_clocks.timers->cancel(*std::exchange(timer, std::nullopt));
}

} // namespace kestrovale
