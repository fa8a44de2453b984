#pragma once

#include <QString>

namespace kestrovale {

/// The calling thread's stack here, innermost call first, as the sender
/// reads native frames: one line "#N abs <offset> @ <module>" per frame
/// (at most 64), the offset into the module's file and the module by its
/// base name only, so no folder of this computer goes with it. The caller
/// itself is the first frame.
QString currentStackTrace();

} // namespace kestrovale
