#include "kestrovale/files/iwa.h"

#include "protobuf_wire.h"
#include "snappy_block.h"
#include "text_decoding.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {
namespace {

// The message type of a text storage, whose field 3 holds its text.
constexpr quint64 kTextStorageType = 2001;
constexpr int kTextField = 3;
constexpr char16_t kObjectReplacement = 0xFFFC;

// Text storages also hold placeholders: attachments stand in the text as
// U+FFFC, and a storage can be only that and spaces.
bool isVisible(const QString &text)
{
    for (const QChar unit : text) {
        if (unit.unicode() > 0x20 && unit.unicode() != kObjectReplacement)
            return true;
    }
    return false;
}

} // namespace

std::optional<IwaDecompressed> decompressIwaChunks(QByteArrayView iwa, IwaLimits limits)
{
    IwaDecompressed result;
    const qsizetype size = iwa.size();
    qsizetype at = 0;
    while (size - at >= 4 && iwa[at] == 0) {
        const qint64 declared = qint64(quint8(iwa[at + 1])) | (qint64(quint8(iwa[at + 2])) << 8)
            | (qint64(quint8(iwa[at + 3])) << 16);
        const qsizetype chunkStart = at + 4;
        const qsizetype chunkEnd = qsizetype(qMin<qint64>(chunkStart + declared, size));
        const QByteArrayView chunk = iwa.first(chunkEnd);
        qsizetype block = chunkStart;
        while (block < chunkEnd) {
            const std::optional<SnappyBlock> decoded = decodeSnappyBlock(
                chunk, block, limits.maxDecompressedBytes - result.bytes.size());
            if (!decoded)
                return std::nullopt;
            if (!decoded->complete)
                result.lossy = true;
            if (decoded->end == block) {
                result.lossy = true;
                break;
            }
            result.bytes.append(decoded->output);
            block = decoded->end;
        }
        at = chunkEnd;
    }
    if (at < size)
        result.lossy = true;
    return result;
}

std::optional<IwaText> iwaToText(QByteArrayView iwa, IwaLimits limits)
{
    const std::optional<IwaDecompressed> decompressed = decompressIwaChunks(iwa, limits);
    if (!decompressed || decompressed->bytes.isEmpty())
        return std::nullopt;
    const QByteArrayView data(decompressed->bytes);
    IwaText text{.lossy = decompressed->lossy};

    // Each segment: the length of its archive info, the archive info, then
    // the payloads its message infos announce, back to back.
    qsizetype at = 0;
    while (at < data.size()) {
        const Varint headerLength = readVarint(data, at);
        at = headerLength.end;
        if (headerLength.value > quint64(data.size() - at)) {
            text.lossy = true;
            break;
        }
        const qsizetype headerEnd = at + qsizetype(headerLength.value);
        const std::optional<WireMessage> header = WireMessage::parse(data, at, headerEnd);
        if (!header) {
            text.lossy = true;
            break;
        }
        at = headerEnd;
        bool broken = false;
        for (const QByteArrayView infoBytes : header->bytesField(2)) {
            const qsizetype infoStart = infoBytes.data() - data.data();
            const std::optional<WireMessage> info = WireMessage::parse(data, infoStart,
                                                                       infoStart + infoBytes.size());
            if (!info) {
                broken = true;
                break;
            }
            const quint64 type = info->firstInteger(1).value_or(0);
            const quint64 length = info->firstInteger(3).value_or(0);
            if (length > quint64(data.size() - at)) {
                broken = true;
                break;
            }
            const qsizetype payloadStart = at;
            at += qsizetype(length);
            if (type != kTextStorageType)
                continue;
            const std::optional<WireMessage> storage = WireMessage::parse(data, payloadStart, at);
            if (!storage) {
                broken = true;
                break;
            }
            for (const QByteArrayView bytes : storage->bytesField(kTextField)) {
                QString string = decodeUtf8OrLatin1(bytes);
                if (isVisible(string))
                    text.paragraphs.append(std::move(string));
            }
        }
        if (broken) {
            text.lossy = true;
            break;
        }
    }
    if (isBlankText(text.paragraphs.join(u'\n')))
        return std::nullopt;
    return text;
}

} // namespace kestrovale
