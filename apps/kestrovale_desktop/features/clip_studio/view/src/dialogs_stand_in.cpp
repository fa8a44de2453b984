// Empty stand-in for the editor's dialogs until their library is built;
// the real library replaces this file.
#include "kestrovale/clip_studio/clip_studio_dialogs.h"

namespace kestrovale {

std::shared_ptr<ClipStudioFileDialogs> qtClipStudioFileDialogs()
{
    return nullptr;
}

QCoro::Task<void> runClipExport(QWidget *, DesktopEditorController &, ClipStudioDialogServices)
{
    co_return;
}

QCoro::Task<void> runClipCombine(QWidget *, DesktopEditorController &, ClipStudioDialogServices)
{
    co_return;
}

QCoro::Task<void> showClipProjectSettings(QWidget *, DesktopEditorController &)
{
    co_return;
}

} // namespace kestrovale
