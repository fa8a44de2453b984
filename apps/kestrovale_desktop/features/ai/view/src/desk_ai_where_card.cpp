/*
 * Builds the card that asks where an AI action should run, and turns its buttons into an awaitable
 * answer. The question given at construction picks one of two layouts: a choice between device and
 * cloud, or, when it carries a failure, an offer of the device alone. The controls only write to
 * the card's fields, and answer() reads them when the user goes on. The result leaves through the
 * modal route, and showDeskAiWhere passes it to the waiting coroutine.
 */
#include "desk_ai_where_card.h"

#include "desk_ai_check.h"
#include "desk_ai_where_option.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QVBoxLayout *cardColumn(QWidget *card)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);
    return column;
}

} // namespace

// Readiness counts only when nothing is stored: a stored device place opens on the device even
// while its model is still to come.
AiDoor deskAiWhereDoorAtOpen(std::optional<AiWhere> stored, bool deviceReady)
{
    if (!stored)
        return deviceReady ? AiDoor::device : AiDoor::cloud;
    return *stored == AiWhere::device ? AiDoor::device : AiDoor::cloud;
}

DeskAiWhereCard::DeskAiWhereCard(DeskAiWhereQuestion question, DeskModalRoute<DeskAiWhereAnswer> route,
                                 QWidget *host)
    : QWidget(host), m_question(std::move(question)), m_route(std::move(route))
{
    // The same test decides in answer() which fields are read, so the layout and the answer must
    // keep to one condition.
    if (m_question.failure)
        buildAfterFailure(host);
    else
        buildChoice(host);
    // `width` is the class constant of 460 here, which hides QWidget::width().
    setFixedWidth(int(width));
}

// Builds the choice between the two places. Only this layout creates m_device and m_cloud; after a
// failure both stay null.
void DeskAiWhereCard::buildChoice(QWidget *host)
{
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);
    QVBoxLayout *column = cardColumn(this);
    column->addWidget(deskTextLine(deskAiActionLabel(texts, m_question.action), 15, QFont::DemiBold,
                                   colors.text, this));
    if (m_question.action == AiAction::translate) {
        column->addSpacing(8);
        column->addWidget(deskTextLine(texts.aiHelpBody(), 12.5, QFont::Normal, colors.text2, this));
    }
    column->addSpacing(16);

    // Before the model is downloaded, the note says how much is to come.
    QString deviceNote = texts.aiWhereDeviceNote();
    // The size goes in front of the note, separated by a dot, and is left out once the model can
    // run.
    if (!m_question.deviceReady)
        deviceNote = deskModelSizeMb(texts, m_question.packBytes) + u" · "_s + deviceNote;
    m_device = new DeskAiWhereOption(
        AiDoor::device, texts.aiWhereDevice(), deviceNote, [this] { select(AiDoor::device); }, this);
    m_device->setObjectName(deskAiWhereDeviceKey.toString());
    m_cloud = new DeskAiWhereOption(
        AiDoor::cloud, texts.aiWhereCloud(), QString(), [this] { select(AiDoor::cloud); }, this);
    m_cloud->setObjectName(deskAiWhereCloudKey.toString());
    column->addWidget(m_device);
    column->addSpacing(8);
    column->addWidget(m_cloud);
    // Must follow the creation of both options: select() skips a null one, so an earlier call
    // would set m_door but show no check mark.
    select(deskAiWhereDoorAtOpen(m_question.stored, m_question.deviceReady));
    column->addSpacing(16);

    // The box starts from m_remember, which is true, so an answer is remembered unless the user
    // clears it.
    auto *remember = new DeskAiCheck(
        texts.aiConsentRemember(), m_remember, [this](bool checked) { m_remember = checked; }, this);
    remember->setObjectName(deskAiWhereRememberKey.toString());
    column->addWidget(remember);
    column->addSpacing(18);

    // The layout is made without a parent, and addLayout below hands it to the column; the buttons
    // belong to the card from the start.
    auto *buttons = new EndAlignedWrapLayout(10, 8);
    auto *cancel = new DeskButton(
        texts.cancel(), [this] { m_route.dismiss(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, this);
    cancel->setObjectName(deskAiWhereCancelKey.toString());
    auto *go = new DeskButton(
        texts.aiWhereContinue(), [this] { answer(); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, this);
    go->setObjectName(deskAiWhereGoKey.toString());
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    column->addLayout(buttons);
}

// Builds the offer of the device after a failed request. It reads the failure without a test, so
// it may run only when the question holds one. No option is made here, and m_door plays no part in
// the answer.
void DeskAiWhereCard::buildAfterFailure(QWidget *host)
{
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);
    QVBoxLayout *column = cardColumn(this);
    column->addWidget(deskTextLine(texts.aiWhereDevice(), 15, QFont::DemiBold, colors.text, this));
    column->addSpacing(10);
    QLabel *failure = deskTextLine(deskTranslateFailureText(host, *m_question.failure) + u"\n\n"_s
                                       + texts.aiWhereDeviceNote(),
                                   13, QFont::Normal, colors.text2, this);
    failure->setObjectName(deskAiWhereFailureKey.toString());
    column->addWidget(failure);
    column->addSpacing(16);

    auto *remember = new DeskAiCheck(
        texts.aiConsentRemember(), m_remember, [this](bool checked) { m_remember = checked; }, this);
    remember->setObjectName(deskAiWhereRememberKey.toString());
    column->addWidget(remember);
    column->addSpacing(8);
    // Starts checked as well, so a user who changes neither box has automatic remembered rather
    // than the device.
    auto *back = new DeskAiCheck(
        texts.aiBackToCloud(), m_backToCloud, [this](bool checked) { m_backToCloud = checked; }, this);
    back->setObjectName(deskAiWhereBackToCloudKey.toString());
    column->addWidget(back);
    column->addSpacing(18);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    auto *cancel = new DeskButton(
        texts.cancel(), [this] { m_route.dismiss(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, this);
    cancel->setObjectName(deskAiWhereCancelKey.toString());
    auto *go = new DeskButton(
        texts.aiWhereDevice(), [this] { answer(); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"monitor"_s},
        this);
    go->setObjectName(deskAiWhereGoKey.toString());
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    column->addLayout(buttons);
}

// Keeps m_door and the two check marks in step, so that exactly one option shows as selected. The
// options do not select themselves when tapped; their callbacks come here.
void DeskAiWhereCard::select(AiDoor door)
{
    m_door = door;
    if (m_device)
        m_device->setSelected(door == AiDoor::device);
    if (m_cloud)
        m_cloud->setSelected(door == AiDoor::cloud);
}

// Closes the route with the place to store. After a failure that is automatic or the device, as
// the second box says; in the choice layout it is the device or the cloud, never automatic. A
// stored automatic place therefore opens on the cloud and, if the user just goes on, comes back as
// cloud.
void DeskAiWhereCard::answer()
{
    if (m_question.failure) {
        m_route.close({.remember = m_remember,
                       .where = m_backToCloud ? AiWhere::automatic : AiWhere::device});
        return;
    }
    m_route.close({.remember = m_remember,
                   .where = m_door == AiDoor::device ? AiWhere::device : AiWhere::cloud});
}

QCoro::Task<std::optional<DeskAiWhereAnswer>> showDeskAiWhere(QWidget *context, DeskAiWhereQuestion question)
{
    // Answered from the event loop, once the button that closed the card has
    // finished; a layer that goes without closing (its window went) answers none.
    using Answer = std::optional<DeskAiWhereAnswer>;
    const auto answer = QueuedOneShot<Answer>::make(QCoreApplication::instance());
    // The builder moves the question out through a reference. The question is a parameter of this
    // coroutine, so it lives in the coroutine's frame until the answer has arrived.
    DeskModalOverlay *overlay = showDeskModal<DeskAiWhereAnswer>(
        context,
        [context, &question](const DeskModalRoute<DeskAiWhereAnswer> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *content = new DeskAiWhereCard(std::move(question), route, host);
            auto *card = new DeskModalCard(content, DeskAiWhereCard::width, std::nullopt, host);
            card->setObjectName(deskAiWhereKey.toString());
            return card;
        },
        [answer](Answer given) { answer->complete(std::move(given)); });
    // Without this a waiting caller would never resume if the overlay went without closing. The
    // lambda holds its own copy of the handle, and after a normal close it runs second, with the
    // answer already given.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
