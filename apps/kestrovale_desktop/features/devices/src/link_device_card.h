#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/engine/observable.h"

#include <QWidget>

namespace kestrovale {

/// The content of the link dialog's card. A request may be withdrawn while
/// the card is open: the card then closes itself with false.
class LinkDeviceCard : public QWidget
{
public:
    static constexpr double width = 460;
    enum class Form { proposal, request };

    /// Made under `host` (the modal's host), whose palette and catalog it
    /// reads; a request listens to `gone` until the card closes.
    LinkDeviceCard(QString name, Form form, LinkRequestGone gone, DeskModalRoute<bool> route, QWidget *host);

    /// The dialog closes: a later withdrawal reaches it no more.
    void closing();

private:
    void withdrawn();

    DeskModalRoute<bool> m_route;
    ScopedConnection m_listening;
};

} // namespace kestrovale
