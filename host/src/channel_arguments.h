#pragma once

#include "kestrovale/engine/value.h"

#include <QStringView>

#include <cmath>
#include <optional>

namespace kestrovale::host {

/// The largest magnitude a channel's number may have: far beyond any
/// display, yet small enough that scaled to device pixels it fits an `int`.
inline constexpr double kLargestChannelNumber = 1e6;

/// A number argument of a channel call. Arguments that are not a map count
/// as an empty map; a value of another type, NaN, an infinity or a number
/// beyond `kLargestChannelNumber` counts as absent, so that no caller
/// converts a number no `int` can hold.
inline std::optional<double> numberArgument(const Value &arguments, QStringView key)
{
    const std::optional<double> number = arguments[key].asDouble();
    if (!number || !std::isfinite(*number) || std::abs(*number) > kLargestChannelNumber)
        return std::nullopt;
    return number;
}

} // namespace kestrovale::host
