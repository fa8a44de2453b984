#pragma once

#include "kestrovale/library_model/library_card.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/session/session_media_messages.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// The media a grid lists.
enum class MediaGridKind { video, audio };

/// The grid of the library's content type; none for texts.
std::optional<MediaGridKind> mediaKindOf(LibraryContentType content);
/// "audio" or "video", as the grid's key names it.
QString mediaKindName(MediaGridKind kind);
/// The kind's icon: "waveform" for audio, "video" for video.
QString mediaKindIcon(MediaGridKind kind);

/// Audio grids show the items of kind "audio"; video grids every item
/// that is none of "audio", "photo" and "image".
bool mediaMatchesKind(const SessionMediaItem &item, MediaGridKind kind);
/// The items of the kind, in the order given.
QList<SessionMediaItem> mediaOfKind(const QList<SessionMediaItem> &items, MediaGridKind kind);

/// The source is online, or its mounted library is in its session.
bool mediaSourceConnected(const LibrarySource &source);
/// This computer, or a connected device that can move media.
bool mediaReachable(const LibrarySource &source);

/// What the grid's page shows below its header, first match wins.
enum class MediaGridBody {
    /// A device that is not connected: the offline banner.
    offline,
    /// A connected device that cannot move media: the network note.
    lanOnly,
    /// The first list has not come yet.
    waiting,
    tiles,
    /// This computer has nothing of the kind.
    thisComputerEmpty,
    /// The device has nothing of the kind.
    deviceEmpty,
};
/// `listed` is whether a list was ever delivered (the last one, or the
/// current load's), `shown` how many of its items pass the kind filter.
MediaGridBody mediaGridBody(const LibrarySource &source, bool listed, qsizetype shown);

/// The icon, title and body of the network note and the two empty notes.
struct MediaGridNote {
    QString icon;
    QString title;
    QString body;
    friend bool operator==(const MediaGridNote &, const MediaGridNote &) = default;
};
/// The note of `body` (`lanOnly`, `thisComputerEmpty` or `deviceEmpty`);
/// none for the other bodies.
std::optional<MediaGridNote> mediaGridNote(const l10n::AppLocalizations &texts, MediaGridBody body,
                                           const LibrarySource &source, MediaGridKind kind);

/// The network note's action.
enum class LanOnlyAction {
    none,
    /// The connect-directly call and the 3 s after it: a progress ring.
    busy,
    /// The "Reconnect" button.
    reconnect,
};
/// None without the connect-directly action or while the device's
/// mounted library is in its session.
LanOnlyAction lanOnlyAction(const LibrarySource &source, bool canConnectDirectly, bool busy);

/// What of a source decides the grid's list: a change of any of these
/// clears the selection and the list and loads again.
struct MediaGridIdentity {
    QString sourceId;
    bool online = false;
    bool inItsSession = false;
    bool mediaCapable = false;
    MediaGridKind kind = MediaGridKind::video;
    friend bool operator==(const MediaGridIdentity &, const MediaGridIdentity &) = default;
};
MediaGridIdentity mediaGridIdentity(const LibrarySource &source, MediaGridKind kind);

/// Whether a change of the hub loads again: only while the source's media
/// is reachable and the last list holds nothing of the grid's kind.
bool mediaGridReloadsOnHubChange(const LibrarySource &source, const QList<SessionMediaItem> &lastList,
                                 MediaGridKind kind);

} // namespace kestrovale
