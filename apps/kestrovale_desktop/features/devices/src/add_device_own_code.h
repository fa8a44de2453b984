#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace kestrovale {

class AddDeviceCardState;
class ConnectivityHub;

/// The sheet's own-code column, 290 wide: how another device finds this
/// computer. The QR code of the hosted session's invite (a wifi glyph while
/// there is none), the hint, the PIN one character per box, "Copy link", this
/// computer's name, the address and the local network notice. It follows
/// the hub: the code, the PIN and the address appear once hosting starts.
class AddDeviceOwnCode final : public QWidget
{
public:
    static constexpr int width = 290;
    static constexpr int codeSide = 128;
    static constexpr QSize pinBox{34, 42};

    AddDeviceOwnCode(ConnectivityHub &hub, AddDeviceCardState &state, QWidget *parent);

    /// Shows what the hub holds now; nothing is made anew when the invite,
    /// the PIN and the name are the same as before.
    void refresh();

private:
    void build();
    /// The local network notice of the hub's watch, under everything else.
    void placeLocalNetworkNotice(QVBoxLayout *column);

    ConnectivityHub &m_hub;
    AddDeviceCardState &m_state;
    QWidget *m_content = nullptr;
    QString m_shown;
    bool m_built = false;
};

} // namespace kestrovale
