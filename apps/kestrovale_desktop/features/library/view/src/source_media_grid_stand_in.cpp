// A stand-in so that this branch links while the media grid is written
// elsewhere: the real src/source_media_grid.cpp replaces it (delete this
// file and its CMake entry then). Only what the widget's vtable needs.
#include "kestrovale/library_view/source_media_grid.h"

namespace kestrovale {

struct SourceMediaGrid::Private {};

SourceMediaGrid::~SourceMediaGrid() = default;

void SourceMediaGrid::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void SourceMediaGrid::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
}

void SourceMediaGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

} // namespace kestrovale
