#include "kestrovale/speech/onnx_model_scan.h"

#include <QBuffer>
#include <QFile>

#include <optional>

namespace kestrovale {

namespace {

std::optional<quint64> readVarint(QIODevice &device)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        char byte = 0;
        if (!device.getChar(&byte))
            return std::nullopt;
        value |= quint64(quint8(byte) & 0x7f) << shift;
        if ((quint8(byte) & 0x80) == 0)
            return value;
    }
    return std::nullopt;
}

/// key (1) and value (2) of a StringStringEntryProto.
std::optional<std::pair<QString, QString>> parseEntry(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QString key, value;
    while (!buffer.atEnd()) {
        const auto tag = readVarint(buffer);
        if (!tag || (*tag & 7) != 2)
            return std::nullopt;
        const auto length = readVarint(buffer);
        if (!length || *length > quint64(buffer.size() - buffer.pos()))
            return std::nullopt;
        const QByteArray text = buffer.read(qint64(*length));
        if ((*tag >> 3) == 1)
            key = QString::fromUtf8(text);
        else if ((*tag >> 3) == 2)
            value = QString::fromUtf8(text);
    }
    return std::make_pair(key, value);
}

} // namespace

Result<OnnxModelScan, QString> scanOnnxModel(QIODevice &device)
{
    constexpr quint64 kMetadataLimit = 1 << 20;
    OnnxModelScan scan;
    const qint64 size = device.size();
    bool any = false;
    while (!device.atEnd()) {
        const auto tag = readVarint(device);
        if (!tag)
            return QStringLiteral("a field tag is cut off");
        const quint64 field = *tag >> 3;
        if (field == 0)
            return QStringLiteral("a field has number 0");
        switch (*tag & 7) {
        case 0:
            if (!readVarint(device))
                return QStringLiteral("a number is cut off");
            break;
        case 1:
        case 5: {
            const qint64 width = (*tag & 7) == 1 ? 8 : 4;
            if (size - device.pos() < width || !device.seek(device.pos() + width))
                return QStringLiteral("a number is cut off");
            break;
        }
        case 2: {
            const auto length = readVarint(device);
            if (!length || *length > quint64(size - device.pos()))
                return QStringLiteral("a field runs past the end of the file");
            if (field == 14) {
                if (*length > kMetadataLimit)
                    return QStringLiteral("a metadata entry is too large");
                const auto entry = parseEntry(device.read(qint64(*length)));
                if (!entry)
                    return QStringLiteral("a metadata entry is malformed");
                scan.metadata.insert(entry->first, entry->second);
            } else {
                if (field == 7)
                    scan.hasGraph = true;
                if (!device.seek(device.pos() + qint64(*length)))
                    return QStringLiteral("a field runs past the end of the file");
            }
            break;
        }
        default:
            return QStringLiteral("a field has an unknown wire type");
        }
        any = true;
    }
    if (!any)
        return QStringLiteral("the file is empty");
    if (!scan.hasGraph)
        return QStringLiteral("the model has no graph");
    return scan;
}

Result<OnnxModelScan, QString> scanOnnxModel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be opened");
    return scanOnnxModel(file);
}

} // namespace kestrovale
