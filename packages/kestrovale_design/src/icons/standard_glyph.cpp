#include "kestrovale/design/icons/standard_glyph.h"

#include "kestrovale/design/icons/icon_color_scope.h"
#include "kestrovale/design/icons/icon_path_table.h"
#include "kestrovale/design/icons/vector_icon.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

// clang-format off
// Drawn on the 24-unit grid in the desk icons' style: a circle is a move to its
// centre, a move to its left edge and two half arcs; a dot is a segment of 0.01.
const IconPathTable &table()
{
    static const IconPathTable glyphs{
        {u"helpOutline",    u"M12 12m-9 0a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M9.2 9.3a2.9 2.9 0 0 1 5.6 1c0 1.9-2.8 2.6-2.8 3.9 M12 17h.01"},
        {u"plus",           u"M12 5v14M5 12h14"},
        {u"chevronRight",   u"M9.5 6l6 6-6 6"},
        {u"close",          u"M6 6l12 12M18 6L6 18"},
        {u"cloudFilled",    u"M6.5 19a4.5 4.5 0 0 1-.6-8.96 6 6 0 0 1 11.6-1.3A5.2 5.2 0 0 1 17.5 19z"},
        {u"checkCircle",    u"M12 12m-9 0a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M8 12.3l2.7 2.7 5.3-5.6"},
        {u"errorOutline",   u"M12 12m-9 0a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M12 7.5v5.5 M12 16.5h.01"},
        {u"warningRounded", u"M10.3 4.2a2 2 0 0 1 3.4 0l7.6 13.1a2 2 0 0 1-1.7 3H4.4a2 2 0 0 1-1.7-3z M12 9.5v4 M12 17h.01"},
        {u"infoOutline",    u"M12 12m-9 0a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M12 11v5.5 M12 7.5h.01"},
        {u"sparkle",        u"M11 3c.7 4.3 2.7 6.3 7 7-4.3.7-6.3 2.7-7 7-.7-4.3-2.7-6.3-7-7 4.3-.7 6.3-2.7 7-7z M19 15.5v4M17 17.5h4"},
    };
    return glyphs;
}
// clang-format on

} // namespace

const IconPathTable &standardGlyphTable()
{
    return table();
}

const QPainterPath &standardGlyphPath(StandardGlyph glyph)
{
    return table().path(enumName(glyph));
}

bool isFilledGlyph(StandardGlyph glyph)
{
    return glyph == StandardGlyph::cloudFilled;
}

StandardGlyphIcon::StandardGlyphIcon(StandardGlyph glyph, double size, std::optional<QRgb> color,
                                     QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_color(color)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void StandardGlyphIcon::setGlyph(StandardGlyph glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void StandardGlyphIcon::setColor(std::optional<QRgb> color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QRgb StandardGlyphIcon::effectiveColor() const
{
    if (m_color)
        return *m_color;
    if (const auto ambient = IconColorScope::colorOf(this))
        return *ambient;
    return palette().color(QPalette::WindowText).rgba();
}

QSize StandardGlyphIcon::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void StandardGlyphIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double inset = (width() - m_size) / 2;
    paintVectorIcon(painter, standardGlyphPath(m_glyph), QPointF(inset, (height() - m_size) / 2), m_size,
                    QColor::fromRgba(effectiveColor()), iconGridStroke, isFilledGlyph(m_glyph));
}

} // namespace kestrovale
