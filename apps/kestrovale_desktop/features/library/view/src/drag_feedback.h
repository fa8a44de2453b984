#pragma once

#include "kestrovale/domain/script.h"

#include <QImage>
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

/// The card under the pointer while a device's media file is dragged: 190
/// wide on a panel with a shadow (stronger in the dark theme), a 54 × 34
/// thumbnail (the still cropped to fill it, else the kind's icon) and the
/// title on one line.
QPixmap renderMediaDragFeedback(const QWidget *context, const QString &title, const QImage &still,
                                bool audio);
/// The card's top-left corner, where the pointer sits.
QPoint mediaDragFeedbackHotSpot();

} // namespace kestrovale
