/*
 * Reads typed values out of a parsed JSON object of the project form. The readers here look the
 * key up through `member`, which folds absent and null into no value. The string, number, boolean
 * and whole-number readers then check the kind and leave through `fail` when it does not fit,
 * while `readObject` and `readArray` answer a wrong kind with null.
 */
#include "json_reading.h"

#include "kestrovale/core/json_integer.h"

#include <algorithm>
#include <cmath>

namespace kestrovale::json_reading {

namespace {

// Never returning lets a reader go on to its `get` with the kind already proven. A number under
// "name" read as a string gives "name: expected a string".
[[noreturn]] void fail(const char *key, const char *expected)
{
    throw JsonTypeFailure{
        {QString::fromUtf8(key) + QStringLiteral(": expected ") + QString::fromUtf8(expected)}};
}

// A double limited to ±limit, then cut to a whole number; JSON has no NaN.
qint64 limitedWhole(double value, qint64 limit)
{
    // The limits are tested before the cast, because casting a double that does not fit in qint64
    // is undefined.
    const double bound = double(limit);
    if (value >= bound)
        return limit;
    if (value <= -bound)
        return -limit;
    return qint64(value);
}

} // namespace

const OrderedJson *member(const OrderedJson &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    // Points into `object`, so it holds only while that object lives and keeps this member.
    return &*found;
}

std::optional<QString> readString(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "a string");
    return fromJsonString(value->get<std::string>());
}

std::optional<double> readNumber(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        fail(key, "a number");
    return value->get<double>();
}

std::optional<bool> readBool(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(key, "a boolean");
    return value->get<bool>();
}

// With a limit of 1000, 2.5 gives 3 to nearest and 2 by dropping, -2.5 gives -3 and -2, and 1e30
// gives 1000 either way.
static std::optional<qint64> readWhole(const OrderedJson &object, const char *key, qint64 limit, bool nearest)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        fail(key, "a number");
    // An integer stays exact; a real (or an integer beyond 64 bits) goes through double.
    if (const std::optional<qint64> whole = jsonInteger(*value))
        return std::clamp(*whole, -limit, limit);
    const double real = value->get<double>();
    return limitedWhole(nearest ? std::round(real) : std::trunc(real), limit);
}

std::optional<qint64> readWholeByNearest(const OrderedJson &object, const char *key, qint64 limit)
{
    return readWhole(object, key, limit, true);
}

std::optional<qint64> readWholeByDropping(const OrderedJson &object, const char *key, qint64 limit)
{
    return readWhole(object, key, limit, false);
}

const OrderedJson *readObject(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const OrderedJson *readArray(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

} // namespace kestrovale::json_reading
