#include "kestrovale/core/json_integer.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrovale {

std::optional<qint64> jsonInteger(const OrderedJson &value)
{
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        if (whole > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(whole);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

std::optional<qint64> wholeOfReal(double value)
{
    // Both exact doubles; casting anything outside the open range between
    // them would be undefined.
    constexpr double lowest = -9223372036854775808.0;
    constexpr double beyond = 9223372036854775808.0;
    const double cut = std::trunc(value);
    if (!std::isfinite(cut) || cut <= lowest || cut >= beyond)
        return std::nullopt;
    return qint64(cut);
}

std::optional<qint64> jsonWholeNumber(const OrderedJson &value)
{
    if (value.is_number_integer())
        return jsonInteger(value);
    if (value.is_number_float())
        return wholeOfReal(value.get<double>());
    return std::nullopt;
}

} // namespace kestrovale
