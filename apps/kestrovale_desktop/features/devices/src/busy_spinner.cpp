/*
 * Draws a three-quarter ring that turns once a second without end. The looping animation holds the
 * angle, each new value asks for a repaint, and paintEvent reads the angle back from the
 * animation.
 */
#include "busy_spinner.h"

#include <QPainter>

namespace kestrovale {

BusySpinner::BusySpinner(QRgb color, QWidget *parent) : BusySpinner(color, side, 2, parent) {}

BusySpinner::BusySpinner(QRgb color, int edge, double stroke, QWidget *parent)
    : QWidget(parent), m_color(color), m_edge(edge), m_stroke(stroke)
{
    setFixedSize(m_edge, m_edge);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin.setStartValue(0.0);
    // 0 and 360 are the same angle, so the loop restarts without a visible jump.
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_spin.start();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = m_stroke;
    painter.setPen(QPen(QColor::fromRgba(m_color), stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on its path; half a stroke of inset keeps it inside the widget. A stroke
    // of 2 in a 16-pixel box gives a 14-pixel ring.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // Qt's angles run counter-clockwise in sixteenths of a degree.
    const int start = static_cast<int>(-m_spin.currentValue().toDouble() * 16);
    painter.drawArc(ring, start, 270 * 16);
}

} // namespace kestrovale
