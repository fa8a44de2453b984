/*
 * Turns names that a user typed or another device sent into usable file names, and tells audio
 * from video by extension. Peer names are reduced to a small ASCII set and end in a hash when
 * nothing is left; typed names keep most characters and can be refused. The kind checks share one
 * lower-cased extension lookup, so case does not matter there.
 */
#include "kestrovale/media_library/media_names.h"

#include "kestrovale/core/fnv1a.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr std::array audioExtensions{u".m4a",  u".mp3", u".wav", u".aac",
                                     u".flac", u".ogg", u".caf", u".aiff"};
constexpr std::array videoExtensions{u".mp4", u".mov", u".m4v", u".mkv", u".webm", u".avi"};

// The rows hold lower-case extensions with their dot, so `extension` has to come in the same form,
// as mediaExtension gives it.
template <typename Row>
bool inRow(const Row &row, const QString &extension)
{
    for (const char16_t *entry : row)
        if (extension == QStringView(entry))
            return true;
    return false;
}

bool isSafeUnit(QChar unit)
{
    const char16_t c = unit.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'_' || c == u'-';
}

// Compares the whole stem: "com5" is reserved, while "COM0" and "COM10" are not.
bool isReservedDeviceName(const QString &stem)
{
    const QString upper = stem.toUpper();
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    return upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT")) && upper[3] >= u'1'
        && upper[3] <= u'9';
}

} // namespace

// Works unit by unit and keeps the length: "clip (1).mov" becomes "clip__1_.mov", and a character
// stored as a surrogate pair becomes two underscores.
QString safeMediaName(QStringView name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar unit : name)
        safe.append(isSafeUnit(unit) ? unit : u'_');
    return safe;
}

// Leading dots go, so the result is neither hidden nor a step to a parent folder: ".hidden.mov"
// gives "hidden.mov". A name of dots alone, or an empty one, gives a hash name that is the same
// each time for the same device and item.
QString peerMediaFileName(QStringView name, QStringView deviceId, QStringView mediaId)
{
    QString safe = safeMediaName(name);
    qsizetype dots = 0;
    while (dots < safe.size() && safe[dots] == u'.')
        ++dots;
    safe.remove(0, dots);
    if (safe.size() > maxPeerNameBytes) {
        // The safe form is ASCII: one byte per unit. The extension stays,
        // so that the kind of the file does not change.
        const MediaNameParts parts = splitMediaName(safe);
        // An extension of more than 16 units, dot included, is not kept; the name is then simply
        // cut at the limit.
        const qsizetype keep = parts.extension.size() <= 16 ? parts.extension.size() : 0;
        safe = safe.left(maxPeerNameBytes - keep) + safe.right(keep);
    }
    if (!safe.isEmpty())
        return safe;
    Fnv1a64 hash;
    for (const char byte : deviceId.toUtf8())
        hash.feedByte(std::uint8_t(byte));
    // The zero byte marks where the device id ends, so "ab" with "c" and "a" with "bc" feed
    // different bytes.
    hash.feedByte(0);
    for (const char byte : mediaId.toUtf8())
        hash.feedByte(std::uint8_t(byte));
    return u"item-"_s + hex16(hash.value());
}

// Refused characters become spaces first, so that simplified can fold them: "  sea: side  " ends
// as "sea side". Dots at the start and dots or spaces at the end go next, and "...." leaves
// nothing, which is a refusal.
std::optional<QString> cleanMediaName(QStringView typed)
{
    QString name;
    name.reserve(typed.size());
    for (const QChar unit : typed) {
        const char16_t c = unit.unicode();
        const bool refused = c < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?'
            || c == u'"' || c == u'<' || c == u'>' || c == u'|';
        name.append(refused ? QChar(u' ') : unit);
    }
    name = name.simplified();
    qsizetype start = 0;
    while (start < name.size() && name[start] == u'.')
        ++start;
    name.remove(0, start);
    while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' '))
        name.chop(1);
    if (name.isEmpty())
        return std::nullopt;
    if (name.size() > 120) {
        name.truncate(120);
        while (!name.isEmpty() && name.back().isSpace())
            name.chop(1);
    }
    // The stem ends at the first dot here, not the last, so "con.tar.gz" counts as reserved too
    // and gets an underscore in front.
    const qsizetype dot = name.indexOf(u'.');
    if (isReservedDeviceName(dot < 0 ? name : name.left(dot)))
        name.prepend(u'_');
    return name;
}

// The extension includes its dot, so the two parts joined give the name again. A name whose one
// dot comes first, such as ".mov", has no extension.
MediaNameParts splitMediaName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

QString mediaExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return name.mid(dot).toString().toLower();
}

// Both slashes separate on every platform, and empty parts are skipped: "a/b/" gives "b".
QString fileNameOfPath(QStringView path)
{
    const QStringList parts = path.toString().split(QRegularExpression(u"[/\\\\]"_s), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.back();
}

bool isAudioMediaName(QStringView name)
{
    return inRow(audioExtensions, mediaExtension(name));
}

bool isVideoMediaName(QStringView name)
{
    return inRow(videoExtensions, mediaExtension(name));
}

bool isMediaFileName(QStringView name)
{
    return isAudioMediaName(name) || isVideoMediaName(name);
}

// Whatever is not audio by its extension counts as video, "notes.txt" included; callers that need
// a real media file ask isMediaFileName.
QString mediaKindOf(QStringView name)
{
    return isAudioMediaName(name) ? u"audio"_s : u"video"_s;
}

} // namespace kestrovale
