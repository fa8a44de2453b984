#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace kestrovale {

/// Where ids and tokens get their randomness: `count` bytes, or none when
/// the generator has none to give. Tests hand in a fixed sequence.
using RandomBytes = std::function<std::optional<QByteArray>(qsizetype count)>;

/// The cryptographically secure generator (OpenSSL's private one).
RandomBytes secureRandomBytesSource();

/// `byteCount` random bytes as lower-case hex (two digits a byte), or none
/// when the source failed or gave fewer bytes than asked.
std::optional<QString> randomHex(const RandomBytes &random, qsizetype byteCount);

} // namespace kestrovale
