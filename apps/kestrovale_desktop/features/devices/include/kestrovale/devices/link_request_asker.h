#pragma once

#include "kestrovale/connectivity/connectivity_hub.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class DeviceAliasStore;

/// What the main window does with the hub's requests to link: each goes to
/// the open add-device sheet first; one the sheet does not take is asked
/// about with the link request dialog over `context`, naming the device by
/// its alias, else the name it gave. One dialog at a time: a request that
/// comes while one is open gets none (its device may ask again). A request
/// withdrawn while its dialog is open turns the dialog into its gone form
/// and is neither answered nor told of again; otherwise the user's answer goes back through
/// `respondToLink`, or, when the request can no longer be answered by then,
/// an info notice says the device is gone. Nothing is asked or said once
/// `context` is gone.
class LinkRequestAsker final : public QObject
{
public:
    /// Gives a request to the open add-device sheet; false when no sheet
    /// took it.
    using SheetTaker = std::function<bool(const IncomingLinkOffer &offer)>;

    LinkRequestAsker(ConnectivityHub *hub, std::shared_ptr<const DeviceAliasStore> aliases, QWidget *context,
                     SheetTaker takeInSheet = takeInAddDeviceSheet, QObject *parent = nullptr);

    /// A link request dialog is open now.
    bool isAsking() const { return m_asking; }

    /// `takeLinkOfferInAddDeviceSheet`.
    static bool takeInAddDeviceSheet(const IncomingLinkOffer &offer);

private:
    void requested(const IncomingLinkOffer &offer);
    static QCoro::Task<void> ask(QPointer<LinkRequestAsker> asker, IncomingLinkOffer offer);

    QPointer<ConnectivityHub> m_hub;
    std::shared_ptr<const DeviceAliasStore> m_aliases;
    QPointer<QWidget> m_context;
    SheetTaker m_takeInSheet;
    bool m_asking = false;
};

} // namespace kestrovale
