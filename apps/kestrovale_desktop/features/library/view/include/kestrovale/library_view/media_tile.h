#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/library_model/media_tile_look.h"
#include "kestrovale/media_pool/clip_play_state.h"
#include "kestrovale/session/session_media_messages.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ConnectivityMediaPool;
class ClipPlayButton;
class DoubleTap;
class MediaDragMime;

/// Starts a new video project seeded with one file: its path and, for a
/// device's file, where it came from.
using MakeVideoFrom
    = std::function<void(const QString &path, const std::optional<MediaSourceOrigin> &origin)>;

/// What the grid sets on a tile.
struct MediaTileInputs {
    ConnectivityMediaPool *pool = nullptr;
    /// A linked device's id, or "this-mac".
    QString deviceId;
    SessionMediaItem item;
    /// The file belongs to this computer's media library.
    bool isLocal = false;
    /// Empty while the montage lab is off: no add-to-editor button or entry.
    MakeVideoFrom onMakeVideo;
    bool selected = false;
    /// Makes this tile the grid's selection and gives the grid the focus.
    std::function<void()> onSelect;
};

/// What a tile reaches besides the pool; each defaults to the app's own.
struct MediaTileServices {
    /// The double-tap window's timers; Qt's when not given.
    std::shared_ptr<TimerSource> timers;
    /// Opens the player; `showMediaPlayer` over the tile's window when empty.
    MediaPlayerOpener openPlayer;
    /// Asks for a new name; the rename dialog over the tile's window when empty.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString initial, QString placeholder)>
        askName;
    /// Which year is the current one for the dates of the title and the
    /// detail line; the system's when not given.
    std::shared_ptr<WallClock> wallClock;
};

/// One media file of the media grid: a thumbnail 1.6 times as wide as high
/// (the still, or under the pointer the filmstrip frame, over its blurred
/// and darkened copy; a waveform or the kind's icon without one), the play
/// control, the save and add-to-editor corners, the "more" button and the
/// duration pill, then the title and the detail line. It keeps only what
/// it loaded to show; every file operation goes through the pool. A still,
/// frames or facts that arrive after the tile changed items are dropped.
///
/// The grid reaches its operations through the tile itself.
class MediaTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 12;
    static constexpr double cornerButtonSize = 24;
    static constexpr double playSize = 34;
    /// Below the thumbnail: the title's and the detail line's rows.
    static constexpr double captionHeight = 44;

    explicit MediaTile(MediaTileInputs inputs, MediaTileServices services = {}, QWidget *parent = nullptr);
    ~MediaTile() override;

    /// New inputs: what it loaded stays when the device, the item's id and
    /// size and the local flag are the same.
    void setInputs(MediaTileInputs inputs);
    const MediaTileInputs &inputs() const;

    /// This computer's file: the player; a device file: its play button.
    void openPreview();
    /// True for this computer's files: rename and trash act only on them.
    bool canManage() const;
    /// The rename dialog, then the pool's rename; a refusal shows a notice.
    QCoro::Task<void> rename();
    /// To the trash through the pool; completes with whether it went. A
    /// failure shows a notice and keeps the file; nothing deletes it.
    QCoro::Task<bool> trash();
    /// A device file's save into this computer's library (or the one running).
    void save();
    /// Shows the file (this computer's, or a device file's saved copy) in
    /// the file manager.
    void reveal();
    void addToEditor();

    // What it shows now, for the grid and for tests.
    MediaSaved saved() const;
    /// This computer's file, or a device file's saved copy; none otherwise.
    std::optional<QString> localPath() const;
    std::optional<QByteArray> still() const;
    /// The filmstrip frame under the pointer, none while the still shows.
    std::optional<int> shownFrame() const;
    /// The one the file's facts gave, else the item's.
    std::optional<std::chrono::microseconds> duration() const;
    std::optional<QList<double>> waveform() const;
    QString title() const;
    MediaDetailLine detailLine() const;
    QList<MediaTileAction> menuActions() const;
    MediaCornerLook saveCorner() const;
    MediaCornerLook addToEditorCorner() const;
    QRectF thumbnailRect() const;
    bool hovered() const;
    /// The device file's play button; null for this computer's files.
    ClipPlayButton *playButton() const;
    /// Opens the menu at `globalPosition`, selecting the tile first.
    void openMenu(QPoint globalPosition);
    /// What dragging the tile inside the window carries: a device file
    /// without a saved copy that is not being saved; null for any other.
    std::unique_ptr<MediaDragMime> dragPayload() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    /// Anything it shows changed.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
