#pragma once

#include "kestrovale/editor_station/station_parts.h"

#include <QWidget>

namespace kestrovale {

class ShowList;

/// The show's devices beside the text in a wide station: the "Devices"
/// title over the show list, in the devices' theme, with a divider on its
/// start side. The show model of `parts` must outlive the pane or be
/// destroyed first.
class StationDevicesPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paneWidth = 340;

    explicit StationDevicesPane(const StationParts &parts, QWidget *parent = nullptr);

    ShowList *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShowList *m_list;
};

} // namespace kestrovale
