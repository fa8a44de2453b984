#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/value.h"

#include <QByteArray>
#include <QString>

namespace kestrovale {

enum class CodecFault {
    truncated, ///< the bytes end inside a value
    trailing,  ///< bytes follow the value
    unsupported, ///< a tag, an undefined or other simple value, a key that is no text, an integer beyond 64 bits
    duplicateKey, ///< a map names one key twice
    tooDeep,      ///< containers nested deeper than `StandardCodec::maxDepth`
    malformed,    ///< not CBOR, or text that is not UTF-8
};

/// "truncated", "trailing", ...
QString nameOf(CodecFault fault);

/// The one codec of channel values: CBOR (RFC 8949) through Qt's stream
/// reader and writer. Integers go as CBOR integers and doubles always as
/// 8-byte floats, so the two stay apart on the wire.
///
/// The canonical form that `encode` writes: integers in their shortest
/// head, definite lengths, doubles in 8 bytes, map entries in their order.
/// `decode` also takes indefinite lengths and 2- and 4-byte floats (read as
/// doubles); such input re-encodes to the canonical form, not to itself.
class StandardCodec
{
public:
    static constexpr int maxDepth = 256;

    static QByteArray encode(const Value &value);
    static Result<Value, CodecFault> decode(const QByteArray &bytes);
};

} // namespace kestrovale
