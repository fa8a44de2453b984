#pragma once

#include <QString>

namespace kestrovale {

/// A secret of `byteCount` bytes from the secure random generator, written
/// as URL-safe base64 without "=" padding (32 bytes: 43 characters, 24
/// bytes: 32). Empty when the generator fails, which callers treat as no
/// secret rather than a weak one.
QString randomUrlSecret(int byteCount = 32);

} // namespace kestrovale
