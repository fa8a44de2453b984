#pragma once

// A zip archive written in the test itself, its entries stored uncompressed,
// for documents too small or too odd to keep as fixtures.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace kestrovale::testing {

inline quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// The archive of the (path, content) entries, in order; none gives the
/// empty archive, its end record alone.
inline QByteArray storedZip(const QList<std::pair<QString, QByteArray>> &entries)
{
    const auto put16 = [](QByteArray &out, quint32 value) {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    const auto put32 = [&put16](QByteArray &out, quint32 value) {
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    };
    // What the local header and the central directory both give of an entry.
    const auto common = [&](QByteArray &out, const QByteArray &name, const QByteArray &content) {
        put16(out, 20);   // version needed: 2.0
        put16(out, 0);    // flags
        put16(out, 0);    // stored
        put16(out, 0);    // time
        put16(out, 0x21); // 1980-01-01
        put32(out, crc32Of(content));
        put32(out, quint32(content.size()));
        put32(out, quint32(content.size()));
        put16(out, quint32(name.size()));
        put16(out, 0); // extra field
    };
    QByteArray archive;
    QByteArray directory;
    for (const auto &[path, content] : entries) {
        const QByteArray name = path.toUtf8();
        const quint32 offset = quint32(archive.size());
        put32(archive, 0x04034B50);
        common(archive, name, content);
        archive.append(name).append(content);

        put32(directory, 0x02014B50);
        put16(directory, 20); // made by
        common(directory, name, content);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(name);
    }
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(directory);
    put32(archive, 0x06054B50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint32(entries.size()));
    put16(archive, quint32(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0); // comment
    return archive;
}

} // namespace kestrovale::testing
