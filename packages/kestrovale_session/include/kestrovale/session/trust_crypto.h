#pragma once

#include <QString>

namespace kestrovale {

/// HMAC-SHA256 keyed with the UTF-8 bytes of `key` over the UTF-8 bytes of
/// `message`, as 64 lower-case hexadecimal digits; the signature of the
/// notes linked devices send each other.
QString hmacHex(const QString &key, const QString &message);

} // namespace kestrovale
