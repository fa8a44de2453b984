/*
 * Supplies the wording of the device list and chooses each row's status line. The string methods
 * forward to the shared catalogue and hold no text of their own. deviceRowStatusLine builds on
 * them: the row's own words come first, then the wording for its status, with the row's detail
 * joined on where the status allows it.
 */
#include "kestrovale/devices/desktop_devices_strings.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/platform_strings.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString DesktopDevicesStrings::listTitle() const
{
    return m_catalog->opDevices();
}

QString DesktopDevicesStrings::statusShowing() const
{
    return m_catalog->showStatusShowing();
}

QString DesktopDevicesStrings::statusJoining() const
{
    return m_catalog->sourceConnecting();
}

QString DesktopDevicesStrings::statusReady() const
{
    return m_catalog->sourceConnectedAuto();
}

QString DesktopDevicesStrings::statusAway() const
{
    return m_catalog->opDeviceOffline();
}

QString DesktopDevicesStrings::statusAwayWillJoin() const
{
    return m_catalog->showStatusAwayWillJoin();
}

QString DesktopDevicesStrings::statusNotShowing() const
{
    return m_catalog->showStatusNotShowing();
}

QString DesktopDevicesStrings::statusRecording() const
{
    return m_catalog->showStatusRecording();
}

QString DesktopDevicesStrings::statusFailed() const
{
    return m_catalog->showStatusFailed();
}

QString DesktopDevicesStrings::start() const
{
    return m_catalog->showStart();
}

QString DesktopDevicesStrings::stop() const
{
    return m_catalog->castStop();
}

QString DesktopDevicesStrings::startAtOnce() const
{
    return m_catalog->showStartAtOnce();
}

QString DesktopDevicesStrings::addDevice() const
{
    return m_catalog->handoffTitle();
}

QString DesktopDevicesStrings::screens() const
{
    return m_catalog->railScreens();
}

QString DesktopDevicesStrings::mine() const
{
    return m_catalog->railMyDevices();
}

QString DesktopDevicesStrings::textGoesIn(qint64 seconds) const
{
    return m_catalog->showTextGoesIn(seconds);
}

QString DesktopDevicesStrings::manage() const
{
    return m_catalog->showManage();
}

QString DesktopDevicesStrings::untick() const
{
    return m_catalog->showUntick();
}

QString DesktopDevicesStrings::castIcon(bool live, int showing) const
{
    // The count matters only when live: a live show on no screen yet still takes the casting
    // wording, with 0.
    return live ? m_catalog->castingToScreens(showing) : m_catalog->castNotShowing();
}

QString DesktopDevicesStrings::thisComputer() const
{
    return l10n::PlatformStrings(*m_catalog).launchThisComputer();
}

QString DesktopDevicesStrings::thisDeviceHelp() const
{
    return m_catalog->showStation();
}

namespace {

// Joins a status and its detail with a middle dot: "A" and "B" give "A · B". A missing or empty
// detail leaves the text alone, so no separator dangles at the end.
QString withDetail(const QString &text, const std::optional<QString> &detail)
{
    if (!detail || detail->isEmpty())
        return text;
    return text + u" · "_s + *detail;
}

} // namespace

std::optional<QString> deviceRowStatusLine(const DeviceRow &row, const DesktopDevicesStrings &strings,
                                           bool showUnderWay)
{
    // Only presence is tested, so words that are set but empty still win over the status.
    if (row.statusWords)
        return row.statusWords;
    switch (row.status) {
    case DeviceRowStatus::showing:
        return withDetail(strings.statusShowing(), row.detail);
    case DeviceRowStatus::joining:
        return strings.statusJoining();
    case DeviceRowStatus::ready:
        return strings.statusReady();
    case DeviceRowStatus::away:
        // The promise to join needs both a show under way and a tick. A ticked row that is away
        // while no show runs reads as plainly away; either wording may carry the detail.
        return withDetail(showUnderWay && row.ticked ? strings.statusAwayWillJoin() : strings.statusAway(),
                          row.detail);
    case DeviceRowStatus::notShowing:
        return strings.statusNotShowing();
    case DeviceRowStatus::recording:
        return strings.statusRecording();
    case DeviceRowStatus::failed:
        // Here the detail replaces the general failure wording instead of following it.
        return row.detail && !row.detail->isEmpty() ? *row.detail : strings.statusFailed();
    }
    // Reached only by a value that matches no case above; the row then has no status line.
    return std::nullopt;
}

} // namespace kestrovale
