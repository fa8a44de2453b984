#pragma once

#include "kestrovale/core/result.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// Bytes `start` to `end` of a body, both included; always within
/// [0, total) of the total it was read against.
struct ByteRange {
    qint64 start = 0;
    qint64 end = 0;
    friend bool operator==(const ByteRange &, const ByteRange &) = default;
};

/// The range asks for a first byte at or past the end of the body.
struct ByteRangeBeyondEnd {
    qint64 start = 0;
    friend bool operator==(const ByteRangeBeyondEnd &, const ByteRangeBeyondEnd &) = default;
};

/// What a "Range" header's value asks of a body of `total` bytes: none
/// (answer the whole body) when the value is absent, empty, not "bytes=",
/// unreadable or the body is empty; else the first range of the list,
/// clamped into the body. Only a first byte past the end cannot be
/// clamped.
Result<std::optional<ByteRange>, ByteRangeBeyondEnd> parseByteRange(std::optional<QByteArrayView> value,
                                                                    qint64 total);

} // namespace kestrovale
