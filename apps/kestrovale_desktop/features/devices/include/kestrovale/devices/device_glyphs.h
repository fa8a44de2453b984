#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace kestrovale {

/// A screen's form as the form switch draws it: a screen outline holding a
/// low band (the strip) or a block filling it (full screen).
struct FormGlyph {
    bool isStrip = false;
    QColor colour;
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const FormGlyph &old) const { return old.isStrip != isStrip || old.colour != colour; }
};

/// The strike over a toolbar glyph: a diagonal line with an outline under
/// it, so it reads over any icon.
struct StrikePainter {
    QColor colour;
    QColor outline;
    double width = 1.5;
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const StrikePainter &old) const
    {
        return old.colour != colour || old.outline != outline || old.width != width;
    }
};

/// The magnet of the strip's snap option: a U with paler poles.
struct MagnetGlyph {
    QColor colour;
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const MagnetGlyph &old) const { return old.colour != colour; }
};

} // namespace kestrovale
