/*
 * Answers link requests that arrive through the hub. A request goes first to the sheet callback;
 * if that does not take it, the user is asked in a dialog, one at a time. The slot marks the asker
 * busy and detaches a coroutine, which shows the dialog, clears the mark and then answers through
 * the hub or tells the user that the request is gone. The asker, the window and the hub may each
 * vanish during the wait, so the coroutine holds them through guarded pointers.
 */
#include "kestrovale/devices/link_request_asker.h"

#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/devices/add_device_card_state.h"
#include "kestrovale/devices/device_shown_name.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

LinkRequestAsker::LinkRequestAsker(ConnectivityHub *hub, std::shared_ptr<const DeviceAliasStore> aliases,
                                   QWidget *context, SheetTaker takeInSheet, QObject *parent)
    : QObject(parent), m_hub(hub), m_aliases(std::move(aliases)), m_context(context),
      m_takeInSheet(std::move(takeInSheet))
{
    connect(hub, &ConnectivityHub::linkRequests, this, &LinkRequestAsker::requested);
}

bool LinkRequestAsker::takeInAddDeviceSheet(const IncomingLinkOffer &offer)
{
    return takeLinkOfferInAddDeviceSheet(offer);
}

void LinkRequestAsker::requested(const IncomingLinkOffer &offer)
{
    if (m_takeInSheet && m_takeInSheet(offer))
        return;
    // A request that comes while a dialog is open gets no dialog of its own and no reply from
    // here.
    if (m_asking || !m_context || !m_hub)
        return;
    m_asking = true;
    detach(ask(QPointer<LinkRequestAsker>(this), offer), u"a link request"_s);
}

QCoro::Task<void> LinkRequestAsker::ask(QPointer<LinkRequestAsker> asker, IncomingLinkOffer offer)
{
    // Read before the first wait, while the asker is still there; after it, the asker is touched
    // only behind a check.
    const QPointer<QWidget> context = asker->m_context;
    const QPointer<ConnectivityHub> hub = asker->m_hub;
    const QString name = deviceShownName(asker->m_aliases.get(), offer.deviceId, offer.displayName);

    // Heard only while the dialog listens: a withdrawal that comes after the
    // user answered finds the request unanswerable instead, and is told of.
    const auto withdrawn = std::make_shared<bool>(false);
    LinkRequestGone gone = [hub, withdrawn, id = offer.deviceId](std::function<void()> closeDialog) {
        if (!hub)
            return ScopedConnection();
        return ScopedConnection(connect(hub.data(), &ConnectivityHub::linkOffersWithdrawn, hub.data(),
                                        [withdrawn, id,
                                         closeDialog = std::move(closeDialog)](const QString &deviceId) {
                                            if (deviceId != id || *withdrawn)
                                                return;
                                            *withdrawn = true;
                                            // The flag is already set here, so the coroutine woken
                                            // by this close neither answers nor shows a notice.
                                            closeDialog();
                                        }));
    };
    auto asking = showLinkRequestDialog(context, name, std::move(gone));
    const bool accepted = co_await asking;
    // Cleared before the early return below, or a withdrawn request would block all later ones.
    if (asker)
        asker->m_asking = false;

    if (!context || !hub || *withdrawn)
        co_return;
    // A refusal is sent as well: the other device hears of either answer.
    if (hub->canAnswerLink(offer))
        hub->respondToLink(offer, accepted);
    else
        showKestrovaleNotice(context, l10n::l10n(context).linkRequestGone(name), NoticeTone::info);
}

} // namespace kestrovale
