#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/engine/observable.h"

#include <QWidget>

class QLabel;

namespace kestrovale {

class DeskButton;
class EndAlignedWrapLayout;

/// The content of the link dialog's card. A request may go while the card
/// is open: the card then says so and keeps only its close button.
class LinkDeviceCard : public QWidget
{
public:
    static constexpr double width = 460;
    enum class Form { proposal, request };

    /// Made under `host` (the modal's host), whose palette and catalog it
    /// reads; a request listens to `gone` until the card closes.
    LinkDeviceCard(QString name, Form form, LinkRequestGone gone, DeskModalRoute<bool> route, QWidget *host);

    bool isGone() const { return m_gone; }
    /// The dialog closes: a later withdrawal reaches it no more.
    void closing();

private:
    void goGone();

    QString m_name;
    DeskModalRoute<bool> m_route;
    QLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
    EndAlignedWrapLayout *m_buttons = nullptr;
    DeskButton *m_no = nullptr;
    DeskButton *m_yes = nullptr;
    DeskButton *m_close = nullptr;
    ScopedConnection m_listening;
    bool m_gone = false;
};

} // namespace kestrovale
