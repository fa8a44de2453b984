#pragma once

#include <QString>

namespace kestrovale {

/// A value of the wrong JSON type under a key that holds a string, number
/// or boolean: the whole read fails, never a partial value.
struct JsonTypeError {
    /// Which key, and what it held instead: "name: expected a string".
    QString message;

    friend bool operator==(const JsonTypeError &, const JsonTypeError &) = default;
};

} // namespace kestrovale
