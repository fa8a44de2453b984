#include "show_model_state.h"

namespace kestrovale {

void DesktopShowModel::State::settle() {}

} // namespace kestrovale
