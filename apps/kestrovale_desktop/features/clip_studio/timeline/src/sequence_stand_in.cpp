// Stands in for the sequence strip's library until it is built with the
// app: an empty strip. The sequence library replaces this file.
#include "kestrovale/clip_studio/sequence_strip.h"

namespace kestrovale {

struct SequenceStrip::Private {};

SequenceStrip::SequenceStrip(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    Q_UNUSED(controller)
}

SequenceStrip::~SequenceStrip() = default;

} // namespace kestrovale
