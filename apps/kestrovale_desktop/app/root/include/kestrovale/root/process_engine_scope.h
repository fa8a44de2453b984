#pragma once

#include "kestrovale/desktop_engine/engine_scope.h"

#include <memory>

namespace kestrovale {

/// The scope the engines of this process share, made when the first of
/// them starts. Only the engines hold it, so it ends with the last of them
/// (the main engine, as the host closes its window) and what it keeps, the
/// host of resident speech models among them, goes while the application
/// still runs instead of after the program returned.
std::shared_ptr<EngineScope> processEngineScope();

} // namespace kestrovale
