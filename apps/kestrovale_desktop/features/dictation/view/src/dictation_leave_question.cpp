/*
 * Asks in a modal card what should become of dictated text and turns the way the card ends into
 * one callback. The buttons and Escape act on copies of one modal route, which is either closed
 * with an answer or dismissed without one. The result handler then maps the optional answer to a
 * callback, with a missing answer counting as a dismissal.
 */
#include "kestrovale/dictation_view/dictation_leave_question.h"

#include "kestrovale/desk/components/desk_ink_label.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

enum class LeaveAnswer { remove, save };

constexpr double cardWidth = 400;
constexpr QRgb deleteRed = 0xFFFF453A;

/// The question's content: it holds the keys while it is shown.
class LeaveQuestion final : public QWidget
{
public:
    LeaveQuestion(DeskModalRoute<LeaveAnswer> route, QWidget *host) : QWidget(host), m_route(std::move(route))
    {
        setObjectName(u"dictation-leave-question"_s);
        setFocusPolicy(Qt::StrongFocus);
        const l10n::AppLocalizations &texts = l10n::l10n(host);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(22, 20, 22, 18);
        column->setSpacing(18);
        auto *title = new DeskInkLabel(
            texts.cardDeleteTitle(), 16, QFont::Bold, [](const DeskColors &c) { return c.text; }, this);
        title->setWordWrap(true);
        column->addWidget(title);

        auto *buttons = new EndAlignedWrapLayout(10, 8);
        // Each button's callback holds its own copy of the route, so it needs no pointer to the
        // question widget.
        auto *remove = new DeskButton(
            texts.cardMenuDelete(), [route = m_route] { route.close(LeaveAnswer::remove); },
            {.kind = DeskButtonKind::tinted, .color = deleteRed}, this);
        remove->setObjectName(u"dictation-leave-delete"_s);
        auto *cancel = new DeskButton(
            texts.cancel(), [route = m_route] { route.dismiss(); }, {.kind = DeskButtonKind::gray}, this);
        cancel->setObjectName(u"dictation-leave-cancel"_s);
        auto *save = new DeskButton(
            texts.saveLabel(), [route = m_route] { route.close(LeaveAnswer::save); },
            {.kind = DeskButtonKind::filled}, this);
        save->setObjectName(u"dictation-leave-save"_s);
        buttons->addWidget(remove);
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        column->addLayout(buttons);
    }

protected:
    // Takes the focus on each show, because Escape reaches keyPressEvent only while this widget or
    // a child of it has the focus.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        setFocus(Qt::OtherFocusReason);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Escape ends the question just as the cancel button does. Returning here keeps the event
        // accepted; the base class would ignore it and Qt would offer it to the parent widget as
        // well.
        if (event->key() == Qt::Key_Escape) {
            m_route.dismiss();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    DeskModalRoute<LeaveAnswer> m_route;
};

} // namespace

DeskModalOverlay *showDictationLeaveQuestion(QWidget *context, DictationLeaveAnswers answers)
{
    return showDeskModal<LeaveAnswer>(
        context,
        [context](const DeskModalRoute<LeaveAnswer> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *card = new DeskModalCard(new LeaveQuestion(route, host), cardWidth, std::nullopt, host);
            card->setObjectName(u"dictation-leave-card"_s);
            return card;
        },
        [answers = std::move(answers)](std::optional<LeaveAnswer> answer) {
            // The empty case has to be tested first, since the next test dereferences the answer.
            // Anything that is neither empty nor save runs the delete callback, so a new
            // LeaveAnswer value would land there unless it gets its own branch.
            const std::function<void()> &run = !answer ? answers.onDismissed
                : *answer == LeaveAnswer::save         ? answers.onSave
                                                       : answers.onDelete;
            // A callback may be left unset; that answer then closes the card and does nothing
            // more.
            if (run)
                run();
        });
}

} // namespace kestrovale
