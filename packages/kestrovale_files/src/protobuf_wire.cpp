#include "protobuf_wire.h"

namespace kestrovale {

Varint readVarint(QByteArrayView data, qsizetype at)
{
    quint64 value = 0;
    int shift = 0;
    while (at < data.size()) {
        const quint8 byte = quint8(data[at++]);
        if (shift <= 63)
            value |= quint64(byte & 0x7F) << shift;
        shift += 7;
        if (!(byte & 0x80))
            break;
    }
    return {value, at};
}

std::optional<WireMessage> WireMessage::parse(QByteArrayView data, qsizetype start, qsizetype end)
{
    WireMessage message;
    qsizetype at = start;
    const qsizetype limit = qMin(end, data.size());
    while (at < limit) {
        const Varint key = readVarint(data, at);
        at = key.end;
        const quint64 field = key.value >> 3;
        switch (key.value & 7) {
        case 0: {
            const Varint value = readVarint(data, at);
            at = value.end;
            message.m_fields[field].append(value.value);
            break;
        }
        case 1:
            at += 8;
            break;
        case 2: {
            const Varint length = readVarint(data, at);
            at = length.end;
            if (length.value > quint64(data.size() - at))
                return std::nullopt;
            message.m_fields[field].append(data.sliced(at, qsizetype(length.value)));
            at += qsizetype(length.value);
            break;
        }
        case 5:
            at += 4;
            break;
        default:
            return message; // groups and unknown types: keep what was read
        }
    }
    return message;
}

std::optional<quint64> WireMessage::firstInteger(int field) const
{
    const auto found = m_fields.constFind(quint64(field));
    if (found == m_fields.cend() || found->isEmpty())
        return std::nullopt;
    if (const quint64 *value = std::get_if<quint64>(&found->first()))
        return *value;
    return std::nullopt;
}

QList<QByteArrayView> WireMessage::bytesField(int field) const
{
    QList<QByteArrayView> values;
    const auto found = m_fields.constFind(quint64(field));
    if (found == m_fields.cend())
        return values;
    for (const Value &value : *found) {
        if (const QByteArrayView *bytes = std::get_if<QByteArrayView>(&value))
            values.append(*bytes);
    }
    return values;
}

} // namespace kestrovale
