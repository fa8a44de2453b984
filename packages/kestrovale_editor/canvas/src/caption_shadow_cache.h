#pragma once

#include "kestrovale/design/colors/box_shadow.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrovale {

/// Draws the blurred shadow of one text run: the glyphs' image blurred once
/// per text, face, colour and blur and kept, since a caption shows the same
/// few words over many frames. `lineBox` is the run's box and `baseline`
/// its baseline's distance from the box's top.
void paintTextShadow(QPainter &painter, const QString &text, const QFont &font, const QRectF &lineBox,
                     double baseline, const BoxShadow &shadow);

} // namespace kestrovale
