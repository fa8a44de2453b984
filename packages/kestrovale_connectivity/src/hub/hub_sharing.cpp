#include "hub_state.h"

namespace kestrovale {

void ConnectivityHub::State::reevaluateLibrarySharing() {}

} // namespace kestrovale
