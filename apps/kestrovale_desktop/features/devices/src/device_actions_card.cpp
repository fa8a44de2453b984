/*
 * Shows a modal card of actions and suspends the calling coroutine until the card is gone. A
 * tapped row closes the route with its index; the result callback turns that index back into an
 * action, queues it on the application object and completes a one-shot. The coroutine waits on
 * that one-shot, which the overlay's destruction completes as well.
 */
#include "kestrovale/devices/device_actions_card.h"

#include "elided_line.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 320;

/// One action's icon and label, in its colour or in the card's inks.
QWidget *actionLine(const DeskMenuAction &action, const DeskColors &colors, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = action.icon,
                                             .size = 15,
                                             .color = action.color.value_or(colors.text2),
                                             .stroke = 1.7},
                                line),
                   0, Qt::AlignVCenter);
    // The stretch of 1 gives the label all the width the icon leaves. An action's own colour
    // overrides both inks; without one the icon takes text2 and the label the stronger text
    // colour.
    row->addWidget(deskTextLine(action.label, 13, QFont::Normal, action.color.value_or(colors.text), line), 1,
                   Qt::AlignVCenter);
    return line;
}

} // namespace

QCoro::Task<void> showDeviceActions(QWidget *context, QList<DeskMenuAction> actions, QString title)
{
    // The value is true on both paths: the caller learns that the card has closed, not which
    // action was chosen or whether there was one.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<qsizetype>(
        context,
        [context, &actions, &title](const DeskModalRoute<qsizetype> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            const DeskColors &colors = desk(host);
            auto *content = new QWidget(host);
            content->setObjectName(deviceActionsKey.toString());
            content->setFixedWidth(int(cardWidth));
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(10, 16, 10, 10);
            column->setSpacing(0);
            // Moves the title out of the coroutine's parameter, which the builder holds by
            // reference, so the builder can supply the heading only once.
            auto *heading = new ElidedLine(
                std::move(title), 14, QFont::DemiBold, [](const QWidget *line) { return desk(line).text; },
                content);
            heading->setObjectName(deviceActionsTitleKey.toString());
            // The title stands in line with the rows' icons.
            auto *headingRow = new QHBoxLayout;
            headingRow->setContentsMargins(10, 0, 10, 0);
            headingRow->addWidget(heading);
            column->addLayout(headingRow);
            column->addSpacing(8);
            for (qsizetype index = 0; index < actions.size(); ++index) {
                // The row carries just its position, which must stay in step with the list copied
                // into the result callback below.
                auto *row = new HoverRow(actionLine(actions[index], colors, content),
                                         HoverRowOptions{.onTap = [route, index] { route.close(index); }},
                                         content);
                row->setObjectName(deviceActionRowKey + QString::number(index));
                column->addWidget(row);
            }
            return new DeskModalCard(content, cardWidth, std::nullopt, host);
        },
        [closed, actions](std::optional<qsizetype> chosen) {
            // The card is closing now; the action waits for the tap to unwind.
            if (chosen && *chosen < actions.size()) {
                // An action without a handler only closes the card. Posting to the application
                // object rather than to a widget of the card lets the action run even after the
                // card has been destroyed.
                if (std::function<void()> run = actions[*chosen].onSelected)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(run),
                                              Qt::QueuedConnection);
            }
            // Also reached when the card closes without a choice, so dismissing it releases the
            // caller too.
            closed->complete(true);
        });
    // Covers an overlay destroyed without reporting a result, for instance along with its window;
    // the caller would otherwise stay suspended.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
