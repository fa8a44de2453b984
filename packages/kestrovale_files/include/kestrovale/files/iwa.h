#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// The text strings of a Pages document's "Index/Document.iwa".
struct IwaText {
    /// The strings of the text storages, in archive order.
    QStringList paragraphs;
    /// Part of the archive was unreadable; the strings read before it are kept.
    bool lossy = false;
};

struct IwaLimits {
    /// Decompression stops here whatever the blocks claim: a Snappy block
    /// states its own length, so a few bytes can ask for gigabytes. Documents
    /// stay far below it.
    qint64 maxDecompressedBytes = 64 * 1024 * 1024;
};

/// The strings of the document's text storages; none when the stream cannot
/// be decompressed or holds no visible text.
std::optional<IwaText> iwaToText(QByteArrayView iwa, IwaLimits limits = {});

/// The stream's Snappy chunks decompressed back to back; none when a block is
/// broken (reads past its input, refers to before its output, overruns or
/// claims more than the limit allows).
struct IwaDecompressed {
    QByteArray bytes;
    bool lossy = false; ///< a block fell short, or bytes were left unread
};
std::optional<IwaDecompressed> decompressIwaChunks(QByteArrayView iwa, IwaLimits limits = {});

} // namespace kestrovale
