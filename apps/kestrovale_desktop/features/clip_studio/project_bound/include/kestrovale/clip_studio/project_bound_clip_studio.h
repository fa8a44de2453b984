#pragma once

#include "kestrovale/clip_studio/clip_studio_view.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/project_store/project_doc.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class HotkeyRegistry;
class ProjectRepository;
class SaveHud;

struct ProjectBoundClipStudioSettings {
    /// The stored project, as last read or saved.
    ProjectDoc doc;
    std::shared_ptr<ProjectRepository> repository;
    /// Clips to add to this project, each once.
    QList<PendingClip> seeds;
    /// Opens the send and receive sheet for media; none disables pulling from a phone.
    std::function<void()> onReceiveMedia;
    /// What the editor's controller works with.
    DesktopEditorControllerSettings controller;
    /// The editor's hot keys; none gives the screen no shortcuts.
    std::shared_ptr<HotkeyRegistry> hotkeys;
    /// The import and export file dialogs.
    std::shared_ptr<ClipStudioFileDialogs> fileDialogs = qtClipStudioFileDialogs();
    /// Drive the autosave and the "Saved" indication.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Where the recovery copy of a failed save on leaving is written; the
    /// machine's when null.
    std::shared_ptr<FileSystem> files;
};

/// One stored video project in the video editor: makes the controller from
/// the document's project, shows the editor over it and keeps the file in
/// step with it. A change to the project (never a playhead, selection or
/// zoom) saves 500 ms after the last of a burst; Ctrl+S or Meta+S anywhere
/// inside saves at once and shows "Saved" for 1500 ms, also when there was
/// nothing to write; leaving saves what is left. A failed save keeps the
/// last written document, so the next change, save or leave writes again.
///
/// The owner awaits `leave` before it removes the screen: should that last
/// save fail too, the edits go to a recovery copy beside the project file
/// ("<id>.recovery", the project file's text) and a notice says so. A
/// screen deleted without `leave` still saves, unawaited.
class ProjectBoundClipStudio final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds autosaveDelay{500};
    static constexpr std::chrono::milliseconds savedShownFor{1500};
    /// From the bottom edge to the bottom of the "Saved" indication.
    static constexpr int savedBottomMargin = 230;

    explicit ProjectBoundClipStudio(ProjectBoundClipStudioSettings settings, QWidget *parent = nullptr);
    ~ProjectBoundClipStudio() override;

    /// The recovery copy of the project `id` in the repository's `folder`.
    static QString recoveryPathOf(const QString &folder, const QString &id);

    /// Stops the timers and the editor, then saves the project when it
    /// changed; ends once it is written, or kept in the recovery copy and
    /// told. Once; the screen shows a stopped editor afterwards.
    QCoro::Task<void> leave();
    /// What Ctrl+S does.
    void saveExplicitly();

    /// The last written form of the project.
    const ProjectDoc &currentDoc() const;
    DesktopEditorController &controller() const;
    bool isSavedShown() const;
    SaveHud *savedIndication() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Writes the project when it differs from the last written one.
    QCoro::Task<void> save();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
