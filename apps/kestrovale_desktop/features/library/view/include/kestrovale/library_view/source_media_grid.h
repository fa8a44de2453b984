#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/media_grid_content.h"
#include "kestrovale/library_view/media_tile.h"
#include "kestrovale/session/reverse_dial_outcome.h"
#include "kestrovale/session/session_media_messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ConnectivityMediaPool;

/// What the library screen sets on a media grid.
struct SourceMediaGridInputs {
    /// This computer ("this-mac") or a linked device.
    LibrarySource source;
    /// Always given.
    ConnectivityMediaPool *pool = nullptr;
    MediaGridKind kind = MediaGridKind::video;
    std::function<void()> onAddDevice;
    /// A device's reconnect, with how it ended; empty for this computer.
    std::function<QCoro::Task<ReverseDialOutcome>()> onReconnect;
    /// A device's direct local connection, true when it was made; empty
    /// for this computer.
    std::function<QCoro::Task<bool>()> onConnectDirectly;
    /// Empty while the montage lab is off.
    MakeVideoFrom onMakeVideo;
};

/// What a grid reaches besides the pool; each defaults to the app's own.
struct SourceMediaGridServices {
    /// The wait after a direct connection and the tiles' double taps; Qt's
    /// when not given.
    std::shared_ptr<TimerSource> timers;
    /// The open dialog for several files with one filter; `QFileDialog`
    /// over the grid when empty. Completes with the chosen paths (none for
    /// a failed dialog, an empty list when nothing was chosen).
    std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context, QString filter)> chooseFiles;
    /// Passed to every tile.
    MediaTileServices tile;
};

/// The library's page of one source's videos or audio: the header (the
/// source's name, the kind, for this computer "Import"), then the offline
/// banner, the network note, a waiting hint, an empty note or the tiles,
/// flowing in up to six columns. The tiles are selected, moved between,
/// opened, renamed and trashed with the keyboard. It shows the items in
/// the order the pool gives them and keeps the last list on screen while
/// a new one loads; a failed load changes nothing.
class SourceMediaGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit SourceMediaGrid(SourceMediaGridInputs inputs, SourceMediaGridServices services = {},
                             QWidget *parent = nullptr);
    ~SourceMediaGrid() override;

    /// A change of the source's id, online or in-session state, media
    /// capability or of the kind clears the selection and loads again.
    void setInputs(SourceMediaGridInputs inputs);
    const SourceMediaGridInputs &inputs() const;

    MediaGridBody body() const;
    /// The items shown, after the kind filter, in their order.
    QList<SessionMediaItem> shownItems() const;
    std::optional<QString> selectedId() const;
    void select(const std::optional<QString> &mediaId);
    /// The tile of an item shown, or null.
    MediaTile *tileOf(const QString &mediaId) const;
    /// The columns of the last layout (1 before the first).
    int columns() const;
    /// The connect-directly action and its 3 s after run.
    bool connectingDirectly() const;

    /// The header's "Import": the file dialog, the pool's import, one
    /// error notice for the refused files.
    QCoro::Task<void> importChosen();

Q_SIGNALS:
    /// A load delivered its list (also an unchanged one).
    void listed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
