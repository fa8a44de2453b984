/*
 * Cuts a media item into Base64 chunks for sending and decodes the data of a single chunk.
 */
#include "kestrovale/session/session_media_messages.h"

#include <QCryptographicHash>

#include <algorithm>

namespace kestrovale {

std::optional<QByteArray> MediaChunkMessage::bytes() const
{
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Any invalid character gives nothing, while empty data gives an empty array, as an empty last
    // chunk needs.
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QList<MediaChunkMessage> mediaChunksOf(const QString &transfer, QByteArrayView item, qint64 offset)
{
    const qint64 start = std::clamp<qint64>(offset, 0, item.size());
    const QByteArrayView sent = item.sliced(start);
    QList<MediaChunkMessage> chunks;
    qsizetype at = 0;
    for (; sent.size() - at >= mediaChunkBytes; at += mediaChunkBytes) {
        const QByteArray bytes = sent.sliced(at, mediaChunkBytes).toByteArray();
        chunks.append({transfer, start + at, QString::fromLatin1(bytes.toBase64())});
    }
    // The last chunk is added even when nothing is left: an item of exactly two chunk sizes gives
    // two full chunks and an empty third that carries the end mark and digest. An offset past the
    // end gives just that one.
    const QByteArray rest = sent.sliced(at).toByteArray();
    // The digest covers the bytes from the start offset on, not the whole item.
    const QByteArray digest = QCryptographicHash::hash(sent, QCryptographicHash::Sha256).toHex();
    chunks.append({transfer, start + at, QString::fromLatin1(rest.toBase64()), true,
                   QString::fromLatin1(digest)});
    return chunks;
}

} // namespace kestrovale
