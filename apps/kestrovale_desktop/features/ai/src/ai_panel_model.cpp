/*
 * Passes the panel's public calls on to one shared state object, which holds the turns, the
 * connection, the chosen model and the answer in flight. Construction starts a load; a message or
 * chip goes through whenConsented before it may send anything. Background tasks hold the state
 * weakly, so destroying the model ends their access to it. Turns are looked up by id because
 * inserts and removals shift their positions, and changes to what is shown end in a redraw.
 */
#include "kestrovale/desktop_ai/ai_panel_model.h"

#include "ai_panel_state.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {

// The open flag reads in.open because inputs has been moved from by then. This relies on in being
// declared before open in the class, as members are initialised in that order.
AiPanelCore::AiPanelCore(AiPanelModel *owner, AiPanelInputs inputs)
    : q(owner), in(std::move(inputs)), open(in.open)
{
}

qsizetype AiPanelCore::indexOf(quint64 id) const
{
    for (qsizetype i = 0; i < turns.size(); ++i) {
        if (turns[i].id == id)
            return i;
    }
    return -1;
}

// The pointer holds only until turns is next changed, so keep the id across such a change and look
// it up again.
AiTurn *AiPanelCore::find(quint64 id)
{
    const qsizetype index = indexOf(id);
    return index < 0 ? nullptr : &turns[index];
}

AiEditTurn *AiPanelCore::editOf(quint64 id)
{
    AiTurn *turn = find(id);
    return turn ? std::get_if<AiEditTurn>(&turn->body) : nullptr;
}

AiChatTurn *AiPanelCore::chatOf(quint64 id)
{
    AiTurn *turn = find(id);
    return turn ? std::get_if<AiChatTurn>(&turn->body) : nullptr;
}

// Ids come from a counter that spawned proposals share, not from the position, so an id held by a
// late callback does not come to mean another turn after a removal.
quint64 AiPanelCore::append(TurnBody body)
{
    const quint64 id = nextTurnId++;
    turns.append(AiTurn{.id = id, .body = std::move(body)});
    return id;
}

void AiPanelCore::remove(quint64 id)
{
    const qsizetype index = indexOf(id);
    if (index >= 0)
        turns.removeAt(index);
}

// One way of writing back is enough here, while canApply asks for the one a given turn needs. An
// editor with only applySelection can edit, but cannot apply a document proposal.
bool AiPanelCore::canEdit() const
{
    return bool(in.editor.applySelection) || bool(in.editor.replaceDocument);
}

bool AiPanelCore::canApply(const AiEditTurn &turn) const
{
    return turn.target == AiEditTarget::selection ? bool(in.editor.applySelection)
                                                  : bool(in.editor.replaceDocument);
}

// A selection of nothing but white space counts as none, so it neither brings the selection chips
// nor reaches the prompt.
std::optional<AiSelectionCapture> AiPanelCore::selection() const
{
    if (!canEdit() || !in.editor.captureSelection)
        return std::nullopt;
    std::optional<AiSelectionCapture> capture = in.editor.captureSelection();
    if (capture && isBlankText(capture->text))
        return std::nullopt;
    return capture;
}

QString AiPanelCore::scriptText() const
{
    return in.editor.scriptText ? in.editor.scriptText() : QString();
}

// The state must be owned by a shared_ptr before load() runs, since load() calls weak_from_this().
AiPanelModel::AiPanelModel(AiPanelInputs inputs, QObject *parent)
    : QObject(parent), d(std::make_shared<State>(this, std::move(inputs)))
{
    d->load();
}

AiPanelModel::~AiPanelModel()
{
    // Late pieces and ends of the stopped answer find no state to touch.
    if (d->inFlight)
        d->inFlight->stop->stop();
    d.reset();
}

const QList<AiTurn> &AiPanelModel::turns() const
{
    return d->turns;
}

// Null for an unknown id; the pointer goes stale once the turns change.
const AiTurn *AiPanelModel::turn(quint64 id) const
{
    return d->find(id);
}

AiConnectionState AiPanelModel::connection() const
{
    return d->connection;
}

const QList<AiModel> &AiPanelModel::models() const
{
    return d->models;
}

const std::optional<AiModel> &AiPanelModel::model() const
{
    return d->model;
}

bool AiPanelModel::loading() const
{
    return d->loading;
}

bool AiPanelModel::menuOpen() const
{
    return d->menuOpen;
}

bool AiPanelModel::open() const
{
    return d->open;
}

std::optional<quint64> AiPanelModel::refining() const
{
    return d->refining;
}

bool AiPanelModel::canEdit() const
{
    return d->canEdit();
}

bool AiPanelModel::canApply(const AiEditTurn &turn) const
{
    return d->canApply(turn);
}

QList<AiChip> AiPanelModel::chips() const
{
    return d->chips();
}

const QString &AiPanelModel::composer() const
{
    return d->composer;
}

void AiPanelModel::setComposer(const QString &text)
{
    // Unchanged text causes no redraw, which also ends the loop if a redraw sets the same text
    // again.
    if (d->composer == text)
        return;
    d->composer = text;
    d->redraw();
}

// Checked before consent, so that a blank message or a missing connection never raises the
// question. submitNow checks both again, as they may change while it is open.
void AiPanelModel::submit()
{
    if (trimText(d->composer).isEmpty() || d->connection == AiConnectionState::disconnected)
        return;
    d->whenConsented([](AiPanelCore &state) { state.submitNow(); });
}

void AiPanelModel::tapChip(const AiChip &chip, const QString &label)
{
    if (d->connection == AiConnectionState::disconnected)
        return;
    // The chip and label are copied because the request may run long after this call returns.
    d->whenConsented([chip, label](AiPanelCore &state) { state.tapChipNow(chip, label); });
}

void AiPanelModel::escape()
{
    d->escape();
}

void AiPanelModel::accept(quint64 turnId)
{
    d->accept(turnId);
}

void AiPanelModel::reject(quint64 turnId)
{
    d->reject(turnId);
}

void AiPanelModel::undo(quint64 turnId)
{
    d->undo(turnId);
}

void AiPanelModel::beginRefine(quint64 turnId)
{
    d->beginRefine(turnId);
}

void AiPanelModel::endRefine()
{
    if (!d->refining)
        return;
    d->refining.reset();
    d->redraw();
}

void AiPanelModel::toggleMenu()
{
    d->menuOpen = !d->menuOpen;
    d->redraw();
}

void AiPanelModel::selectModel(const AiModel &model)
{
    d->selectModel(model);
}

void AiPanelModel::openConnect()
{
    d->openConnect();
}

// Only passes on the wish; the open flag itself changes in setOpen.
void AiPanelModel::requestOpen(bool open)
{
    if (d->in.onOpenChanged)
        d->in.onOpenChanged(open);
}

// Opening loads afresh and puts the highlight back. Closing clears the editor's highlight and
// preview but leaves the turns, and an answer in flight goes on.
void AiPanelModel::setOpen(bool open)
{
    if (d->open == open)
        return;
    d->open = open;
    d->redraw();
    if (open) {
        d->load();
        d->refreshHighlight();
        return;
    }
    if (d->in.editor.highlightTarget)
        d->in.editor.highlightTarget(AiHighlight{});
    if (d->in.editor.previewEdit)
        d->in.editor.previewEdit(std::nullopt);
}

void AiPanelModel::load()
{
    d->load();
}

} // namespace kestrovale
