/*
 * Keeps pens, editors, flags and drafts in maps, and logs calls in lists for a test to inspect. A
 * pen request that cannot be met at once suspends on a shared Waiting entry until answerAcquire or
 * closeChannel completes it. The set members change the maps silently, while the tell members
 * change them first and then emit, so a handler that reads back sees the new value. Some interface
 * calls signal too: acquire and release report pen changes through tellPen.
 */
#include "kestrovale/editor_remote/testing/fake_remote_edit_surface.h"

#include "kestrovale/core/one_shot.h"

namespace kestrovale::testing {

// One unanswered request, shared by the list and the coroutines waiting on it, so taking it off
// the list does not destroy the answer they await.
struct FakeRemoteEditSurface::Waiting {
    Key key;
    std::shared_ptr<InlineOneShot<EditLeaseState>> answer = InlineOneShot<EditLeaseState>::make();
};

EditLeaseState FakeRemoteEditSurface::penState(const QString &deviceId, const QString &scriptId) const
{
    // A pen that was never set reads as idle.
    const auto found = m_pens.find({deviceId, scriptId});
    return found == m_pens.end() ? EditLeaseState(EditLeaseIdle{}) : found->second;
}

std::optional<QString> FakeRemoteEditSurface::editorElsewhere(const QString &deviceId,
                                                              const QString &scriptId) const
{
    const auto found = m_editorsElsewhere.find({deviceId, scriptId});
    return found == m_editorsElsewhere.end() ? std::nullopt : std::optional<QString>(found->second);
}

QCoro::Task<EditLeaseState> FakeRemoteEditSurface::acquire(QString deviceId, QString scriptId)
{
    // Counts calls, not waits: two requests for one script on one device give acquires() 2 but
    // pendingAcquires() 1.
    ++m_acquires;
    const Key key{deviceId, scriptId};
    // A pen already held is granted at once, without a waiting entry or a signal.
    if (std::holds_alternative<EditLeaseHolding>(penState(deviceId, scriptId)))
        co_return EditLeaseHolding{};
    // A second request for the same script joins the pending one.
    std::shared_ptr<Waiting> waiting;
    for (const std::shared_ptr<Waiting> &pending : std::as_const(m_waiting))
        if (pending->key == key)
            waiting = pending;
    if (!waiting) {
        waiting = std::make_shared<Waiting>();
        waiting->key = key;
        // Listed before the pending state is told, so a handler of that signal can already find
        // the request and answer it.
        m_waiting.append(waiting);
        tellPen(deviceId, scriptId, EditLeasePending{});
    }
    // A copy of the shared pointer lives in the coroutine's frame and keeps the answer alive
    // through the suspension.
    const auto answer = waiting->answer;
    auto arriving = answer->wait();
    co_return co_await arriving;
}

QCoro::Task<void> FakeRemoteEditSurface::release(QString deviceId, QString scriptId)
{
    // Recorded even if the pen was not held; only a held pen changes to idle and is told.
    m_releases.append({deviceId, scriptId});
    if (std::holds_alternative<EditLeaseHolding>(penState(deviceId, scriptId)))
        tellPen(deviceId, scriptId, EditLeaseIdle{});
    co_return;
}

void FakeRemoteEditSurface::pushScriptEdit(const QString &deviceId, const Script &script)
{
    // A push without the pen is recorded too, marked by the pen state at the moment of the call.
    const bool underPen = std::holds_alternative<EditLeaseHolding>(penState(deviceId, script.id()));
    m_pushes.append({deviceId, script, underPen});
}

bool FakeRemoteEditSurface::isDeviceOnline(const QString &deviceId) const
{
    // A device that was never set counts as offline.
    const auto found = m_online.find(deviceId);
    return found != m_online.end() && found->second;
}

bool FakeRemoteEditSurface::canFormat(const QString &deviceId) const
{
    const auto found = m_canFormat.find(deviceId);
    return found != m_canFormat.end() && found->second;
}

void FakeRemoteEditSurface::saveDraft(const QString &deviceId, const Script &script, qint64 baseRevision)
{
    // The list keeps every save, the map only the latest text per device and script. Saving "A"
    // then "B" leaves two entries in savedDrafts() and "B" in draftText().
    m_savedDrafts.append({deviceId, script, baseRevision});
    m_drafts[{deviceId, script.id()}] = script.sourceText() ? *script.sourceText() : script.text();
}

QCoro::Task<void> FakeRemoteEditSurface::clearDraft(QString deviceId, QString scriptId)
{
    // Logged even when no draft exists; erasing a missing key does nothing.
    m_clearedDrafts.append({deviceId, scriptId});
    m_drafts.erase({deviceId, scriptId});
    co_return;
}

std::optional<QString> FakeRemoteEditSurface::draftText(const QString &deviceId,
                                                        const QString &scriptId) const
{
    const auto found = m_drafts.find({deviceId, scriptId});
    return found == m_drafts.end() ? std::nullopt : std::optional<QString>(found->second);
}

QCoro::Task<std::optional<Script>> FakeRemoteEditSurface::copyToThisComputer(Script script)
{
    // A failed copy returns nothing and is left out of copies().
    if (m_failCopies)
        co_return std::nullopt;
    m_copies.append(script);
    co_return script;
}

void FakeRemoteEditSurface::setPen(const QString &deviceId, const QString &scriptId, EditLeaseState state)
{
    m_pens[{deviceId, scriptId}] = std::move(state);
}

void FakeRemoteEditSurface::setEditorElsewhere(const QString &deviceId, const QString &scriptId,
                                               std::optional<QString> name)
{
    // An empty optional removes the entry, so editorElsewhere() goes back to reporting no one.
    if (name)
        m_editorsElsewhere[{deviceId, scriptId}] = *name;
    else
        m_editorsElsewhere.erase({deviceId, scriptId});
}

void FakeRemoteEditSurface::setOnline(const QString &deviceId, bool online)
{
    m_online[deviceId] = online;
}

void FakeRemoteEditSurface::setCanFormat(const QString &deviceId, bool canFormat)
{
    m_canFormat[deviceId] = canFormat;
}

void FakeRemoteEditSurface::setDraftText(const QString &deviceId, const QString &scriptId,
                                         std::optional<QString> text)
{
    if (text)
        m_drafts[{deviceId, scriptId}] = *text;
    else
        m_drafts.erase({deviceId, scriptId});
}

int FakeRemoteEditSurface::pendingAcquires() const
{
    return int(m_waiting.size());
}

bool FakeRemoteEditSurface::answerAcquire(const QString &scriptId, EditLeaseState answer)
{
    // Matches on the script id alone and takes the oldest first: with one script pending on two
    // devices, the first call answers the device that asked first.
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i]->key.second != scriptId)
            continue;
        // Taken off the list before anything is told, so a handler that asks again after a refusal
        // gets a fresh entry instead of joining this finished one.
        const std::shared_ptr<Waiting> waiting = m_waiting.takeAt(i);
        // The pen is set before the waiter is completed, so a push made by the resumed caller is
        // recorded as under the pen when the answer is holding.
        tellPen(waiting->key.first, scriptId, answer);
        waiting->answer->complete(std::move(answer));
        return true;
    }
    return false;
}

void FakeRemoteEditSurface::closeChannel()
{
    // The first entry's script id always matches that entry first, so each pass removes the head
    // of the list.
    while (!m_waiting.isEmpty())
        answerAcquire(m_waiting.first()->key.second, EditLeaseIdle{});
}

void FakeRemoteEditSurface::tellPen(const QString &deviceId, const QString &scriptId, EditLeaseState state)
{
    // Stores a copy, because the state itself is moved into the signal on the next line.
    setPen(deviceId, scriptId, state);
    Q_EMIT penStates(deviceId, EditLeaseStatus{.scriptId = scriptId, .state = std::move(state)});
}

void FakeRemoteEditSurface::tellEditorsElsewhere(const QString &deviceId,
                                                 const QMap<QString, QString> &editors)
{
    // Replaces the device's whole set and leaves other devices alone: if s1 and s2 had editors and
    // only s2 is told, s1 is cleared. erase() returns the next iterator, so the loop advances
    // itself only when nothing was removed.
    for (auto it = m_editorsElsewhere.begin(); it != m_editorsElsewhere.end();) {
        if (it->first.first == deviceId)
            it = m_editorsElsewhere.erase(it);
        else
            ++it;
    }
    for (auto it = editors.begin(); it != editors.end(); ++it)
        m_editorsElsewhere[{deviceId, it.key()}] = it.value();
    Q_EMIT editorsElsewhere(deviceId, editors);
}

void FakeRemoteEditSurface::tellOnline(const QString &deviceId, bool online)
{
    setOnline(deviceId, online);
    Q_EMIT changed();
}

void FakeRemoteEditSurface::tellDraftSettled(const QString &deviceId, const QString &scriptId)
{
    m_drafts.erase({deviceId, scriptId});
    Q_EMIT changed();
}

void FakeRemoteEditSurface::tellConflict(const HubDraftConflict &conflict)
{
    // The kept draft is gone before the conflict is told, so a handler calling draftText() finds
    // none.
    m_drafts.erase({conflict.deviceId, conflict.scriptId});
    Q_EMIT draftConflicts(conflict);
}

} // namespace kestrovale::testing
