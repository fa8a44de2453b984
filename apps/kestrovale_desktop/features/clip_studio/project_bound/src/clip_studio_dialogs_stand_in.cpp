// Stand-in of the video editor's dialogs while their own library is built
// elsewhere: no file dialogs. The real library replaces this file.
#include "kestrovale/clip_studio/clip_studio_dialogs.h"

namespace kestrovale {

std::shared_ptr<ClipStudioFileDialogs> qtClipStudioFileDialogs()
{
    return nullptr;
}

} // namespace kestrovale
