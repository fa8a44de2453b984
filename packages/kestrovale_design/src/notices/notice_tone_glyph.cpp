#include "kestrovale/design/notices/notice_tone_glyph.h"

#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/vector_icon.h"

#include <QPainter>

#include <algorithm>

namespace kestrovale {

namespace {

StandardGlyph glyphOf(NoticeTone tone)
{
    switch (tone) {
    case NoticeTone::success:
        return StandardGlyph::checkCircle;
    case NoticeTone::error:
        return StandardGlyph::errorOutline;
    case NoticeTone::warning:
        return StandardGlyph::warningRounded;
    case NoticeTone::info:
        break;
    }
    return StandardGlyph::infoOutline;
}

} // namespace

void paintNoticeToneGlyph(QPainter &painter, NoticeTone tone, const QRectF &box, const QColor &color)
{
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    // The tones use the standard glyphs every other control draws.
    const StandardGlyph glyph = glyphOf(tone);
    const QPointF topLeft(box.center().x() - side / 2.0, box.center().y() - side / 2.0);
    paintVectorIcon(painter, standardGlyphPath(glyph), topLeft, side, color, iconGridStroke,
                    isFilledGlyph(glyph));
}

} // namespace kestrovale
