#pragma once

#include "kestrovale/clip_studio/clip_studio_dialogs.h"
#include "kestrovale/editor/media_source.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DesktopEditorController;
class HotkeyRegistry;

/// A clip handed to the editor when it opens, added once.
struct PendingClip {
    QString path;
    std::optional<MediaSourceOrigin> origin;
};

struct ClipStudioViewSettings {
    QList<PendingClip> pending;
    /// Opens the send and receive sheet for media; none disables "Pull from phone".
    std::function<void()> onPullFromPhone;
    ClipStudioDialogServices dialogs;
    /// The editor's hot keys; none gives the screen no shortcuts.
    std::shared_ptr<HotkeyRegistry> hotkeys;
};

/// The video editor screen over one controller (owned by the caller): the
/// empty state of a project without sources, else the toolbar, the media
/// pool panel, the preview with its transport, the inspector and the
/// timeline band. Rebuilt on every change of the controller.
class ClipStudioView final : public QWidget
{
    Q_OBJECT

public:
    ClipStudioView(DesktopEditorController &controller, ClipStudioViewSettings settings,
                   QWidget *parent = nullptr);
    ~ClipStudioView() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
