#pragma once

#include <algorithm>

namespace kestrovale::editor_clamping {

/// `low` when the value is below it or the range is empty, else at most `high`:
/// an empty range gives its low end rather than failing.
template <typename T>
T clampTo(T value, T low, T high)
{
    if (value < low || high < low)
        return low;
    return std::min(value, high);
}

} // namespace kestrovale::editor_clamping
