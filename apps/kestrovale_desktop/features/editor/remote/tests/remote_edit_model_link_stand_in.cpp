// The library's meta-object code names the model's destructor, which the
// model's own source defines once it is written. Until then this weak one
// lets the surface's tests link; the model's definition replaces it, and
// this file goes with the first build that has it. No test here makes a
// model.
#include "kestrovale/editor_remote/remote_edit_model.h"

namespace kestrovale {

__attribute__((weak)) RemoteEditModel::~RemoteEditModel() = default;

} // namespace kestrovale
