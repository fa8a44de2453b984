#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

#include <functional>

namespace kestrovale::testing {

/// The page the consent cards of the shot programs lie over.
inline void consentSamplePage(QWidget *page, QVBoxLayout *column)
{
    auto *text = new QLabel(
        QStringLiteral("Late edition\n\nGood evening, and welcome to the harbour festival. "
                       "Tonight we begin with the choir of the old school."),
        page);
    QFont big = text->font();
    big.setPixelSize(28);
    text->setFont(big);
    text->setWordWrap(true);
    column->addWidget(text);
}

/// Shows the card that `makeCard` builds (given the route, to close it by)
/// as the app does; ends when the card goes, true when it was answered.
inline QCoro::Task<bool> showConsentCard(
    QWidget *over, std::function<QWidget *(const DeskModalRoute<bool> &route, QWidget *host)> makeCard,
    bool barrierDismissible)
{
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        over,
        [over, makeCard](const DeskModalRoute<bool> &route) -> QWidget * {
            return makeCard(route, deskModalHost(over));
        },
        [closed](std::optional<bool>) { closed->complete(true); },
        DeskModalOptions{.barrierDismissible = barrierDismissible});
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(false); });
    auto waiting = closed->wait();
    co_return co_await waiting;
}

} // namespace kestrovale::testing
