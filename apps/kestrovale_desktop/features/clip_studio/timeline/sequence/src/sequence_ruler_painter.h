#pragma once

#include <QRgb>

class QFont;
class QPainter;
class QSize;

namespace kestrovale::sequence {

/// The font of the strip's small texts at `pixels` logical pixels, fixed:
/// the strip's rows have fixed heights, so the user's text scale stays out.
QFont stripFont(double pixels, int weight);

/// The ruler in sequence time: a tick and an "m:ss" label at every step.
struct SequenceRulerPainter {
    double totalMs = 0;
    QRgb labelColor = 0;
    QRgb tickColor = 0;

    /// Draws on `size` from the painter's origin; nothing for an empty
    /// sequence or width.
    void paint(QPainter &painter, QSize size) const;

    friend bool operator==(const SequenceRulerPainter &, const SequenceRulerPainter &) = default;
};

} // namespace kestrovale::sequence
