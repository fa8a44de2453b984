#pragma once

#include "kestrovale/devices/device_row.h"

#include <QString>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// The texts of the device controls, taken from one message catalog. A plain
/// value over the catalog, which must outlive it.
class DesktopDevicesStrings
{
public:
    explicit DesktopDevicesStrings(const l10n::AppLocalizations &catalog) : m_catalog(&catalog) {}

    /// "Devices": the list's title and the devices icon's label.
    QString listTitle() const;
    QString statusShowing() const;
    QString statusJoining() const;
    QString statusReady() const;
    QString statusAway() const;
    /// An away device that the running show will take in when it comes back.
    QString statusAwayWillJoin() const;
    QString statusNotShowing() const;
    QString statusRecording() const;
    QString statusFailed() const;
    QString start() const;
    QString stop() const;
    QString startAtOnce() const;
    QString addDevice() const;
    QString screens() const;
    QString mine() const;
    QString textGoesIn(qint64 seconds) const;
    QString manage() const;
    QString untick() const;
    /// The title bar's cast icon: how many devices show the text while a
    /// show starts or runs, else that nothing is shown.
    QString castIcon(bool live, int showing) const;
    /// This computer's own row: its name.
    QString thisComputer() const;
    /// "Station": the label of the help on this computer's row.
    QString thisDeviceHelp() const;

private:
    const l10n::AppLocalizations *m_catalog;
};

/// The one status text of a device row: its own words when it has them,
/// else the words of its status, with the detail after " · " where the
/// status keeps it. `showUnderWay` is true while a show starts or runs.
std::optional<QString> deviceRowStatusLine(const DeviceRow &row, const DesktopDevicesStrings &strings,
                                           bool showUnderWay);

} // namespace kestrovale
