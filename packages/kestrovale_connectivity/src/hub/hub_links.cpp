#include "hub_state.h"

namespace kestrovale {} // namespace kestrovale
