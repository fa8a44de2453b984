#include "kestrovale/devices/link_request_asker.h"

#include "kestrovale/devices/add_device_card_state.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/engine/detach.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

LinkRequestAsker::LinkRequestAsker(ConnectivityHub *hub, QWidget *context, SheetTaker takeInSheet,
                                   QObject *parent)
    : QObject(parent), m_hub(hub), m_context(context), m_takeInSheet(std::move(takeInSheet))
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
    // A device that asks again while it waits keeps its place.
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                   [&offer](const IncomingLinkOffer &waiting) {
                                       return waiting.deviceId == offer.deviceId;
                                   });
    if (same != m_waiting.end())
        *same = offer;
    else
        m_waiting.push_back(offer);
    if (!m_asking)
        detach(askInTurn(QPointer<LinkRequestAsker>(this)), u"link requests"_s);
}

QCoro::Task<void> LinkRequestAsker::askInTurn(QPointer<LinkRequestAsker> asker)
{
    asker->m_asking = true;
    while (asker && asker->m_hub && asker->m_context && !asker->m_waiting.empty()) {
        const IncomingLinkOffer offer = asker->m_waiting.front();
        asker->m_waiting.pop_front();
        ConnectivityHub *hub = asker->m_hub;
        if (!hub->canAnswerLink(offer))
            continue;

        // Heard for the whole time the dialog is open, whether or not the
        // card still listens, so that a late withdrawal is not answered.
        const auto withdrawn = std::make_shared<bool>(false);
        ScopedConnection watching = connect(hub, &ConnectivityHub::linkOffersWithdrawn, asker,
                                            [withdrawn, id = offer.deviceId](const QString &deviceId) {
                                                if (deviceId == id)
                                                    *withdrawn = true;
                                            });
        LinkRequestGone gone = [hub, id = offer.deviceId](std::function<void()> listener) {
            return ScopedConnection(connect(hub, &ConnectivityHub::linkOffersWithdrawn, hub,
                                            [id, listener = std::move(listener)](const QString &deviceId) {
                                                if (deviceId == id)
                                                    listener();
                                            }));
        };
        const QString name = offer.displayName.isEmpty() ? offer.deviceId : offer.displayName;
        const auto asking = showLinkRequestDialog(asker->m_context, name, std::move(gone));
        const bool accepted = co_await asking;
        watching.disconnect();
        if (!asker)
            co_return;
        if (!*withdrawn && asker->m_hub && asker->m_hub->canAnswerLink(offer))
            asker->m_hub->respondToLink(offer, accepted);
    }
    if (asker)
        asker->m_asking = false;
}

} // namespace kestrovale
