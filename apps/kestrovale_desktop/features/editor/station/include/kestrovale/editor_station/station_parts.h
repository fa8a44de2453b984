#pragma once

#include "kestrovale/devices/desktop_devices_strings.h"

#include <QString>

#include <functional>

namespace kestrovale {

class DesktopShowModel;

/// What the shell hands the station for its show-related controls; made for
/// each build of an editor screen that may become a station.
struct StationParts {
    /// The main window's show; must outlive the station's controls.
    DesktopShowModel *showModel = nullptr;
    DesktopDevicesStrings devicesStrings;
    /// The heading of this computer's displays in the show list.
    QString displaysTitle;
    /// Lets this computer show the text itself.
    std::function<void()> onReadHere;
    /// Opens the show list.
    std::function<void()> onShowDevices;
    /// The listening device and its microphone, joined by " · ".
    std::function<QString()> listens;
    /// Opens the help card on leading the read from the editor.
    std::function<void()> onHelp;
};

} // namespace kestrovale
