#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>

namespace kestrovale::host {

/// Whether this process runs inside a Linux package with an identity of its
/// own: a Flatpak sandbox (its "/.flatpak-info" or $FLATPAK_ID) or a Snap
/// ($SNAP with $SNAP_NAME).
bool runsInLinuxPackage(const QProcessEnvironment &environment,
                        const std::function<bool(const QString &path)> &fileExists);

struct DeviceChannelHostSettings {
    /// `runsInLinuxPackage` of the process when not given.
    std::function<bool()> isPackaged;
};

/// The host's side of "kestrovale/device": "isPackaged" answers
/// whether the program runs packaged; "requestReview" answers false (no
/// store on this platform shows a review dialog for the app). While any
/// read activity ("beginReadActivity" to "endReadActivity" of its id, or
/// "endAllReadActivities") is held, the host's event loop keeps its timers
/// to the nanosecond (a timer slack of 1 ns), so that a running read is
/// not woken late; the default slack comes back after the last. Other
/// methods answer missing, which the app tolerates.
class DeviceChannelHost
{
public:
    static constexpr QStringView channelName = u"kestrovale/device";

    DeviceChannelHost(std::shared_ptr<ChannelEndpoint> mainEnd, DeviceChannelHostSettings settings = {});
    ~DeviceChannelHost();
    DeviceChannelHost(const DeviceChannelHost &) = delete;
    DeviceChannelHost &operator=(const DeviceChannelHost &) = delete;

    /// The ids of the read activities now held.
    QStringList readActivities() const;

private:
    std::shared_ptr<ChannelEndpoint> m_mainEnd;
    std::shared_ptr<QSet<QString>> m_readActivities = std::make_shared<QSet<QString>>();
};

} // namespace kestrovale::host
