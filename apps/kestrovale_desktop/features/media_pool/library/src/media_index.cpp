/*
 * Keeps what is known about media files in a list of names and entries, and turns that list into
 * JSON text and back. The list holds its order: a new name goes to the end, a known one is
 * replaced where it stands. Reading is lenient and ends with whatever entries could be used. The
 * cache file name is built from a key together with size and time, so a changed file leads to a
 * different cache file.
 */
#include "kestrovale/media_library/media_index.h"

#include "kestrovale/core/fnv1a.h"
#include "kestrovale/core/json.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

// The pointer leads into m_items, so it must not be kept across a put, remove or rename. An
// unknown name gives null.
const MediaIndexEntry *MediaIndex::find(const QString &name) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const Item &item) { return item.first == name; });
    return found == m_items.end() ? nullptr : &found->second;
}

// The whole entry is replaced, not merged: an optional field that is empty in the new entry is
// lost from the old one.
void MediaIndex::put(const QString &name, MediaIndexEntry entry)
{
    for (Item &item : m_items)
        if (item.first == name) {
            item.second = std::move(entry);
            return;
        }
    m_items.emplace_back(name, std::move(entry));
}

bool MediaIndex::remove(const QString &name)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const Item &item) { return item.first == name; });
    if (found == m_items.end())
        return false;
    m_items.erase(found);
    return true;
}

// An unknown `from` changes nothing, not even an entry already under `to`. Otherwise the entry
// moves to the end of the list: x, y with x renamed to z becomes y, z.
void MediaIndex::rename(const QString &from, const QString &to)
{
    const MediaIndexEntry *entry = find(from);
    if (!entry)
        return;
    // The copy has to come before the removals, since `entry` points into the list they change.
    MediaIndexEntry moved = *entry;
    remove(from);
    // Drops what stood under the new name, so that the name stays unique in the list.
    remove(to);
    m_items.emplace_back(to, std::move(moved));
}

QByteArray writeMediaIndex(const MediaIndex &index)
{
    OrderedJson files = OrderedJson::object();
    for (const auto &[name, entry] : index.items()) {
        OrderedJson object = OrderedJson::object();
        object["size"] = entry.size;
        object["mtime"] = entry.mtime;
        if (entry.dur)
            object["dur"] = *entry.dur;
        if (entry.w)
            object["w"] = *entry.w;
        if (entry.h)
            object["h"] = *entry.h;
        if (entry.video)
            object["video"] = *entry.video;
        if (entry.device)
            object["device"] = toJsonString(*entry.device);
        if (entry.origin)
            object["origin"] = toJsonString(*entry.origin);
        if (entry.originSize)
            object["originSize"] = *entry.originSize;
        files[toJsonString(name)] = std::move(object);
    }
    OrderedJson top = OrderedJson::object();
    top["files"] = std::move(files);
    // The indent of -1 gives one line without spaces. With `replace`, bytes that are not valid
    // UTF-8 become a replacement character; the default handler would throw.
    const std::string text = top.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

namespace {

/// Reads one optional key into `into`; false when it is there with the
/// wrong type.
bool readInteger(const OrderedJson &object, const char *key, std::optional<qint64> &into)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    // A number written as 10.0 is a float to the parser and is refused, as is a null.
    if (!found->is_number_integer())
        return false;
    into = found->get<qint64>();
    return true;
}

bool readText(const OrderedJson &object, const char *key, std::optional<QString> &into)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    if (!found->is_string())
        return false;
    into = fromJsonString(found->get<std::string>());
    return true;
}

bool readFlag(const OrderedJson &object, const char *key, std::optional<bool> &into)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    if (!found->is_boolean())
        return false;
    into = found->get<bool>();
    return true;
}

} // namespace

// Damage is handled by level. Without a top object or a "files" object the index is empty; an
// entry without whole-number size and mtime is skipped; an optional key of the wrong type ends the
// reading.
MediaIndex readMediaIndex(const QString &text)
{
    MediaIndex index;
    const OrderedJson top = parseJson(text);
    if (!top.is_object())
        return index;
    const auto files = top.find("files");
    if (files == top.end() || !files->is_object())
        return index;
    for (const auto &[name, value] : files->items()) {
        if (!value.is_object())
            continue;
        const auto size = value.find("size");
        const auto mtime = value.find("mtime");
        if (size == value.end() || mtime == value.end() || !size->is_number_integer()
            || !mtime->is_number_integer())
            continue;
        MediaIndexEntry entry{.size = size->get<qint64>(), .mtime = mtime->get<qint64>()};
        const bool typed = readInteger(value, "dur", entry.dur) && readInteger(value, "w", entry.w)
            && readInteger(value, "h", entry.h) && readFlag(value, "video", entry.video)
            && readText(value, "device", entry.device) && readText(value, "origin", entry.origin)
            && readInteger(value, "originSize", entry.originSize);
        // What was read before this entry stays, what follows is not looked at: with a good a.mov,
        // a b.mov whose origin is 5 and a good c.mov, the index holds a.mov alone.
        if (!typed)
            break;
        index.put(fromJsonString(name), std::move(entry));
    }
    return index;
}

// For size 30, mtime 4000 and kind "wave" the name is the hash of the key followed by
// -30-4000.wave. The hash keeps separators and other special characters of the key out of the file
// name.
QString mediaCacheFileName(const QString &key, qint64 size, qint64 mtime, QStringView kind)
{
    Fnv1a64 hash;
    for (const char byte : key.toUtf8())
        hash.feedByte(std::uint8_t(byte));
    return hex16(hash.value()) + u'-' + QString::number(size) + u'-' + QString::number(mtime) + u'.' + kind;
}

} // namespace kestrovale
