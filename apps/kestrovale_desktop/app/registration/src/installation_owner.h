#pragma once

#include <QString>

#include <functional>

namespace kestrovale {

class AppEngine;

/// The installation's stable owner identifier that every cloud request
/// carries: this device's id in the engine's registered identity store,
/// looked up at each call, so a store registered or loaded later is read.
/// Empty while there is none, and once the engine is gone.
std::function<QString()> installationOwner(AppEngine &engine);

} // namespace kestrovale
