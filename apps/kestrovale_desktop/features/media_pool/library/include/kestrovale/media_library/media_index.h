#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kestrovale {

/// What the library knows of one file of the media folder.
struct MediaIndexEntry {
    /// Bytes, when the entry was made.
    qint64 size = 0;
    /// Last-modified time in milliseconds since the epoch.
    qint64 mtime = 0;
    /// Whole milliseconds.
    std::optional<qint64> dur;
    std::optional<qint64> w;
    std::optional<qint64> h;
    std::optional<bool> video;
    /// The linked device the file was pulled from, the item's id there and
    /// the size the device announced.
    std::optional<QString> device;
    std::optional<QString> origin;
    std::optional<qint64> originSize;

    friend bool operator==(const MediaIndexEntry &, const MediaIndexEntry &) = default;
};

/// The entries by file name, in the order their names were first added.
class MediaIndex
{
public:
    using Item = std::pair<QString, MediaIndexEntry>;

    const std::vector<Item> &items() const { return m_items; }
    const MediaIndexEntry *find(const QString &name) const;
    /// Replaces the entry in its place, or adds it at the end.
    void put(const QString &name, MediaIndexEntry entry);
    /// True when there was one.
    bool remove(const QString &name);
    /// The entry goes to the end under its new name.
    void rename(const QString &from, const QString &to);

    friend bool operator==(const MediaIndex &, const MediaIndex &) = default;

private:
    std::vector<Item> m_items;
};

/// "index.json": {"files":{name:{"size":..,"mtime":..,...}}} without white
/// space, the optional keys only when set, in the order of the entry's
/// fields.
QByteArray writeMediaIndex(const MediaIndex &index);
/// The entries of an index file's text. Members without integer "size"
/// and "mtime" are skipped; an optional key of the wrong type ends the
/// reading with the entries before it; text that is not JSON, or not of
/// the index's shape, gives what was read so far.
MediaIndex readMediaIndex(const QString &text);

/// The name of a cache file: the 64-bit FNV-1a of the key's UTF-8 bytes in
/// 16 hex digits, "-", size, "-", mtime, "." and the kind ("still" or
/// "wave"). A file that changes size or time gets new names.
QString mediaCacheFileName(const QString &key, qint64 size, qint64 mtime, QStringView kind);

} // namespace kestrovale
