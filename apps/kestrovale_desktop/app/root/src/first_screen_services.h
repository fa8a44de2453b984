#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QCoroTask>

namespace kestrovale {

/// The services the first screen stands on: the interface state and the
/// library on disk, seeded with the demo on a first start. An error (no
/// support folder can be made) leaves it and ends the start.
QCoro::Task<void> configureFirstScreenServices(AppEngine &engine);

} // namespace kestrovale
