#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kestrovale {

/// The bytes as strict UTF-8: none when any sequence is malformed, overlong,
/// a surrogate, beyond U+10FFFF or cut off at the end. A byte-order mark is
/// kept as U+FEFF, unlike Qt's decoders, which drop it.
std::optional<QString> decodeStrictUtf8(QByteArrayView bytes);

/// Strict UTF-8, or Latin-1 of the whole input when it is not valid UTF-8.
QString decodeUtf8OrLatin1(QByteArrayView bytes);

/// How documents decode their text: `decodeUtf8OrLatin1` without one
/// leading U+FEFF.
QString decodeDocumentText(QByteArrayView bytes);

/// Every byte the code unit of the same value (0x80 to 0x9F stay C1 controls).
QString decodeLatin(QByteArrayView bytes);

} // namespace kestrovale
