#pragma once

#include "kestrovale/connectivity/proxy_pull_events.h"
#include "kestrovale/media_pool/media_save_job.h"
#include "kestrovale/session/session_media_messages.h"

#include <QList>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// The tile's colours that are not the theme's.
struct MediaTileColors {
    static constexpr QRgb savedGreen = 0xFF30D158;
    static constexpr QRgb warningAmber = 0xFFFF9F0A;
    static constexpr QRgb deleteRed = 0xFFFF453A;
};

/// Where a device file stands with this computer's library.
enum class MediaSaved { idle, running, here, failed };

/// This computer's files are always idle. A device file is here once its
/// saved copy is known; else the followed save decides: failed, done
/// (here) or running; idle without one.
MediaSaved mediaSavedState(bool isLocal, bool hasSavedPath, const std::optional<MediaSaveState> &followed);
/// The running save's fraction, 0 while unknown or not running.
double mediaSaveFraction(const std::optional<MediaSaveState> &followed);

/// A fraction as the tiles show it: clamped to 0..1, times 100, rounded.
int mediaPercent(double fraction);

/// What pressing a corner button does.
enum class MediaCornerAction { none, save, reveal, addToEditor };

/// One corner button: its icon or progress ring, tooltip and action.
struct MediaCornerLook {
    /// Empty while a ring shows.
    QString icon;
    /// The icon's colour when it is not white.
    std::optional<QRgb> tint;
    bool ring = false;
    /// The ring's fraction; none spins it.
    std::optional<double> ringFraction;
    QString tooltip;
    MediaCornerAction action = MediaCornerAction::none;
    friend bool operator==(const MediaCornerLook &, const MediaCornerLook &) = default;
};

/// The save button of a device file: "download" to save; a ring with
/// "Loading… n%" while running (spinning at 0); a green check that
/// reveals the saved copy when its path is known; an amber warning that
/// saves again.
MediaCornerLook mediaSaveCorner(const l10n::AppLocalizations &texts, MediaSaved saved, double fraction,
                                bool hasSavedPath);

/// The add-to-editor button by the preparation's last progress: the
/// scissors without one, a ring while encoding ("Preparing… n%") or
/// transferring ("Loading… n%"), an amber warning with the retry tooltip
/// after a failure. It always adds to the editor; the tile ignores a
/// press while a preparation runs.
MediaCornerLook mediaAddToEditorCorner(const l10n::AppLocalizations &texts,
                                       const std::optional<ProxyPullProgress> &preparation);

/// The line under the title.
struct MediaDetailLine {
    QString text;
    bool amber = false;
    friend bool operator==(const MediaDetailLine &, const MediaDetailLine &) = default;
};
/// "Loading… n%" while saving, the amber transfer error after a failed
/// save, else `details` (the item's `mediaDetails`).
MediaDetailLine mediaDetailLine(const l10n::AppLocalizations &texts, MediaSaved saved, double fraction,
                                const QString &details);

/// The entries of a tile's menu, in their order.
enum class MediaTileAction { play, save, reveal, addToEditor, rename, trash };
struct MediaTileFacts {
    bool isLocal = false;
    MediaSaved saved = MediaSaved::idle;
    /// This computer's file, or a device file's saved copy.
    bool hasLocalPath = false;
    /// A video project can be started and the item is not audio.
    bool canAddToEditor = false;
};
QList<MediaTileAction> mediaTileMenu(const MediaTileFacts &facts);

/// What dragging a tile carries.
enum class MediaTileDrag {
    /// The file itself, out of the window.
    file,
    /// The device's item, to drop on this computer in the rail.
    inWindow,
    /// A device file being saved cannot be dragged.
    none,
};
MediaTileDrag mediaTileDrag(bool hasLocalPath, MediaSaved saved);

/// The rename dialog's first text: the name without its extension, empty
/// when the name is a capture stamp (the title shows the date instead).
QString mediaRenameInitial(const SessionMediaItem &item);
/// The name to rename to: the answer trimmed; none when it is empty, was
/// cancelled (none) or equals the name without its extension.
std::optional<QString> mediaRenameTarget(const std::optional<QString> &answer, const SessionMediaItem &item);

/// The bars of a tile's waveform over `size`: max(1, floor(width / 4))
/// bars, each the loudest of its share of the samples times `waveGain`,
/// kept to 0..1, at least 1 px either side of the middle, 2.5 px wide at
/// 4 i + 0.75. None for no samples or no width.
QList<QRectF> mediaTileWaveBars(const QList<double> &samples, QSizeF size);
/// The corner radius of a waveform bar.
inline constexpr double mediaTileWaveBarRadius = 1.25;

} // namespace kestrovale
