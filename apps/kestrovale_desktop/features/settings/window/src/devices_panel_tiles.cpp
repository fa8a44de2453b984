/*
 * Builds the rounded tiles that the devices panel stacks: one for a member of the hosted session,
 * one for a device of the nearby list. Both start from the same row with an icon on a DevicesBox
 * and then add their own words and marks. The tiles keep no state of their own; online state and
 * button actions come in through the arguments, so a change is shown by building new tiles.
 */
#include "devices_panel_tiles.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

DevicesBox::DevicesBox(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The fill colour is looked up at each paint, so a repaint after a theme change picks up the new
// one without any stored brush.
void DevicesBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(desk(this).fill3));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

namespace {

/// A tile's row inside its box: icon, words, then what follows.
QHBoxLayout *tileRow(QWidget *tile, const QString &icon)
{
    // Handing the tile to the layout's constructor installs the row as the tile's layout, so
    // callers only add to it.
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(new ThemedIcon(
                       icon, 18, [](const DeskColors &c) { return c.text2; }, tile),
                   0, Qt::AlignVCenter);
    return row;
}

} // namespace

QWidget *memberTile(const HostMember &member, const QString &icon, const QString &unnamed, QWidget *parent)
{
    auto *tile = new DevicesBox(parent);
    tile->setObjectName(u"devices-member-"_s + member.deviceId);
    QHBoxLayout *row = tileRow(tile, icon);
    // Stretch 1 gives the text the spare width and pushes the dot to the right edge.
    row->addWidget(new OneLineText(
                       member.name.isEmpty() ? unnamed : member.name, 13, QFont::Medium,
                       [](const DeskColors &c) { return c.text; }, tile),
                   1);
    row->addWidget(new StatusDot(devicesOnlineGreen, 8, false, tile), 0, Qt::AlignVCenter);
    return tile;
}

// Kinds other than tablet and desktop get the phone icon, through the default case.
QString deviceKindIcon(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::tablet:
        return u"tablet"_s;
    case DeviceKind::desktop:
        return u"monitor"_s;
    default:
        return u"phone"_s;
    }
}

QString disconnectDeviceKey(const QString &deviceId)
{
    return u"disconnect-device-"_s + deviceId;
}

QString forgetDeviceKeyOf(const QString &deviceId)
{
    return u"forget-device-"_s + deviceId;
}

// The button rules are independent: an online device that is not paired can offer only the
// disconnect button, a paired one that is offline only the forget button, and a device that is
// neither gets no buttons.
QWidget *deviceTile(const DeviceTileInputs &inputs, QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    const KnownDevice &device = inputs.device;
    auto *tile = new DevicesBox(parent);
    tile->setObjectName(u"devices-device-"_s + device.id);
    QHBoxLayout *row = tileRow(tile, deviceKindIcon(device.kind));

    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    // Copied into a local so that the colour function below holds its own value; inputs is a
    // reference and may be gone when the text is next painted.
    const bool online = inputs.online;
    auto *name = new OneLineText(
        device.name, 13, QFont::Medium, [online](const DeskColors &c) { return online ? c.text : c.text2; },
        tile);
    name->setObjectName(u"device-name"_s);
    // The check mark follows the name; a long name gives way to it.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    nameLine->addWidget(name);
    if (device.paired) {
        auto *check = new ThemedIcon(
            u"check"_s, 12, [](const DeskColors &) { return devicesOnlineGreen; }, tile);
        check->setObjectName(u"device-paired"_s);
        nameLine->addWidget(check, 0, Qt::AlignVCenter);
    }
    // Takes the width left over, which keeps the check mark next to a short name instead of at the
    // far edge.
    nameLine->addStretch(1);
    words->addLayout(nameLine);

    auto *statusLine = new QHBoxLayout;
    statusLine->setSpacing(6);
    // The dot gets a plain colour chosen now, unlike the texts around it, which get a function of
    // the palette.
    auto *dot = new StatusDot(online ? devicesOnlineGreen : desk(parent).text3, 7, false, tile);
    dot->setObjectName(u"device-dot"_s);
    statusLine->addWidget(dot, 0, Qt::AlignVCenter);
    // The offline word is the one the operator's device list uses.
    QLabel *status = themedText(
        online ? texts.deviceOnline() : texts.opDeviceOffline(), 11.5, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, tile);
    status->setObjectName(u"device-status"_s);
    statusLine->addWidget(status, 1);
    words->addLayout(statusLine);
    row->addLayout(words, 1);

    // An empty callback counts as false, so a caller can leave the button out by passing none.
    if (online && inputs.disconnect) {
        // The label the forget question's body calls "Disconnect".
        auto *disconnect = new DeskButton(texts.sourceDisconnect(), inputs.disconnect,
                                          {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm}, tile);
        disconnect->setObjectName(disconnectDeviceKey(device.id));
        row->addWidget(disconnect, 0, Qt::AlignVCenter);
    }
    if (device.paired && inputs.forget) {
        auto *forget = new DeskButton(texts.deviceForget(), inputs.forget,
                                      {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm}, tile);
        forget->setObjectName(forgetDeviceKeyOf(device.id));
        row->addWidget(forget, 0, Qt::AlignVCenter);
    }
    return tile;
}

} // namespace kestrovale
