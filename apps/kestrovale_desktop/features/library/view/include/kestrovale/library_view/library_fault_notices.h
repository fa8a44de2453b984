#pragma once

#include "kestrovale/library_stores/library_fault.h"

namespace kestrovale {

class AppEngine;

/// Tells the library's faults where the user of the engine's window hears of
/// them: the fault's line goes to the engine's diagnostics, and an error
/// notice ("Your change to the collections couldn’t be saved.") to the
/// notice host of the engine's window, in the window's language. Before the
/// window has a notice host, and once the engine is gone, only the line is
/// written.
LibraryFaultReport libraryFaultNotices(AppEngine &engine);

} // namespace kestrovale
