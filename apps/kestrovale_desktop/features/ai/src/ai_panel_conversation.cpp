// The conversation of the assistant panel: what a message sends, how its
// answer arrives (with the proposal it may carry), the chips, Escape and
// the one answer in flight.

#include "ai_panel_state.h"

#include "kestrovale/ai/agent_output.h"
#include "kestrovale/ai/assistant_prompts.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/engine/detach.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using State = AiPanelCore;

/// The number of messages a request carries at most.
constexpr qsizetype historyLimit = 16;
/// A script of fewer words is offered the chips that write one.
constexpr qsizetype shortScriptWords = 25;

// The slow path of whenConsented, taken when the answer needs a question or a model lookup. The
// panel may be destroyed during a co_await, so the coroutine holds it weakly and looks it up again
// after waiting. The request runs only when the provider is allowed and the panel still exists.
QCoro::Task<void> askConsentThenRun(std::weak_ptr<State> weak, std::optional<AiProvider> known,
                                    std::function<void(State &)> request)
{
    std::function<QCoro::Task<AiModel>()> currentModel;
    std::function<QCoro::Task<bool>(AiProvider)> ask;
    std::shared_ptr<AiChatConsent> consent;
    {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            co_return;
        // While this is set, whenConsented drops new requests, so a second click cannot open a
        // second question.
        state->consentPending = true;
        // These are copied out because the strong reference ends with this block, and the state
        // they came from may be gone by the time they are called.
        currentModel = state->in.service.currentModel;
        ask = state->in.askConsent;
        consent = state->in.consent;
    }
    // Each early co_return below clears the flag through this guard. The two paths that go on to
    // run something dismiss it and clear the flag first; otherwise the guard could later clear a
    // flag which that new work had set.
    auto settle = qScopeGuard([weak] {
        if (const std::shared_ptr<State> state = weak.lock())
            state->consentPending = false;
    });

    AiProvider provider = AiProvider::anthropic;
    if (known) {
        provider = *known;
    } else {
        if (!currentModel)
            co_return;
        try {
            auto asking = currentModel();
            provider = (co_await asking).provider;
        } catch (...) {
            co_return;
        }
        if (weak.expired())
            co_return;
    }
    // Without a consent store the provider never counts as already allowed: the question is put
    // for each request, and a yes goes straight on to the request at the end.
    if (!consent || !consent->allowed(provider)) {
        // Without a way to ask, nothing is sent.
        if (!ask)
            co_return;
        bool allowed = false;
        try {
            auto asking = ask(provider);
            allowed = co_await asking;
        } catch (...) {
            // A question that fails counts as a no.
            allowed = false;
        }
        if (!allowed || weak.expired())
            co_return;
        if (consent) {
            consent->allow(provider);
            // The model may have been changed while the question was open:
            // the request goes where it goes now, asked about in turn.
            const std::shared_ptr<State> state = weak.lock();
            settle.dismiss();
            // The flag has to be down before the next call, which returns at once while it is set.
            // If the user allowed anthropic but switched to an openai model meanwhile, that second
            // pass finds openai not allowed and asks about it.
            state->consentPending = false;
            state->whenConsented(std::move(request));
            co_return;
        }
    }
    const std::shared_ptr<State> state = weak.lock();
    if (!state)
        co_return;
    settle.dismiss();
    state->consentPending = false;
    request(*state);
}

} // namespace

// A missing connection has a kind of its own and carries no detail. Other errors carry their
// message, or the toString form when the message is empty.
AiTurnFailure turnFailureOf(const AiChatError &error)
{
    if (std::holds_alternative<AiNotConnectedException>(error))
        return AiTurnFailure{.kind = AiTurnFailure::Kind::notConnected, .detail = {}};
    QString detail = messageOf(error);
    if (detail.isEmpty())
        detail = toString(error);
    return AiTurnFailure{.kind = AiTurnFailure::Kind::requestFailed, .detail = detail};
}

// Runs the request before returning when consent is already settled, and otherwise hands it to
// askConsentThenRun. A request that comes while a question is open is dropped, not queued.
void AiPanelCore::whenConsented(std::function<void(State &)> request)
{
    if (consentPending)
        return;
    // Known at once when a model is chosen, or when every provider is allowed.
    std::optional<AiProvider> provider;
    if (model)
        provider = model->provider;
    if (in.consent) {
        // With no model chosen the provider is unknown, so each possible one must be allowed. A
        // value added to AiProvider has to be added here too, or a request could go to it unasked.
        const bool allAllowed = in.consent->allowed(AiProvider::anthropic)
            && in.consent->allowed(AiProvider::openai);
        if ((provider && in.consent->allowed(*provider)) || allAllowed) {
            request(*this);
            return;
        }
    }
    detach(askConsentThenRun(weak_from_this(), provider, std::move(request)), u"assistant consent"_s);
}

// Consent may have taken a while since submit, so composer and connection are read again: what
// goes out is the text as it stands now.
void AiPanelCore::submitNow()
{
    const QString text = trimText(composer);
    if (text.isEmpty() || connection == AiConnectionState::disconnected)
        return;
    composer.clear();
    if (refining) {
        // The id is copied before the reset empties refining. The typed text then serves as both
        // prompt and label.
        const quint64 target = *refining;
        refining.reset();
        refine(target, text, text);
        return;
    }
    startAgent(text);
}

void AiPanelCore::startAgent(const QString &text)
{
    // The selection is captured once, here, so the prompt and a later proposal work from the same
    // text even if the user selects something else while the answer streams.
    const std::optional<AiSelectionCapture> capture = selection();
    append(AiUserTurn{.text = text, .prompt = text});
    // The answer's turn exists before the first piece arrives. Being empty, it is left out by
    // history(), while the user turn above is sent as the newest message.
    const quint64 chatId = append(AiChatTurn{});
    redraw();
    const std::optional<QString> selected = capture ? std::optional<QString>(capture->text) : std::nullopt;
    streamConversation(chatId, capture, AssistantPrompts::agentSystem(scriptText(), selected, canEdit()));
}

void AiPanelCore::streamConversation(quint64 chatId, const std::optional<AiSelectionCapture> &capture,
                                     const QString &system)
{
    // This must come before inFlight is set, or it would stop the new answer. It also settles the
    // old turn before history() is read, so the part of a cancelled answer that did arrive is sent
    // as context.
    const bool cancelled = cancelInFlight();
    const bool selectionMode = capture && !isBlankText(capture->text);
    auto stop = std::make_shared<AiChatStop>();
    // Set before listening starts: receiveAnswer reports an end only if inFlight still holds this
    // same stop, and a proposal can be spawned only while inFlight is set.
    inFlight
        = InFlight{.kind = InFlight::Kind::conversation, .stop = stop, .turnId = chatId, .spawnedId = {}};
    AiChatStream stream = in.service.chatStream ? in.service.chatStream(history(), model, system)
                                                : AiChatStream::failing(AiNotConnectedException{});
    if (cancelled)
        refreshHighlight();
    scrollToEnd();
    // The pieces gather in one shared string, so the parser sees the whole answer so far and not a
    // lone fragment.
    auto answer = std::make_shared<QString>();
    detach(receiveAnswer(
               weak_from_this(), std::move(stream), stop,
               [chatId, answer, capture, selectionMode](AiPanelCore &state, const QString &piece) {
                   answer->append(piece);
                   state.takeConversationAnswer(chatId, *answer, capture, selectionMode);
               },
               [chatId](AiPanelCore &state, const std::optional<AiChatError> &error) {
                   state.endConversation(chatId, error);
               }),
           u"assistant answer"_s);
}

// Takes the whole answer so far, so chat text and proposal are replaced on each call, not appended
// to. The first parse that names a target inserts an edit turn, and later ones only renew its
// proposal.
void AiPanelCore::takeConversationAnswer(quint64 chatId, const QString &answer,
                                         const std::optional<AiSelectionCapture> &capture, bool selectionMode)
{
    AiChatTurn *chat = chatOf(chatId);
    const AgentParse parse = parseAgentOutput(answer, selectionMode);
    // The chat pointer is used only up to here, because the insert below can move the turns in
    // memory.
    if (chat)
        chat->text = parse.chat;
    if (canEdit() && parse.target && inFlight) {
        AiEditTurn *spawned = inFlight->spawnedId ? editOf(*inFlight->spawnedId) : nullptr;
        // Testing spawnedId as well means that a proposal removed in the meantime is not created
        // again by the next piece.
        if (!spawned && !inFlight->spawnedId) {
            AiEditTurn edit;
            edit.target = *parse.target;
            // A selection's base text dates from when the message was sent, while the document's
            // is read now, when the target first shows.
            if (edit.target == AiEditTarget::selection)
                edit.baseText = capture ? capture->text : QString();
            else if (edit.target == AiEditTarget::document)
                edit.baseText = scriptText();
            else
                edit.baseText = parse.baseText;
            edit.editTarget = capture ? capture->target : nullptr;
            const quint64 id = nextTurnId++;
            const qsizetype chatIndex = indexOf(chatId);
            // The proposal goes right behind its answer, even if other turns follow: an answer at
            // index 3 puts it at 4. If the answer's turn is gone, it goes to the end.
            turns.insert(chatIndex < 0 ? turns.size() : chatIndex + 1,
                         AiTurn{.id = id, .body = std::move(edit)});
            inFlight->spawnedId = id;
            spawned = editOf(id);
        }
        if (spawned)
            spawned->proposal = parse.body;
    }
    redraw();
    scrollToEnd();
}

void AiPanelCore::endConversation(quint64 chatId, const std::optional<AiChatError> &error)
{
    // Read before the reset, which discards the id along with the rest of inFlight.
    const std::optional<quint64> spawnedId = inFlight ? inFlight->spawnedId : std::nullopt;
    inFlight.reset();
    AiChatTurn *chat = chatOf(chatId);
    if (chat)
        chat->streaming = false;
    if (error) {
        if (chat)
            chat->error = turnFailureOf(*error);
        // The text that arrived stays beside the error, but the half-written proposal goes.
        // history() leaves out an answer with an error.
        if (spawnedId)
            remove(*spawnedId);
        redraw();
        refreshHighlight();
        return;
    }
    finalizeSpawnedEdit(spawnedId);
    redraw();
    refreshHighlight();
    scrollToEnd();
}

// Returns whether there was an answer to stop. It neither redraws nor refreshes the highlight, so
// callers must do so.
bool AiPanelCore::cancelInFlight()
{
    if (!inFlight)
        return false;
    // inFlight is emptied before the stop is signalled, so nothing set off by stop() still finds
    // this answer in flight.
    const InFlight stopped = *std::exchange(inFlight, std::nullopt);
    stopped.stop->stop();
    // A cancelled answer keeps what arrived and stops; the proposal it
    // spawned goes, being unfinished; a cancelled edit request is dismissed
    // without an error, since nothing failed.
    if (stopped.kind == InFlight::Kind::conversation) {
        if (AiChatTurn *chat = chatOf(stopped.turnId))
            chat->streaming = false;
        if (stopped.spawnedId)
            remove(*stopped.spawnedId);
    } else if (AiEditTurn *edit = editOf(stopped.turnId); edit && edit->status == AiEditStatus::streaming) {
        edit->pending = false;
        edit->status = AiEditStatus::rejected;
    }
    return true;
}

// Edit turns are not sent, nor are answers that are streaming, failed or blank. A user turn sends
// its prompt, which can differ from the text shown.
QList<AiMessage> AiPanelCore::history() const
{
    QList<AiMessage> messages;
    for (const AiTurn &turn : turns) {
        if (const AiUserTurn *user = turn.user()) {
            messages.append(AiMessage{.role = AiRole::user, .content = user->prompt});
        } else if (const AiChatTurn *chat = turn.chat()) {
            const QString text = trimText(chat->text);
            if (!chat->streaming && !chat->error && !text.isEmpty())
                messages.append(AiMessage{.role = AiRole::assistant, .content = text});
        }
    }
    // Keeps the newest messages: of 20, sliced(4) drops the four oldest.
    if (messages.size() > historyLimit)
        messages = messages.sliced(messages.size() - historyLimit);
    return messages;
}

// The first case that fits wins: a proposal in the last turn, then a selection, then a short
// script, then the general chips. A proposal followed by another turn no longer brings follow-ups.
QList<AiChip> AiPanelCore::chips() const
{
    if (!canEdit())
        return {};
    if (!turns.isEmpty()) {
        const AiTurn &last = turns.last();
        if (const AiEditTurn *edit = last.edit(); edit && edit->status == AiEditStatus::proposed) {
            return {AiChip{.kind = AiChipKind::followupShorter, .refines = last.id},
                    AiChip{.kind = AiChipKind::followupWarmer, .refines = last.id},
                    AiChip{.kind = AiChipKind::followupFormal, .refines = last.id}};
        }
    }
    if (selection()) {
        return {AiChip{.kind = AiChipKind::rewrite}, AiChip{.kind = AiChipKind::shorten},
                AiChip{.kind = AiChipKind::warmer}, AiChip{.kind = AiChipKind::fixSpeaking}};
    }
    // 24 words or an empty script get the writing chips; 25 words already get the general ones.
    if (countEcmaWords(trimText(scriptText())) < shortScriptWords)
        return {AiChip{.kind = AiChipKind::draft}, AiChip{.kind = AiChipKind::intro}};
    return {AiChip{.kind = AiChipKind::rewrite}, AiChip{.kind = AiChipKind::shorten},
            AiChip{.kind = AiChipKind::warmer}};
}

void AiPanelCore::tapChipNow(const AiChip &chip, const QString &label)
{
    if (connection == AiConnectionState::disconnected)
        return;
    const QString prompt = AssistantPrompts::chipPrompt(chip.kind);
    // If the proposal was settled before this tap was handled, the chip falls through and starts
    // an ordinary edit.
    if (chip.refines) {
        if (const AiEditTurn *edit = editOf(*chip.refines); edit && edit->status == AiEditStatus::proposed) {
            refine(*chip.refines, prompt, label);
            return;
        }
    }
    const bool wholeScript = AssistantPrompts::chipIsWholeScript(chip.kind);
    std::optional<AiSelectionCapture> capture;
    // Asks the editor directly and not through selection(), so a blank selection is passed on to
    // startEdit as well.
    if (canEdit() && !wholeScript && in.editor.captureSelection)
        capture = in.editor.captureSelection();
    startEdit(std::move(capture), wholeScript, prompt, label);
}

// One press undoes one thing: it leaves refining if that is on, and otherwise rejects the newest
// open proposal. Two open proposals take two presses.
void AiPanelCore::escape()
{
    if (refining) {
        refining.reset();
        redraw();
        return;
    }
    for (qsizetype i = turns.size() - 1; i >= 0; --i) {
        if (const AiEditTurn *edit = turns[i].edit(); edit && edit->status == AiEditStatus::proposed) {
            reject(turns[i].id);
            return;
        }
    }
}

} // namespace kestrovale
