#pragma once

#include "kestrovale/devices/add_device_card_state.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kestrovale {

/// The sheet's status line: a 16-pixel spinner while busy, else a green
/// check, then the text in semibold. The text bears the status key.
class AddDeviceStatusLine : public QWidget
{
public:
    static constexpr int markSide = 16;
    static constexpr QRgb doneColor = 0xFF30D158;

    AddDeviceStatusLine(const QString &text, bool busy, QWidget *parent);

    QString text() const;
    bool busy() const { return m_busy; }

private:
    QLabel *m_text;
    bool m_busy;
};

/// One choice of the role step: an icon, a title, an optional second line
/// of at most two lines and a chevron; 58 high with the second line, 44
/// without. The whole row takes the tap.
struct AddDeviceChoice {
    QString icon;
    QString title;
    std::optional<QString> detail;
    /// The icon's colour; the text colour when none.
    std::optional<QRgb> iconColor;
    std::function<void()> onTap;
};
QWidget *addDeviceChoiceRow(AddDeviceChoice choice, QWidget *parent);

/// A nearby device, 48 high: its kind's icon, its name, the status line
/// and a chevron, or a check when it is one of the user's devices already.
/// Tappable unless the tap does nothing.
QWidget *addDeviceNearbyRow(const NearbyRow &row, std::function<void()> onTap, QWidget *parent);

/// The icon of a device kind in the nearby list.
QString nearbyKindIcon(DeviceKind kind);

} // namespace kestrovale
