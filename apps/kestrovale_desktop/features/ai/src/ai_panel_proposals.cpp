// The proposals of the assistant panel: edit requests and refinements,
// their answers, what accepting, undoing and rejecting write, and what the
// editor highlights and previews.

#include "ai_panel_state.h"
#include "spoken_passage.h"

#include "kestrovale/ai/agent_output.h"
#include "kestrovale/ai/assistant_prompts.h"
#include "kestrovale/ai/diff_words.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using State = AiPanelCore;

// Cleans the answer before comparing it, so the word diff matches the text that accept() would
// write. A turn whose cleaned text is empty still becomes a proposal here, while
// finalizeSpawnedEdit() removes such a turn.
void finishTurn(AiEditTurn &edit)
{
    edit.proposal = sanitizeEditBody(edit.proposal);
    edit.pending = false;
    edit.status = AiEditStatus::proposed;
    edit.diff = diffWords(edit.baseText, edit.proposal);
}

// Accepting writes forward and undoing writes back; the direction matters to a document turn,
// whose undo has an extra check.
enum class WriteWay { forward, back };

/// Writes `to` over `from` by the turn's target; false when there is
/// nothing to write over or the editor refuses.
bool write(State &state, const AiEditTurn &edit, const QString &from, const QString &to, WriteWay way)
{
    const AiPanelEditor &editor = state.in.editor;
    switch (edit.target) {
    case AiEditTarget::document:
        if (!editor.replaceDocument)
            return false;
        // Undoing puts back the script as it was, which would drop whatever
        // was written by hand since the proposal went in: only while the
        // script still is that proposal.
        if (way == WriteWay::back && trimText(state.scriptText()) != trimText(from))
            return false;
        // The editor gives no answer that is looked at here, so a whole-document write counts as
        // done once it is called.
        editor.replaceDocument(to);
        return true;
    case AiEditTarget::section: {
        if (!editor.replaceDocument)
            return false;
        // The passage is looked up in the script as it is now, so edits made elsewhere since the
        // request are kept. An undo comes with the two texts swapped and looks for the proposal
        // instead. If no text comes back, nothing is written.
        const std::optional<QString> written = replaceSpokenPassage(state.scriptText(), from, to);
        if (!written)
            return false;
        editor.replaceDocument(*written);
        return true;
    }
    case AiEditTarget::selection:
        if (!edit.editTarget || !editor.applySelection)
            return false;
        // The handle says where to write, so `from` plays no part, and the editor's own answer
        // decides the result.
        return editor.applySelection(edit.editTarget, to);
    }
    return false;
}

} // namespace

void AiPanelCore::startEdit(std::optional<AiSelectionCapture> capture, bool wholeScript,
                            const QString &prompt, const QString &label)
{
    // A request for the whole script ignores the selection, which sends it down the document
    // branch below.
    if (wholeScript)
        capture.reset();
    AiEditTurn edit;
    if (capture && !isBlankText(capture->text)) {
        edit.target = AiEditTarget::selection;
        edit.baseText = capture->text;
    } else {
        edit.target = AiEditTarget::document;
        edit.baseText = scriptText();
    }
    // A blank capture leaves its handle on a document turn, where write() and refreshHighlight()
    // do not use it.
    edit.editTarget = capture ? capture->target : nullptr;
    // Copied now because the turn is moved into the list before the prompt is built.
    const AiEditTarget target = edit.target;
    const QString baseText = edit.baseText;
    append(AiUserTurn{.text = label, .prompt = prompt});
    const quint64 id = append(std::move(edit));
    redraw();
    streamEdit(id, AssistantPrompts::editSystem(baseText, target, scriptText()));
    refreshHighlight();
}

// Replaces a settled proposal with a new turn on the same target and the same base text. The diff
// of the refinement therefore runs from the original wording, not from the earlier proposal: with
// base A and proposal B, a refined C is compared with A.
void AiPanelCore::refine(quint64 editId, const QString &prompt, const QString &label)
{
    AiEditTurn *old = editOf(editId);
    if (!old)
        return;
    switch (old->status) {
    case AiEditStatus::proposed:
    case AiEditStatus::stale:
    case AiEditStatus::accepted:
    case AiEditStatus::reverted:
        break;
    default:
        // Nothing left to refine: the message is a conversation turn.
        startAgent(prompt);
        return;
    }
    // A superseded turn is turned away by accept(), undo(), reject() and beginRefine(), so the new
    // turn alone can be acted on.
    old->status = AiEditStatus::superseded;
    if (refining == editId)
        refining.reset();
    // Everything needed from `old` is copied before the appends below, since growing the turn list
    // can move its elements and leave the pointer dangling.
    AiEditTurn next;
    next.target = old->target;
    next.baseText = old->baseText;
    next.editTarget = old->editTarget;
    const AiEditTarget target = next.target;
    const QString baseText = next.baseText;
    append(AiUserTurn{.text = label, .prompt = prompt});
    const quint64 id = append(std::move(next));
    redraw();
    streamEdit(id, AssistantPrompts::editSystem(baseText, target, scriptText()));
    refreshHighlight();
}

void AiPanelCore::streamEdit(quint64 editId, const QString &system)
{
    // Must come before `inFlight` is overwritten, or the earlier answer would lose its stop and
    // its turn would stay unsettled.
    cancelInFlight();
    auto stop = std::make_shared<AiChatStop>();
    inFlight = InFlight{.kind = InFlight::Kind::edit, .stop = stop, .turnId = editId, .spawnedId = {}};
    // Without a chat service the request becomes a failing stream, so it ends in endEdit() with an
    // error like any other failure.
    AiChatStream stream = in.service.chatStream ? in.service.chatStream(history(), model, system)
                                                : AiChatStream::failing(AiNotConnectedException{});
    scrollToEnd();
    detach(receiveAnswer(
               weak_from_this(), std::move(stream), stop,
               [editId](AiPanelCore &state, const QString &piece) {
                   // The turn is found by id for each piece, as it may have been removed or moved
                   // between pieces. One that has left streaming takes no more text.
                   AiEditTurn *edit = state.editOf(editId);
                   if (!edit || edit->status != AiEditStatus::streaming)
                       return;
                   edit->proposal.append(piece);
                   state.redraw();
                   state.scrollToEnd();
               },
               [editId](AiPanelCore &state, const std::optional<AiChatError> &error) {
                   state.endEdit(editId, error);
               }),
           u"assistant edit"_s);
}

void AiPanelCore::endEdit(quint64 editId, const std::optional<AiChatError> &error)
{
    // Cleared even when the turn is gone or already settled, so the panel does not go on counting
    // a finished answer as in flight.
    inFlight.reset();
    if (AiEditTurn *edit = editOf(editId); edit && edit->status == AiEditStatus::streaming) {
        if (error) {
            edit->pending = false;
            // A failed answer cannot be accepted, even if some of its text arrived; refining it
            // starts a conversation turn instead.
            edit->status = AiEditStatus::rejected;
            edit->error = turnFailureOf(*error);
        } else {
            finishTurn(*edit);
        }
    }
    redraw();
    refreshHighlight();
    if (!error)
        scrollToEnd();
}

// Settles the proposal that a conversation answer spawned, if there was one. It does not redraw or
// refresh the highlight itself.
void AiPanelCore::finalizeSpawnedEdit(std::optional<quint64> editId)
{
    if (!editId)
        return;
    AiEditTurn *edit = editOf(*editId);
    if (!edit)
        return;
    edit->proposal = sanitizeEditBody(edit->proposal);
    if (edit->proposal.isEmpty()) {
        // `edit` points into the list and must not be used after this.
        remove(*editId);
        return;
    }
    edit->pending = false;
    edit->status = AiEditStatus::proposed;
    edit->diff = diffWords(edit->baseText, edit->proposal);
}

// Takes stale and reverted turns too, so a write that failed can be tried again and an undone one
// reapplied. A blank proposal leaves the turn as it is.
void AiPanelCore::accept(quint64 editId)
{
    AiEditTurn *edit = editOf(editId);
    if (!edit)
        return;
    if (edit->status != AiEditStatus::proposed && edit->status != AiEditStatus::stale
        && edit->status != AiEditStatus::reverted)
        return;
    const QString proposal = trimText(edit->proposal);
    if (proposal.isEmpty())
        return;
    const bool written = write(*this, *edit, edit->baseText, proposal, WriteWay::forward);
    // The editor's write may have called back into the panel; find the turn again.
    if (AiEditTurn *now = editOf(editId))
        now->status = written ? AiEditStatus::accepted : AiEditStatus::stale;
    redraw();
    refreshHighlight();
}

// Looks for the trimmed proposal, the same text accept() wrote. If a document went from A to B and
// now reads B plus a new line, the undo is refused, the script stays and the turn becomes stale.
void AiPanelCore::undo(quint64 editId)
{
    AiEditTurn *edit = editOf(editId);
    if (!edit || edit->status != AiEditStatus::accepted)
        return;
    const bool written = write(*this, *edit, trimText(edit->proposal), edit->baseText, WriteWay::back);
    if (AiEditTurn *now = editOf(editId))
        now->status = written ? AiEditStatus::reverted : AiEditStatus::stale;
    redraw();
    refreshHighlight();
}

// Nothing is written, as neither a proposed nor a stale turn has its text in the script by this
// status.
void AiPanelCore::reject(quint64 editId)
{
    AiEditTurn *edit = editOf(editId);
    if (!edit || (edit->status != AiEditStatus::proposed && edit->status != AiEditStatus::stale))
        return;
    edit->status = AiEditStatus::rejected;
    if (refining == editId)
        refining.reset();
    redraw();
    refreshHighlight();
}

void AiPanelCore::beginRefine(quint64 editId)
{
    const AiEditTurn *edit = editOf(editId);
    if (!edit || (edit->status != AiEditStatus::proposed && edit->status != AiEditStatus::stale))
        return;
    // Remembers which proposal the composer refers to; the turn keeps its status until refine()
    // runs.
    refining = editId;
    redraw();
    Q_EMIT q->composerFocusWanted();
}

void AiPanelCore::refreshHighlight()
{
    const AiPanelEditor &editor = in.editor;
    // Collapsed, the document shows nothing of the panel; expanding refreshes.
    if (!open || (!editor.highlightTarget && !editor.previewEdit))
        return;
    const AiEditTurn *found = nullptr;
    AiHighlight highlight;
    // Goes from newest to oldest and stops at the first match. Document turns have no passage to
    // mark, so they are passed over and an older selection or section can still be shown.
    for (qsizetype i = turns.size() - 1; i >= 0 && !found; --i) {
        const AiEditTurn *edit = turns[i].edit();
        if (!edit || (edit->status != AiEditStatus::streaming && edit->status != AiEditStatus::proposed))
            continue;
        if (edit->target == AiEditTarget::selection && edit->editTarget) {
            highlight = edit->editTarget;
            found = edit;
        } else if (edit->target == AiEditTarget::section && !isBlankText(edit->baseText)) {
            highlight = edit->baseText;
            found = edit;
        }
    }
    // Called without a match too, with an empty highlight, so that an earlier mark does not
    // linger.
    if (editor.highlightTarget)
        editor.highlightTarget(highlight);
    if (!editor.previewEdit)
        return;
    const QString proposal = found ? trimText(found->proposal) : QString();
    // A streaming turn is highlighted but not previewed, because its text is still incomplete.
    // Passing no preview replaces one shown earlier.
    if (!found || found->status != AiEditStatus::proposed || proposal.isEmpty()) {
        editor.previewEdit(std::nullopt);
        return;
    }
    // With a turn found, the highlight holds either a handle or the passage text, so the std::get
    // below cannot throw.
    std::variant<ScriptEditTargetHandle, QString> target;
    if (const auto *handle = std::get_if<ScriptEditTargetHandle>(&highlight))
        target = *handle;
    else
        target = std::get<QString>(highlight);
    editor.previewEdit(AiEditPreview{.target = target, .baseText = found->baseText, .proposal = proposal});
}

} // namespace kestrovale
