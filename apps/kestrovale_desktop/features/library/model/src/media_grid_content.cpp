/*
 * Decides what a media grid shows for one library source: which items fit the chosen kind, whether
 * the source's media can be reached, and what stands in for the tiles when there are none. The
 * functions keep no state and answer from their arguments alone. mediaGridBody picks the case
 * first, and mediaGridNote then turns that case into an icon and texts, or into nothing.
 * inItsSession feeds the connection test, the action for the LAN-only case and the identity, so a
 * change to it moves all three.
 */
#include "kestrovale/library_model/media_grid_content.h"

#include "kestrovale/l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<MediaKind> mediaKindOf(LibraryContentType content)
{
    switch (content) {
    case LibraryContentType::videos:
        return MediaKind::video;
    case LibraryContentType::audio:
        return MediaKind::audio;
    case LibraryContentType::texts:
        return std::nullopt;
    }
    // Reached just for a value outside the named enumerators. With no default in the switch, a
    // compiler can warn when a new content type is left unhandled.
    return std::nullopt;
}

// Only audio is told apart: MediaKind::image gets the video name here, and the video icon in
// mediaKindIcon.
QString mediaKindName(MediaKind kind)
{
    return kind == MediaKind::audio ? u"audio"_s : u"video"_s;
}

QString mediaKindIcon(MediaKind kind)
{
    return kind == MediaKind::audio ? u"waveform"_s : u"video"_s;
}

bool mediaMatchesKind(const SessionMediaItem &item, MediaKind kind)
{
    const bool still = item.kind == u"photo" || item.kind == u"image";
    if (kind == MediaKind::audio)
        return item.kind == u"audio";
    if (kind == MediaKind::image)
        return still;
    // Devices may send kinds this desk does not know: they are shown as
    // videos rather than hidden, but stills never are.
    return item.kind != u"audio" && !still;
}

// Keeps the order of the incoming list and any duplicates in it.
QList<SessionMediaItem> mediaOfKind(const QList<SessionMediaItem> &items, MediaKind kind)
{
    QList<SessionMediaItem> shown;
    for (const SessionMediaItem &item : items) {
        if (mediaMatchesKind(item, kind))
            shown.append(item);
    }
    return shown;
}

namespace {

bool inItsSession(const LibrarySource &source)
{
    return source.mounted && source.mounted->inItsSession;
}

} // namespace

bool mediaSourceConnected(const LibrarySource &source)
{
    return source.online || inItsSession(source);
}

bool mediaReachable(const LibrarySource &source)
{
    return source.isThisMac || (mediaSourceConnected(source) && source.mediaCapable);
}

// The order of the checks sets which reason wins. A connected device that is not mediaCapable
// gives lanOnly even if a list with 3 items is at hand, and waiting comes before the empty cases
// so that an unlisted source is not called empty. This Mac skips both connection checks.
MediaGridBody mediaGridBody(const LibrarySource &source, bool listed, qsizetype shown)
{
    if (!source.isThisMac && !mediaSourceConnected(source))
        return MediaGridBody::offline;
    if (!source.isThisMac && !source.mediaCapable)
        return MediaGridBody::lanOnly;
    if (!listed)
        return MediaGridBody::waiting;
    if (shown > 0)
        return MediaGridBody::tiles;
    return source.isThisMac ? MediaGridBody::thisComputerEmpty : MediaGridBody::deviceEmpty;
}

std::optional<MediaGridNote> mediaGridNote(const l10n::AppLocalizations &texts, MediaGridBody body,
                                           const LibrarySource &source, MediaKind kind)
{
    switch (body) {
    case MediaGridBody::lanOnly:
        return MediaGridNote{.icon = u"globe"_s,
                             .title = texts.mediaLanOnlyTitle(),
                             .body = texts.mediaLanOnlyBody(source.name)};
    case MediaGridBody::thisComputerEmpty:
        return MediaGridNote{.icon = mediaKindIcon(kind),
                             .title = texts.mediaThisMacEmptyTitle(),
                             .body = texts.mediaThisMacEmptyBody()};
    case MediaGridBody::deviceEmpty:
        return MediaGridNote{.icon = mediaKindIcon(kind),
                             .title = kind == MediaKind::audio ? texts.mediaNoAudioTitle(source.name)
                                                               : texts.mediaNoVideoTitle(source.name),
                             .body = texts.mediaDeviceEmptyBody()};
    case MediaGridBody::offline:
    case MediaGridBody::waiting:
    case MediaGridBody::tiles:
        return std::nullopt;
    }
    return std::nullopt;
}

// busy matters only once a direct connection is possible and the source is outside its session;
// otherwise the answer is none, even during an attempt.
LanOnlyAction lanOnlyAction(const LibrarySource &source, bool canConnectDirectly, bool busy)
{
    // In the device's own session the media path is the session's: a
    // direct connection would add nothing.
    if (!canConnectDirectly || inItsSession(source))
        return LanOnlyAction::none;
    return busy ? LanOnlyAction::busy : LanOnlyAction::reconnect;
}

// Carries the id, the kind and the source fields that the reach checks read. The source's name is
// left out, so a rename alone gives an equal set of values.
MediaGridIdentity mediaGridIdentity(const LibrarySource &source, MediaKind kind)
{
    return {.sourceId = source.id,
            .online = source.online,
            .inItsSession = inItsSession(source),
            .mediaCapable = source.mediaCapable,
            .kind = kind};
}

// True only when the source is reachable and the last list held nothing of this kind. A last list
// with two audio items gives true for video, and so does an empty list; a single matching item
// gives false.
bool mediaGridReloadsOnHubChange(const LibrarySource &source, const QList<SessionMediaItem> &lastList,
                                 MediaKind kind)
{
    if (!mediaReachable(source))
        return false;
    for (const SessionMediaItem &item : lastList) {
        if (mediaMatchesKind(item, kind))
            return false;
    }
    return true;
}

} // namespace kestrovale
