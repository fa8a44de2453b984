#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// Every UTF-16 unit outside A-Z, a-z, 0-9, ".", "_" and "-" as "_": a
/// name another device chose, made harmless for any file system.
QString safeMediaName(QStringView name);

/// The file name under which an item of a linked device is kept: its safe
/// form without leading dots (a dot would hide the file from the listing
/// for good), at most `maxPeerNameBytes` long with its extension kept, or
/// "item-" and a hash of the device and the media id when nothing is left
/// ("", "." and ".." would name the folder itself).
QString peerMediaFileName(QStringView name, QStringView deviceId, QStringView mediaId);
/// Room for "." before and ".part" after, and for a " 2" of the free form,
/// inside the 255 bytes a file name may have.
inline constexpr int maxPeerNameBytes = 240;

/// A name the user typed, made fit for a file name: separators, reserved
/// and control characters as spaces, white space runs as one space and
/// trimmed, dots at the start and dots and spaces at the end removed, at
/// most 120 characters, a reserved device name of Windows with "_" in
/// front. None when nothing is left.
std::optional<QString> cleanMediaName(QStringView typed);

/// From the last "." to the end, in lower case, when that dot is not the
/// first character; otherwise empty.
QString mediaExtension(QStringView name);
/// The last non-empty part of a path split at "/" and "\".
QString fileNameOfPath(QStringView path);

bool isAudioMediaName(QStringView name);
bool isVideoMediaName(QStringView name);
/// An audio or video extension.
bool isMediaFileName(QStringView name);
/// "audio" for the audio extensions, "video" for every other name.
QString mediaKindOf(QStringView name);

/// The name itself, or with " 2", " 3", ... before its extension: the
/// first that `taken` refuses.
template <typename Taken>
QString freeMediaName(const QString &name, Taken &&taken);

/// The stem and the extension (with its dot) of a name split at its last
/// ".", when that dot is not the first character.
struct MediaNameParts {
    QString stem;
    QString extension;
};
MediaNameParts splitMediaName(const QString &name);

template <typename Taken>
QString freeMediaName(const QString &name, Taken &&taken)
{
    if (!taken(name))
        return name;
    const MediaNameParts parts = splitMediaName(name);
    for (int number = 2;; ++number) {
        const QString candidate = parts.stem + u' ' + QString::number(number) + parts.extension;
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace kestrovale
