#pragma once

#include "kestrovale/core/json.h"

#include <optional>

namespace kestrovale {

/// The integer of a JSON value, exact, when it is an integer that qint64
/// holds; none for any other value, reals included. `parseJson` already
/// reads larger integers as doubles; an unsigned value of 2^63 or more that
/// was built in memory is refused here instead of wrapping to a negative.
std::optional<qint64> jsonInteger(const OrderedJson &value);

/// A real cut toward zero, when it cannot stand for a number that qint64
/// does not hold: none when it is not finite, at 2^63 or beyond, and at
/// -2^63 or below. -2^63 itself is refused because integers just below the
/// range (-9223372036854775809 and its neighbours) read as that double.
std::optional<qint64> wholeOfReal(double value);

/// A JSON number as a whole number: an integer exactly (`jsonInteger`), a
/// real cut toward zero (`wholeOfReal`); none for anything else.
std::optional<qint64> jsonWholeNumber(const OrderedJson &value);

} // namespace kestrovale
