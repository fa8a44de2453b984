/*
 * Asks a yes-or-no question about linking in a modal layer and hands the answer back as an
 * awaitable bool. Both public functions go through one coroutine, which shows the card and then
 * waits on a one-shot that is completed by the layer's result callback or by the end of the
 * overlay.
 */
#include "kestrovale/devices/link_device_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include "link_device_card.h"

#include <QCoreApplication>

#include <memory>

namespace kestrovale {

namespace {

QCoro::Task<bool> askToLink(QWidget *context, QString name, LinkDeviceCard::Form form, LinkRequestGone gone)
{
    // Answered from the event loop, once the button or key that closed the
    // card has finished; a layer that goes without closing (its window went)
    // says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // The card is made in the builder but needed again in the result callback, so both share this
    // guarded pointer, which goes null with the card.
    const auto card = std::make_shared<QPointer<LinkDeviceCard>>();
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &name, form, &gone, card](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            // Moves out of the coroutine's own parameters, so the builder may run only once.
            auto *content = new LinkDeviceCard(std::move(name), form, std::move(gone), route, host);
            *card = content;
            return new DeskModalCard(content, LinkDeviceCard::width, std::nullopt, host);
        },
        [answer, card](std::optional<bool> accepted) {
            if (*card)
                (*card)->closing();
            // A layer closed without a value counts as a no.
            answer->complete(accepted.value_or(false));
        });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace

QCoro::Task<bool> showLinkDeviceDialog(QWidget *context, QString name)
{
    return askToLink(context, std::move(name), LinkDeviceCard::Form::proposal, {});
}

QCoro::Task<bool> showLinkRequestDialog(QWidget *context, QString name, LinkRequestGone gone)
{
    return askToLink(context, std::move(name), LinkDeviceCard::Form::request, std::move(gone));
}

} // namespace kestrovale
