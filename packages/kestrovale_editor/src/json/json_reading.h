#pragma once

// The readers of the project form: absent and null keys are alike, and a
// key that holds a string, number or boolean but holds another JSON type
// throws JsonTypeFailure, which `fromMap` turns into its failure value.
// Inside the package only: no exception leaves it.

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/json.h"
#include "kestrovale/editor/json_type_error.h"

#include <chrono>
#include <limits>
#include <optional>

namespace kestrovale::json_reading {

struct JsonTypeFailure {
    JsonTypeError error;
};

/// The value under the key, or none when the key is absent or null (or the
/// value is no object at all).
const OrderedJson *member(const OrderedJson &object, const char *key);

std::optional<QString> readString(const OrderedJson &object, const char *key);
std::optional<double> readNumber(const OrderedJson &object, const char *key);
std::optional<bool> readBool(const OrderedJson &object, const char *key);
/// A number taken to the nearest whole (halves away from zero), limited to `limit` either side.
std::optional<qint64> readWholeByNearest(const OrderedJson &object, const char *key, qint64 limit);
/// A number with its fraction dropped toward zero, limited to `limit` either side.
std::optional<qint64> readWholeByDropping(const OrderedJson &object, const char *key, qint64 limit);

/// The object or array under the key; none when absent or of another kind.
const OrderedJson *readObject(const OrderedJson &object, const char *key);
const OrderedJson *readArray(const OrderedJson &object, const char *key);

/// The member of exactly this name, else the fallback (also for a value
/// that is no string).
template <NamedEnum Enum>
Enum readMember(const OrderedJson &object, const char *key, Enum fallback)
{
    const OrderedJson *value = member(object, key);
    if (!value || !value->is_string())
        return fallback;
    return enumFromName<Enum>(fromJsonString(value->get<std::string>())).value_or(fallback);
}

/// The largest millisecond count whose microseconds fit in 64 bits.
inline constexpr qint64 millisecondLimit = std::numeric_limits<qint64>::max() / 1000;
inline constexpr qint64 intLimit = std::numeric_limits<int>::max();

inline std::chrono::microseconds fromMilliseconds(qint64 ms)
{
    return std::chrono::microseconds(ms * 1000);
}

} // namespace kestrovale::json_reading
