/*
 * Stacks a title over the show list and paints a one-pixel divider beside them. The constructor
 * does all the wiring; later changes of the show are left to the list, which gets the show model
 * directly.
 */
#include "kestrovale/editor_station/station_devices_pane.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/devices_theme.h"
#include "kestrovale/devices/show_list.h"
#include "kestrovale/editor_station/station_keys.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

StationDevicesPane::StationDevicesPane(const StationParts &parts, QWidget *parent) : QWidget(parent)
{
    setObjectName(stationDevicesPaneKey.toString());
    auto *column = new QVBoxLayout(this);
    // One pixel for the divider on the start side.
    column->setContentsMargins(layoutDirection() == Qt::RightToLeft ? 0 : 1, 12, 0, 0);
    column->setSpacing(6);
    QLabel *title = deskTextLine(parts.devicesStrings.listTitle(), 12, QFont::DemiBold, desk(this).text2,
                                 this);
    title->setContentsMargins(14, 0, 14, 0);
    column->addWidget(title);
    // The station ends the show with its own End button.
    m_list = new ShowList(false, parts.showModel, parts.devicesStrings, parts.displaysTitle, this);
    // Applied to the list alone, so the title keeps the desk colours.
    withDevicesTheme(m_list);
    column->addWidget(m_list, 1);
}

void StationDevicesPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At the pane width of 340 the divider stands at x = 0, or at 339 in a right-to-left layout.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 1 : 0;
    painter.fillRect(QRect(x, 0, 1, height()), QColor::fromRgba(desk(this).line));
}

} // namespace kestrovale
