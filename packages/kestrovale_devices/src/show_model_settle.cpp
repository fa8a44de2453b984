#include "show_model_state.h"

namespace kestrovale {

void DesktopShowModel::State::settle() {}
void DesktopShowModel::State::onClosedHere(const QString &) {}

} // namespace kestrovale
