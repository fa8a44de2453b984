/*
 * Builds the card for one proposed edit in a single pass over the turn's present state. The status
 * picks the accent colour, the form of the body and the buttons, and an error adds a box below
 * whatever text had arrived. Nothing here updates a finished card, so a changed turn needs a new
 * one. The buttons keep the turn's id and a pointer to the model, not the turn itself, so the
 * model must outlive the card.
 */
#include "ai_edit_card.h"

#include "ai_panel_parts.h"
#include "ai_panel_texts.h"
#include "ai_text_body.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb appliedGreen = 0xFF30D158;
constexpr int bodyMaxHeight = 260;

// The colour shared by the header's icon, the pending dot and the card's border. Turns that were
// turned down, replaced or undone fall back to the neutral line colour, so they stand out less
// than open ones.
QRgb statusAccent(AiEditStatus status, const DeskColors &colors)
{
    switch (status) {
    case AiEditStatus::accepted:
        return appliedGreen;
    case AiEditStatus::rejected:
    case AiEditStatus::superseded:
    case AiEditStatus::reverted:
        return colors.line;
    case AiEditStatus::stale:
        return aiWarningOrange;
    case AiEditStatus::streaming:
    case AiEditStatus::proposed:
        return colors.accent;
    }
    // For a value outside the enumerators; the switch has no default, so a compiler that checks
    // enum switches can point out a status added without a colour.
    return colors.accent;
}

// Multiplies the existing alpha and does not replace it: an opaque colour at 0.35 ends at alpha
// 89.
QRgb withAlpha(QRgb color, double opacity)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), int(qAlpha(color) * opacity + 0.5));
}

DeskButton *button(const QString &label, QStringView key, std::function<void()> run, DeskButtonKind kind,
                   std::optional<QString> icon, QWidget *parent)
{
    auto *made = new DeskButton(
        label, std::move(run),
        DeskButtonOptions{.kind = kind, .size = DeskButtonSize::sm, .icon = std::move(icon)}, parent);
    made->setObjectName(key.toString());
    return made;
}

QWidget *header(const AiEditTurn &turn, const l10n::AppLocalizations &texts, QRgb accent, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    line->addWidget(new DeskIcon(DeskIconSpec{.name = u"pen"_s, .size = 14, .color = accent}, row));
    auto *title = aiPlainLabel(
        aiStatusTitle(texts, turn.status), 12.5, QFont::DemiBold, [](const DeskColors &c) { return c.text; },
        row);
    title->setWordWrap(false);
    line->addWidget(title);
    line->addWidget(new DeskPill(aiScopeLabel(texts, turn.target), PillTone::gray,
                                 DeskPillOptions{.small = true}, row));
    // The stretch takes the spare width, so the dot sits at the right edge while title and pill
    // stay on the left.
    line->addStretch(1);
    if (turn.pending)
        line->addWidget(new StatusDot(accent, 7, true, row));
    return row;
}

// Picks one of three forms: the raw text with a caret while streaming, plain text when there was
// nothing to replace, and otherwise a word diff against the base text.
QWidget *body(const AiEditTurn &turn, QWidget *parent)
{
    auto *text = new AiTextBody(bodyMaxHeight, parent);
    text->setObjectName(aiEditBodyKey.toString());
    const QString proposal = turn.proposal.trimmed();
    if (turn.status == AiEditStatus::streaming) {
        // Shown untrimmed, so a space or line break at the end stays in place for the piece that
        // follows; the finished forms use the trimmed text.
        text->showPlain(turn.proposal);
        aiCaretAfter(text)->setObjectName(aiCaretKey.toString());
    } else if (turn.baseText.trimmed().isEmpty())
        text->showPlain(proposal);
    else
        // The diff is made once when the answer ends; only a turn without
        // one (a failed answer) is compared here.
        text->showDiff(turn.diff ? *turn.diff : diffWords(turn.baseText, proposal));
    return text;
}

// Builds the row of buttons for the status, or returns null when the status offers none, so that
// the caller adds no empty row and no spacing for it.
QWidget *actions(quint64 id, const AiEditTurn &turn, AiPanelModel &model, const l10n::AppLocalizations &texts,
                 QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // The handlers run after this function has returned, so they copy this pointer and the id and
    // do not touch `turn`.
    AiPanelModel *to = &model;
    switch (turn.status) {
    // A stale proposal keeps the buttons of a fresh one, so accepting can be tried again.
    case AiEditStatus::proposed:
    case AiEditStatus::stale:
        if (!model.canApply(turn)) {
            auto *note = aiPlainLabel(
                texts.aiReadOnlyCantApply(), 12, QFont::Normal, [](const DeskColors &c) { return c.text2; },
                row);
            note->setObjectName(aiReadOnlyNoteKey.toString());
            column->addWidget(note);
        } else {
            buttons->addWidget(button(
                texts.aiAccept(), aiAcceptKey, [to, id] { to->accept(id); }, DeskButtonKind::filled,
                u"check"_s, row));
            buttons->addWidget(button(
                texts.aiRefine(), aiRefineKey, [to, id] { to->beginRefine(id); }, DeskButtonKind::gray,
                u"pen"_s, row));
        }
        // Outside the branch above: a proposal that cannot be applied can still be rejected.
        buttons->addWidget(button(
            texts.aiReject(), aiRejectKey, [to, id] { to->reject(id); }, DeskButtonKind::ghost, std::nullopt,
            row));
        break;
    case AiEditStatus::accepted:
        buttons->addWidget(button(
            texts.aiUndo(), aiUndoKey, [to, id] { to->undo(id); }, DeskButtonKind::gray, u"rotate"_s, row));
        break;
    case AiEditStatus::reverted:
        // Redo is a second `accept` of the same id; there is no separate call for it.
        buttons->addWidget(button(
            texts.aiRedo(), aiRedoKey, [to, id] { to->accept(id); }, DeskButtonKind::gray, u"rotate"_s, row));
        break;
    case AiEditStatus::streaming:
    case AiEditStatus::rejected:
    case AiEditStatus::superseded:
        // `buttons` joins `column` only at the end of the function, so at this point it has no
        // parent and needs its own delete. Deleting `row` takes `column` along.
        delete buttons;
        delete row;
        return nullptr;
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return row;
}

} // namespace

QWidget *makeAiEditCard(quint64 turnId, const AiEditTurn &turn, AiPanelModel &model, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    const QRgb accent = statusAccent(turn.status, colors);

    // The border function copies `accent`, a local that is gone once this function returns. The
    // status cannot change under it, since the card is remade with the turn.
    auto *card = new AiGround([](const DeskColors &c) { return c.panel; },
                              [accent](const DeskColors &) { return withAlpha(accent, 0.35); }, 12, parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(9);
    column->addWidget(header(turn, texts, accent, card));

    // An edit of the whole document gets an extra line, because accepting it replaces everything
    // and not just one part.
    if (turn.target == AiEditTarget::document) {
        auto *note = new QHBoxLayout;
        note->setSpacing(6);
        note->addWidget(new DeskIcon(DeskIconSpec{.name = u"layers"_s, .size = 13, .color = colors.text3},
                                     card));
        note->addWidget(aiPlainLabel(
                            texts.aiScopeReplaceAll(), 11.5, QFont::Normal,
                            [](const DeskColors &c) { return c.text3; }, card),
                        1);
        column->addLayout(note);
    }

    // A failure that brought no text, or only white space, shows the error box alone. A failure
    // after some text keeps that text above the box.
    const bool failedEmpty = turn.error && turn.proposal.trimmed().isEmpty();
    // Tests for truly empty text, not trimmed: a first piece of one space already gets the text
    // body, which brings its own caret.
    if (turn.status == AiEditStatus::streaming && turn.proposal.isEmpty())
        column->addWidget(aiCaret(card), 0, Qt::AlignLeft);
    else if (!failedEmpty)
        column->addWidget(body(turn, card));
    if (turn.error)
        column->addWidget(aiErrorBox(aiFailureText(texts, *turn.error), card));
    if (turn.status == AiEditStatus::stale) {
        auto *stale = aiPlainLabel(
            texts.aiCouldntApply(), 12, QFont::Medium,
            [](const DeskColors &c) { return c.ink(aiWarningOrange); }, card);
        stale->setObjectName(aiStaleNoteKey.toString());
        column->addWidget(stale);
    }
    // Null while streaming and after a rejection or replacement; the card then ends with its text
    // or notes.
    if (QWidget *buttons = actions(turnId, turn, model, texts, card))
        column->addWidget(buttons);
    return card;
}

} // namespace kestrovale
