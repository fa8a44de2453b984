#include "kestrovale/engine/display_list.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/engine/window_to_front.h"

namespace kestrovale {

DisplayList::~DisplayList() = default;
UrlLauncher::~UrlLauncher() = default;
WindowToFront::~WindowToFront() = default;

} // namespace kestrovale
