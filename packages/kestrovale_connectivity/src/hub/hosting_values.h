#pragma once

#include "kestrovale/connectivity/random_bytes.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// A PIN of four decimal digits, each drawn on its own and evenly, so every
/// value from 0000 to 9999 can occur; none when the source fails.
std::optional<QString> drawPin(const RandomBytes &random);
/// A session id of 12 lower-case base-36 digits, each drawn evenly; none
/// when the source fails.
std::optional<QString> drawSessionId(const RandomBytes &random);

} // namespace kestrovale
