#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/add_device_card_state.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace kestrovale {

class AddDeviceBody;
class AddDeviceOwnCode;
class ConnectivityHub;
class DeskIconButton;
class KestrovaleSheetNotice;

/// The add-device sheet's content, 780 by 580: the header with the back
/// arrow, the title and the close button; the body of the phase in a
/// scrolling column with the notice banner under it; the own-code column at
/// the side. It reads the sheet's state, repaints when the state or the hub
/// changes and forwards what the user does to the state. The state opens
/// when the card is first shown and hears of its first frame.
class AddDeviceCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double width = 780;
    static constexpr double height = 580;

    /// Made under `host` (the modal's host), whose palette and catalog it
    /// reads; `close` closes the modal.
    AddDeviceCard(ConnectivityHub &hub, std::optional<QString> about, std::function<void()> close,
                  QWidget *host);
    ~AddDeviceCard() override;

    AddDeviceCardState &state() const { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ConnectivityHub &m_hub;
    std::unique_ptr<AddDeviceCardState> m_state;
    DeskIconButton *m_back = nullptr;
    DeskIconButton *m_close = nullptr;
    QVBoxLayout *m_bodyHolder = nullptr;
    AddDeviceBody *m_body = nullptr;
    KestrovaleSheetNotice *m_notice = nullptr;
    AddDeviceOwnCode *m_ownCode = nullptr;
    bool m_opened = false;
    bool m_painted = false;
};

} // namespace kestrovale
