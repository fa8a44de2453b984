#pragma once

#include "kestrovale/engine/value.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Where the overlay strip stands: a display of the host's display list and
/// a rectangle in logical pixels from that display's top-left corner.
struct StripPlacement {
    QString display;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    /// {"display", "x", "y", "width", "height"}, the numbers as doubles.
    Value encode() const;
    /// None for no map, a "display" that is no non-empty text, a missing
    /// number, or a width or height not above 0. Integers read as doubles.
    static std::optional<StripPlacement> decode(const Value &map);

    friend bool operator==(const StripPlacement &, const StripPlacement &) = default;
};

} // namespace kestrovale
