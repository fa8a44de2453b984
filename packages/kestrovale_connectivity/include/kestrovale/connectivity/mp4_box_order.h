#pragma once

#include <QByteArrayView>

namespace kestrovale {

/// Which of an MP4's "moov" (the index) and "mdat" (the samples) boxes
/// comes first, as far as the bytes tell.
enum class Mp4BoxOrder {
    /// A player can start from the front while the rest arrives.
    moovFirst,
    /// A player needs the end of the file first.
    mdatFirst,
    /// Too few bytes, or boxes that make no sense.
    undetermined,
};

/// Walks the top-level boxes of the head of an MP4 file. Reads only the
/// bytes given; a 64-bit box size is capped at 2^48, and a size smaller
/// than its own header ends the walk as undetermined.
Mp4BoxOrder sniffMp4BoxOrder(QByteArrayView head);

} // namespace kestrovale
