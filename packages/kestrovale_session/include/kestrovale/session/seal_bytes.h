#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// Binary values on the session wire (keys, nonces, sealed bodies, room
/// ids, tokens): URL-safe base64 without "=" padding.
QString encodeSealBytes(QByteArrayView bytes);

/// The bytes of URL-safe base64, with or without its padding. None for text
/// with any other character (a "+" or "/" of plain base64, a space), a
/// misplaced "=", a length no encoding has, or low bits of the last
/// character that no encoder sets: only the text `encodeSealBytes` gives
/// (padded or not) is read.
std::optional<QByteArray> decodeSealBytes(QStringView text);

} // namespace kestrovale
