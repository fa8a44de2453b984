#pragma once

#include "kestrovale/domain/script.h"

#include <QPixmap>
#include <QPoint>

class QWidget;

namespace kestrovale {

/// The floating card under the pointer while a card is dragged: 220 wide, a
/// bar in the cover colour and the title on one line, an accent border; the
/// pointer at its top middle.
QPixmap renderDragFeedback(const QWidget *context, const Script &script);
/// Where the pointer sits on it: (110, 26) in logical pixels.
QPoint dragFeedbackHotSpot(const QPixmap &feedback);

} // namespace kestrovale
