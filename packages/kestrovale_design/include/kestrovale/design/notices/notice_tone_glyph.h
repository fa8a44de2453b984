#pragma once

#include "kestrovale/design/notices/notice_tone.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace kestrovale {

/// Draws the icon of a tone into `box` (a square; other boxes take the square
/// centred in them): a check in a filled circle, an exclamation in a circle
/// outline, a filled rounded warning triangle, a letter i in a circle outline.
/// The one place notices and sheet notices take their tone icons from.
void paintNoticeToneGlyph(QPainter &painter, NoticeTone tone, const QRectF &box, const QColor &color);

} // namespace kestrovale
