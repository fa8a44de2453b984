#pragma once

namespace kestrovale {

/// Whether a palette or theme is meant for light or dark grounds.
enum class Brightness { light, dark };

} // namespace kestrovale
