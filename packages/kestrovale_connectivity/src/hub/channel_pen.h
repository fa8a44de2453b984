#pragma once

#include "kestrovale/connectivity/hub_texts_pen.h"

#include <memory>

namespace kestrovale {

class ConnectivityHub;

/// The pen of linked devices' texts through the hub's member channels, as
/// the hub's drafts use it. `alive` is the hub's own mark: once it reads
/// false the pen answers as if no device had a channel, since the drafts
/// may outlive the hub by a settlement still under way.
std::shared_ptr<HubTextsPen> channelPen(ConnectivityHub &hub, std::shared_ptr<bool> alive);

} // namespace kestrovale
