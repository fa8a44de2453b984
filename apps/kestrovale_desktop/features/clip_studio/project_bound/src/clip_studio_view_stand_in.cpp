// Stand-in of the video editor screen while its own library is built
// elsewhere: an empty page. The real library replaces this file.
#include "kestrovale/clip_studio/clip_studio_view.h"

namespace kestrovale {

struct ClipStudioView::Private {};

ClipStudioView::ClipStudioView(DesktopEditorController &, ClipStudioViewSettings, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
}

ClipStudioView::~ClipStudioView() = default;

} // namespace kestrovale
