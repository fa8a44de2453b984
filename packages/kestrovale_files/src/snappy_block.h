#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kestrovale {

/// One block of raw Snappy (no framing, no checksums).
struct SnappyBlock {
    QByteArray output;
    qsizetype end = 0;     ///< where the input goes on after the block
    bool complete = false; ///< the output reached the length the block declares
};

/// Decodes the block that starts at `start` of `input`, reading no further
/// than its end. None when it reads past the input, refers to before the
/// start of its output, writes past its declared length, or declares more
/// than `maxOutputBytes`. Memory grows with what is produced, never with
/// what the block claims.
std::optional<SnappyBlock> decodeSnappyBlock(QByteArrayView input, qsizetype start, qint64 maxOutputBytes);

} // namespace kestrovale
