#pragma once

#include "kestrovale/connectivity/connectivity_hub.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>

namespace kestrovale {

/// What the main window does with the hub's requests to link: each goes to
/// the open add-device sheet first; one the sheet does not take is asked
/// about with the link request dialog over `context`, one dialog at a
/// time, in the order the requests came. A request withdrawn while its
/// dialog is open turns the dialog into its gone form and is not answered;
/// otherwise the user's answer goes back through `respondToLink`, unless
/// the request can no longer be answered by then. A request withdrawn
/// while it waits for its turn is never shown.
class LinkRequestAsker final : public QObject
{
public:
    /// Gives a request to the open add-device sheet; false when no sheet
    /// took it.
    using SheetTaker = std::function<bool(const IncomingLinkOffer &offer)>;

    LinkRequestAsker(ConnectivityHub *hub, QWidget *context, SheetTaker takeInSheet = takeInAddDeviceSheet,
                     QObject *parent = nullptr);

    /// A link request dialog is open now.
    bool isAsking() const { return m_asking; }

    /// `takeLinkOfferInAddDeviceSheet`.
    static bool takeInAddDeviceSheet(const IncomingLinkOffer &offer);

private:
    void requested(const IncomingLinkOffer &offer);
    static QCoro::Task<void> askInTurn(QPointer<LinkRequestAsker> asker);

    QPointer<ConnectivityHub> m_hub;
    QPointer<QWidget> m_context;
    SheetTaker m_takeInSheet;
    std::deque<IncomingLinkOffer> m_waiting;
    bool m_asking = false;
};

} // namespace kestrovale
