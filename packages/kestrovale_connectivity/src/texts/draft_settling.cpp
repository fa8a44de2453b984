/*
 * Settles a device's kept drafts against the copies its home holds. For each draft, settle skips
 * texts an editor is working on, brings the draft to script form with upgraded, and lets decide
 * choose between sending it home under the pen, dropping it, or keeping it as a library copy.
 * Drafts can be saved again during each wait, so the steps check with unchanged or read the draft
 * anew before clearing it. The tasks are static and hold the State by shared pointer, which lets
 * them finish after the owner is gone.
 */
#include "draft_json.h"
#include "hub_texts_state.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/engine/detach.h"

#include <variant>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Draft = KeptTexts::Draft;
using PenAnswer = InlineOneShot<EditLeaseState>;

// Equal texts are tested before revisions, so an outdated draft that says the same as the home
// copy is no conflict. Otherwise a draft based on revision 4 conflicts with a home at 5, and one
// based on 5 is clean. Texts that cannot be decoded never count as equal.
DraftSettlement decide(const Draft &draft, const std::optional<LibraryEntry> &home)
{
    if (!home)
        return DraftSettlement::conflict;
    const std::optional<QString> mine = drafts::editableTextOf(draft.json);
    const std::optional<QString> theirs = drafts::editableTextOf(home->json);
    if (mine && theirs && *mine == *theirs)
        return DraftSettlement::alreadyHome;
    return draft.baseRev < home->rev ? DraftSettlement::conflict : DraftSettlement::clean;
}

// A pen still being asked for counts too, since an editor may be about to write.
bool editorAtWork(const EditLeaseState &pen)
{
    return std::holds_alternative<EditLeaseHolding>(pen) || std::holds_alternative<EditLeasePending>(pen);
}

/// Hands the pen's answer on, unless the wait for it ended first: a pen
/// granted then is given back, or it would stay held with nobody to use it
/// (and keep the text's draft from ever settling).
QCoro::Task<void> askPen(std::shared_ptr<HubTextsPen> pen, QString deviceId, QString scriptId,
                         std::shared_ptr<PenAnswer> answer)
{
    auto asking = pen->acquire(deviceId, scriptId);
    const EditLeaseState state = co_await asking;
    // Already completed here means that the timer in penWithin answered first.
    if (!answer->isCompleted()) {
        answer->complete(state);
        co_return;
    }
    if (std::holds_alternative<EditLeaseHolding>(state)) {
        auto releasing = pen->release(deviceId, scriptId);
        co_await releasing;
    }
}

} // namespace

std::optional<Draft> HubTexts::State::upgraded(const Draft &draft,
                                               const std::optional<LibraryEntry> &home) const
{
    const std::optional<QString> body = drafts::legacyBodyOf(draft.json);
    if (!body)
        return draft;
    const std::optional<Script> script = home ? ScriptJson::tryDecode(home->json) : std::nullopt;
    if (!script)
        return std::nullopt;
    // Only the JSON is replaced: the draft's own base revision stays, so decide still notices a
    // home that has moved on.
    Draft settled = draft;
    settled.json = ScriptJson::encode(drafts::withBody(*script, *body));
    return settled;
}

QCoro::Task<void> HubTexts::State::settle(std::shared_ptr<State> self, QString deviceId)
{
    // One settlement per device at a time; a second call returns at once and does not wait for the
    // first.
    if (self->settling.contains(deviceId))
        co_return;
    self->settling.insert(deviceId);
    // Takes the mark off however the coroutine ends, or the device could not be settled again. The
    // reference holds because the self parameter outlives the coroutine's locals.
    struct Unmark {
        State &state;
        QString deviceId;
        ~Unmark() { state.settling.remove(deviceId); }
    } unmark{*self, deviceId};

    const std::shared_ptr<KeptTexts> kept = self->settings.kept;
    for (const Draft &listed : kept->draftsOf(deviceId)) {
        // Asked again for each draft, as the connection may go during the waits below. It also
        // makes sure that there is a pen for the next check.
        if (!self->canDeliver(deviceId))
            break;
        const QString &scriptId = listed.scriptId;
        if (editorAtWork(self->settings.pen->stateOf(deviceId, scriptId)))
            continue;
        // Read afresh: the listed draft may have been cleared or replaced while an earlier one was
        // being settled.
        const std::optional<Draft> read = kept->draftOf(deviceId, scriptId);
        if (!read)
            continue;
        const std::optional<LibraryEntry> home = kept->textOf(deviceId, scriptId);
        // None for an earlier-format draft whose home script is not at hand; it stays kept for a
        // later settlement.
        const std::optional<Draft> settled = self->upgraded(*read, home);
        if (!settled)
            continue;
        switch (decide(*settled, home)) {
        case DraftSettlement::clean: {
            // The lambda is no coroutine itself: settleClean takes its arguments by value, so the
            // task does not depend on the captures.
            auto sending = kept->sending([self, deviceId, read = *read, settled = *settled] {
                return settleClean(self, deviceId, read, settled);
            });
            co_await sending;
            break;
        }
        case DraftSettlement::alreadyHome: {
            auto dropping = settleAlreadyHome(self, deviceId, *read);
            co_await dropping;
            break;
        }
        case DraftSettlement::conflict: {
            auto keeping = settleConflict(self, deviceId, *read, *settled);
            co_await keeping;
            break;
        }
        }
    }
}

// Lets the timer and askPen race for one answer. The detached askPen may outlast this task, which
// is why both share the answer by pointer.
QCoro::Task<EditLeaseState> HubTexts::State::penWithin(std::shared_ptr<State> self, QString deviceId,
                                                       QString scriptId)
{
    const auto answer = PenAnswer::make();
    const std::shared_ptr<TimerSource> timers = self->settings.timers;
    const TimerId timer = timers->singleShot(penWait, [answer] { answer->complete(EditLeaseIdle{}); });
    detach(askPen(self->settings.pen, deviceId, scriptId, answer), u"draft pen"_s);
    auto waiting = answer->wait();
    const EditLeaseState state = co_await waiting;
    timers->cancel(timer);
    co_return state;
}

QCoro::Task<void> HubTexts::State::settleClean(std::shared_ptr<State> self, QString deviceId, Draft read,
                                               Draft settled)
{
    const std::shared_ptr<HubTextsPen> pen = self->settings.pen;
    const std::shared_ptr<KeptTexts> kept = self->settings.kept;
    const QString scriptId = read.scriptId;
    auto asking = penWithin(self, deviceId, scriptId);
    const EditLeaseState answer = co_await asking;
    // A wait that ran out arrives as idle and ends here like a refusal. The draft stays kept.
    if (!std::holds_alternative<EditLeaseHolding>(answer)) {
        self->log(u"[texts] %1 refused the pen on %2"_s.arg(deviceId, scriptId));
        co_return;
    }
    // Delivery may have ended while the pen was asked for; then the draft stays and only the pen
    // is given back.
    if (pen->canDeliver(deviceId)) {
        if (const std::optional<Draft> current = kept->draftOf(deviceId, scriptId)) {
            // A draft saved again while the pen was asked for goes home in
            // its newest form.
            const std::optional<Draft> sent = self->unchanged(deviceId, read)
                ? std::optional(settled)
                : self->upgraded(*current, kept->textOf(deviceId, scriptId));
            if (sent) {
                // Handed to the pen before the draft is cleared, so the edit is not dropped before
                // it was pushed.
                pen->push(deviceId, scriptId, sent->json);
                auto clearing = kept->clearDraft(deviceId, scriptId);
                co_await clearing;
            }
        }
    }
    // Reached whether or not something was pushed: a pen left held would look like an editor at
    // work and make settle skip this text.
    auto releasing = pen->release(deviceId, scriptId);
    co_await releasing;
}

QCoro::Task<void> HubTexts::State::settleAlreadyHome(std::shared_ptr<State> self, QString deviceId,
                                                     Draft read)
{
    // A draft saved again since it was read may hold new text, so it is left for the next
    // settlement.
    if (!self->unchanged(deviceId, read))
        co_return;
    auto clearing = self->settings.kept->clearDraft(deviceId, read.scriptId);
    co_await clearing;
}

// Imports the draft into the library as a script of its own and clears it only once that
// succeeded; on each failure before that the draft stays kept.
QCoro::Task<void> HubTexts::State::settleConflict(std::shared_ptr<State> self, QString deviceId, Draft read,
                                                  Draft settled)
{
    const std::optional<Script> script = ScriptJson::tryDecode(settled.json);
    if (!script)
        co_return;
    if (!self->settings.importScript) {
        self->log(u"[texts] could not keep a draft as a copy: no library"_s);
        co_return;
    }
    auto importing = self->settings.importScript(
        ScriptJson::encode(script->copyWith({.sourceText = Replace<QString>::none()})));
    const RepositoryResult<Script> copy = co_await importing;
    if (!copy) {
        self->log(u"[texts] could not keep a draft as a copy: "_s + copy.error().message);
        co_return;
    }
    // A newer draft stays, but the conflict is still reported below, because the copy has been
    // made.
    if (self->unchanged(deviceId, read)) {
        auto clearing = self->settings.kept->clearDraft(deviceId, read.scriptId);
        co_await clearing;
    }
    // With the owner gone the copy remains in the library and nobody is told.
    if (HubTexts *owner = self->owner)
        Q_EMIT owner->conflicts(
            HubDraftConflict{.deviceId = deviceId, .scriptId = read.scriptId, .copy = copy.value()});
}

} // namespace kestrovale
