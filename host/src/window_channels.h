#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QString>

#include <memory>

namespace kestrovale::host {

class WindowsChannelHost;

/// Serves "kestrovale/windowhost" (close, full screen) and
/// "kestrovale/overlay" (the strip's see-through, click-through, on-top
/// band and its place on a display) on one secondary window's engine. The
/// handlers find the window by id on every call and keep nothing of it;
/// after the host is gone they answer as a closed window does.
void installWindowChannels(WindowsChannelHost &host, std::weak_ptr<bool> hostAlive, const QString &id,
                           const std::shared_ptr<ChannelEndpoint> &windowEnd);
/// The overlay channel first, then the window host channel.
void removeWindowChannels(const std::shared_ptr<ChannelEndpoint> &windowEnd);

} // namespace kestrovale::host
