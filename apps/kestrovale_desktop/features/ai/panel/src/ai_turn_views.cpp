/*
 * Turns each entry of the assistant thread into a widget and into a string that tells when that
 * widget is out of date. Both entry points branch on the kind of turn in the same order: user,
 * chat, then edit as the remaining case. User bubbles and answers are built here, while edit cards
 * come from another builder. Whatever a view draws has to be reflected in the fingerprint too, or
 * a kept widget would go on showing old content.
 */
#include "ai_turn_views.h"

#include "ai_edit_card.h"
#include "ai_panel_parts.h"
#include "ai_panel_texts.h"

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

constexpr int bubbleMaxWidth = 270;
constexpr int bubbleInsets = 24;

QString failurePrint(const std::optional<AiTurnFailure> &failure)
{
    if (!failure)
        return u"-"_s;
    return QString::number(int(failure->kind)) + u':' + failure->detail;
}

QWidget *userBubble(const AiUserTurn &turn, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    auto *bubble = new AiGround([](const DeskColors &c) { return c.accentSoft(); }, {}, 14, row);
    bubble->setMaximumWidth(bubbleMaxWidth);
    auto *inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(bubbleInsets / 2, 8, bubbleInsets / 2, 8);
    auto *text = aiPlainLabel(
        turn.text, 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, bubble);
    text->setObjectName(aiTurnTextKey.toString());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A wrapping label asks for little width; a short message keeps to one
    // line and a long one fills the bubble.
    int natural = 0;
    // Measures each line separately: a widest line of 100 px gives a minimum width of 102, while
    // one of 400 px is held at 270 - 24 = 246.
    for (const QString &piece : turn.text.split(u'\n'))
        natural = std::max(natural, text->fontMetrics().horizontalAdvance(piece) + 2);
    text->setMinimumWidth(std::min(natural, bubbleMaxWidth - bubbleInsets));
    inside->addWidget(text);
    line->addWidget(bubble);
    return row;
}

QWidget *answer(const AiChatTurn &turn, QWidget *parent)
{
    // An error wins over any text that has already arrived, so a partial answer is not drawn
    // beside it.
    if (turn.error) {
        QWidget *box = aiErrorBox(aiFailureText(l10n::l10n(parent), *turn.error), parent);
        box->findChild<QLabel *>()->setObjectName(aiTurnErrorKey.toString());
        return box;
    }
    if (!turn.streaming && turn.text.trimmed().isEmpty())
        return nullptr;
    auto *column = new QWidget(parent);
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(2, 0, 2, 0);
    lines->setSpacing(4);
    QWidget *caret = nullptr;
    if (!turn.text.isEmpty()) {
        auto *text = aiPlainLabel(
            turn.text, 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, column);
        text->setObjectName(aiTurnTextKey.toString());
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lines->addWidget(text);
        // The caret exists only while streaming: after the text once there is some, alone in the
        // column before the first piece.
        if (turn.streaming)
            caret = aiCaretAfter(text);
    } else if (turn.streaming) {
        caret = aiCaret(column);
        lines->addWidget(caret, 0, Qt::AlignLeft);
    }
    if (caret)
        caret->setObjectName(aiCaretKey.toString());
    return column;
}

} // namespace

// A streaming answer "Hi" without an error gives "c|1-|Hi" and becomes "c|0-|Hi" when it ends, so
// the view is rebuilt without its caret.
QString aiTurnFingerprint(const AiTurn &turn, const AiPanelModel &model)
{
    if (const AiUserTurn *user = turn.user())
        return u"u|"_s + user->text;
    if (const AiChatTurn *chat = turn.chat())
        return u"c|"_s + (chat->streaming ? u'1' : u'0') + failurePrint(chat->error) + u'|' + chat->text;
    const AiEditTurn &edit = *turn.edit();
    // The length of the base text keeps the two texts apart: base "a|b" with proposal "c" ends in
    // "3|a|b|c", base "a" with "b|c" in "1|a|b|c". Whether the edit can be applied comes from the
    // model, so the print can change while the turn does not.
    return u"e|"_s + QString::number(int(edit.status)) + (edit.pending ? u'1' : u'0')
        + (model.canApply(edit) ? u'1' : u'0') + (edit.diff ? u'1' : u'0') + failurePrint(edit.error) + u'|'
        + QString::number(edit.baseText.size()) + u'|' + edit.baseText + u'|' + edit.proposal;
}

QWidget *makeAiTurnView(const AiTurn &turn, AiPanelModel &model, QWidget *parent)
{
    QWidget *view = nullptr;
    if (const AiUserTurn *user = turn.user())
        view = userBubble(*user, parent);
    else if (const AiChatTurn *chat = turn.chat())
        view = answer(*chat, parent);
    else
        view = makeAiEditCard(turn.id, *turn.edit(), model, parent);
    // The key goes on the outermost widget of all three kinds, so a turn's view can be found by
    // its id.
    if (view)
        view->setObjectName(aiTurnKey(turn.id));
    return view;
}

} // namespace kestrovale
