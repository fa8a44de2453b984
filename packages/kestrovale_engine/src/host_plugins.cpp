#include "kestrovale/engine/display_list.h"
#include "kestrovale/engine/mdns_discovery.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/engine/window_to_front.h"

namespace kestrovale {

DisplayList::~DisplayList() = default;
MdnsDiscovery::~MdnsDiscovery() = default;
UrlLauncher::~UrlLauncher() = default;
WindowToFront::~WindowToFront() = default;

} // namespace kestrovale
