#pragma once

#include <QRgb>
#include <QSizeF>

class QPainter;

namespace kestrovale {

/// How a status dot is drawn.
enum class StatusGlyphShape { hollow, filled, haloed, struck };

/// Paints a status dot in the centre of any area: a stroked circle (hollow), a
/// filled one, a ring around a small dot (haloed) or a struck-through circle.
/// The radii are those of a 10 by 10 box; the status dot scales the painter.
class StatusGlyphPainter
{
public:
    StatusGlyphPainter(QRgb color, StatusGlyphShape shape) : m_color(color), m_shape(shape) {}

    void paint(QPainter &painter, const QSizeF &size) const;
    /// Only a different colour or shape needs painting again.
    bool shouldRepaint(const StatusGlyphPainter &previous) const
    {
        return previous.m_color != m_color || previous.m_shape != m_shape;
    }

    QRgb color() const { return m_color; }
    StatusGlyphShape shape() const { return m_shape; }

private:
    QRgb m_color;
    StatusGlyphShape m_shape;
};

/// The opacity of a breathing dot `elapsedMs` after its breath began: 1.0 down to
/// 0.35 over 1400 ms and back up over the next 1400, without end.
double statusDotPulseOpacity(qint64 elapsedMs);

} // namespace kestrovale
