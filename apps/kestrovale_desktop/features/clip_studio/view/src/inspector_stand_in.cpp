// Empty stand-in for the editor's inspector until its library is built;
// the real library replaces this file.
#include "kestrovale/clip_studio/clip_inspector.h"

namespace kestrovale {

struct ClipInspector::Private {};

ClipInspector::ClipInspector(DesktopEditorController &, std::function<void()>, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
}

ClipInspector::~ClipInspector() = default;

} // namespace kestrovale
