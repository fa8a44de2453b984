#include "snappy_block.h"

#include "protobuf_wire.h"

namespace kestrovale {
namespace {

// What is reserved before anything is produced: the declared length is the
// input's own claim and may be anything.
constexpr qsizetype kInitialReserve = 64 * 1024;

quint32 littleEndian(QByteArrayView input, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value |= quint32(quint8(input[at + i])) << (8 * i);
    return value;
}

} // namespace

std::optional<SnappyBlock> decodeSnappyBlock(QByteArrayView input, qsizetype start, qint64 maxOutputBytes)
{
    const qsizetype end = input.size();
    const Varint declared = readVarint(input, start);
    if (declared.value > quint64(qMax<qint64>(maxOutputBytes, 0)))
        return std::nullopt;
    const qint64 length = qint64(declared.value);
    QByteArray output;
    output.reserve(qsizetype(qMin<qint64>(length, kInitialReserve)));
    qsizetype at = declared.end;
    while (at < end && output.size() < length) {
        const quint8 tag = quint8(input[at++]);
        qint64 count = 0;
        qint64 offset = 0;
        switch (tag & 3) {
        case 0: { // literal
            count = tag >> 2;
            if (count >= 60) {
                const int width = int(count) - 59;
                if (end - at < width)
                    return std::nullopt;
                count = littleEndian(input, at, width);
                at += width;
            }
            count += 1;
            if (end - at < count || output.size() + count > length)
                return std::nullopt;
            output.append(input.sliced(at, qsizetype(count)));
            at += qsizetype(count);
            continue;
        }
        case 1:
            if (end - at < 1)
                return std::nullopt;
            count = 4 + ((tag >> 2) & 7);
            offset = (qint64(tag >> 5) << 8) | quint8(input[at]);
            at += 1;
            break;
        case 2:
            if (end - at < 2)
                return std::nullopt;
            count = (tag >> 2) + 1;
            offset = littleEndian(input, at, 2);
            at += 2;
            break;
        default:
            if (end - at < 4)
                return std::nullopt;
            count = (tag >> 2) + 1;
            offset = littleEndian(input, at, 4);
            at += 4;
            break;
        }
        if (offset == 0 || offset > output.size() || output.size() + count > length)
            return std::nullopt;
        // Unit by unit: an overlapping copy repeats what it has just written.
        qsizetype from = output.size() - qsizetype(offset);
        for (qint64 i = 0; i < count; ++i)
            output.append(output.at(from++));
    }
    const bool complete = output.size() == length;
    return SnappyBlock{.output = std::move(output), .end = at, .complete = complete};
}

} // namespace kestrovale
