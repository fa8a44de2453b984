/*
 * Shades both sides of a trim and outlines what lies between, from one set of inputs held by
 * value. Changed inputs schedule a repaint, which turns the trim's ends into x positions through
 * the geometry.
 */
#include "trim_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

TrimPainter::TrimPainter(QWidget *parent) : QWidget(parent)
{
    // Lets the mouse through to what lies beneath the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrimPainter::setInputs(TrimPainterInputs inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    update();
}

double TrimPainter::inX() const
{
    return m_inputs.geometry.xForMs(double(wholeMilliseconds(m_inputs.trim.start)));
}

double TrimPainter::outX() const
{
    return m_inputs.geometry.xForMs(double(wholeMilliseconds(m_inputs.trim.end)));
}

void TrimPainter::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = m_inputs.bandTop;
    const double rows = m_inputs.bandHeight;
    const double xIn = inX();
    const double xOut = outX();
    QColor shade(Qt::black);
    shade.setAlphaF(shadeOpacity);
    painter.fillRect(QRectF(0, top, xIn, rows), shade);
    painter.fillRect(QRectF(xOut, top, width() - xOut, rows), shade);
    // Drawn after the shade: the 2 px pen straddles the edges, and later shading would darken its
    // outer half.
    painter.setPen(QPen(QColor::fromRgba(m_inputs.accent), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(xIn, top, xOut - xIn, rows), 4, 4);
}

} // namespace kestrovale
