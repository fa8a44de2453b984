#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/desk_question_card.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrovale {

QWidget *deskQuestionCard(QWidget *context, const DeskQuestion &question, const DeskModalRoute<bool> &route)
{
    const DeskColors &colors = desk(context);

    auto *content = new QWidget;
    content->setObjectName(question.objectName);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);
    column->addWidget(deskTextLine(question.title, 15, QFont::DemiBold, colors.text, content));
    column->addSpacing(8);
    column->addWidget(deskTextLine(question.body, 13, QFont::Normal, colors.text2, content));
    column->addSpacing(16);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    auto *decline = new DeskButton(
        question.declineLabel, [route] { route.close(false); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, content);
    auto *accept = new DeskButton(
        question.acceptLabel, [route] { route.close(true); },
        DeskButtonOptions{.kind = DeskButtonKind::filled,
                          .size = DeskButtonSize::md,
                          .color = question.acceptColor},
        content);
    accept->setObjectName(question.acceptObjectName);
    buttons->addWidget(decline);
    buttons->addWidget(accept);
    column->addLayout(buttons);

    content->setFixedWidth(int(question.width));
    return new DeskModalCard(content, question.width);
}

QCoro::Task<bool> askDeskQuestion(QWidget *context, DeskQuestion question)
{
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, question = std::move(question)](const DeskModalRoute<bool> &route) {
            return deskQuestionCard(context, question, route);
        },
        [answer](std::optional<bool> given) { answer->complete(given.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
