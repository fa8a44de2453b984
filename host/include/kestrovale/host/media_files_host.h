#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale::host {

struct MediaFilesHostSettings {
    /// The buttons held now; `QGuiApplication::mouseButtons` when not given.
    std::function<Qt::MouseButtons()> mouseButtons;
    /// Runs the drag of one file and returns when it is dropped or given
    /// up; a `QDrag` of its URL with the copy action when not given.
    std::function<void(QWidget *source, const QString &path)> runDrag;
    /// Moves a file to the desktop's trash; `QFile::moveToTrash` when not
    /// given.
    std::function<bool(const QString &path)> moveToTrash;
};

/// The host's side of "kestrovale/media_files" on the main engine: "trash"
/// moves a file (never a folder) to the trash, "startDrag" drags a file out
/// of the app into other programs while the mouse button that pressed it is
/// still down. Paths come as the app has them, with "/" or "\".
class MediaFilesHost
{
public:
    static constexpr QStringView channelName = u"kestrovale/media_files";

    /// `mainWindow` owns the drags, and its widget under the cursor gets
    /// the button release the drag swallowed.
    MediaFilesHost(std::shared_ptr<ChannelEndpoint> mainEnd, QWidget *mainWindow,
                   MediaFilesHostSettings settings = {});
    ~MediaFilesHost();
    MediaFilesHost(const MediaFilesHost &) = delete;
    MediaFilesHost &operator=(const MediaFilesHost &) = delete;

    bool isDragging() const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale::host
