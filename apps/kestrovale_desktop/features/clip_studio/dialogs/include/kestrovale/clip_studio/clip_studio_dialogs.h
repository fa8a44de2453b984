#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class DesktopEditorController;

/// The platform's file dialogs of the video editor: Qt's in the app, a
/// script in tests.
class ClipStudioFileDialogs
{
public:
    virtual ~ClipStudioFileDialogs() = default;
    /// Several media files to import, in the dialog's order; empty when
    /// cancelled.
    virtual QCoro::Task<QStringList> chooseMediaFiles(QWidget *parent) = 0;
    /// Where to write an export, starting from the suggested name; none
    /// when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseExportFile(QWidget *parent, QString suggestedName) = 0;
};

/// Qt's file dialogs.
std::shared_ptr<ClipStudioFileDialogs> qtClipStudioFileDialogs();

/// What the editor's dialogs work with besides the controller.
struct ClipStudioDialogServices {
    std::shared_ptr<ClipStudioFileDialogs> files = qtClipStudioFileDialogs();
    /// Shows a written file in the file manager; none hides the action.
    std::function<void(QString path)> reveal;
};

/// Exports the selected clip: the export dialog, the save dialog, then the
/// progress dialog until it is closed. Ends at once without a selection,
/// and quietly when `context` goes meanwhile.
QCoro::Task<void> runClipExport(QWidget *context, DesktopEditorController &controller,
                                ClipStudioDialogServices services);
/// Combines every video clip into one file the same way; only in
/// sequence mode.
QCoro::Task<void> runClipCombine(QWidget *context, DesktopEditorController &controller,
                                 ClipStudioDialogServices services);
/// The project settings dialog: the format and snapping.
QCoro::Task<void> showClipProjectSettings(QWidget *context, DesktopEditorController &controller);

} // namespace kestrovale
