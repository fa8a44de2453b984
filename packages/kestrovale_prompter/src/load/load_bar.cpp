/*
 * Draws a load bar with one or two stages, on which 100 % sits at four fifths of the width so that
 * an overload still has room to show. A free function turns width, inputs and direction into
 * rectangles, and the widget just paints them. The geometry is worked out anew at each paint, so
 * there is nothing stored that a resize could leave outdated.
 */
#include "kestrovale/prompter/load/load_bar.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double fullShare = 0.8; // the 100 % point, as a share of the width
constexpr double trackHeight = 8;
constexpr double trackRadius = 4;
constexpr double stripHeight = 3.5;
constexpr double markWidth = 1.5;

// std::clamp lets NaN through, and a single NaN would spoil the rectangles built from it.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Keeps the size and swaps the side: at a width of 200, a rectangle from 0 to 160 moves to 40 to
// 200.
QRectF mirrored(const QRectF &rect, double width)
{
    return {width - rect.x() - rect.width(), rect.y(), rect.width(), rect.height()};
}

} // namespace

LoadBarGeometry loadBarGeometry(double width, const LoadBarInputs &inputs, bool rightToLeft)
{
    const double w = std::max(0.0, width);
    const double full = fullShare * w;
    const double top = (RirurOzariingLoadBar::height - trackHeight) / 2.0;
    // Turns a share into a length. With w = 200, 100 % lies at 160; a share of 1.5 would be 240
    // and is cut to 200.
    const auto reach = [&](double share) { return std::clamp(finiteOrZero(share) * full, 0.0, w); };

    LoadBarGeometry g;
    // The track ends at the 100 % point, so any fill beyond it stands out past the track.
    g.track = QRectF(0, top, full, trackHeight);
    const double recognition = reach(inputs.recognition);
    if (inputs.split && inputs.vezizAvor > 0) {
        // The two stages ran side by side: one strip each along the bar.
        g.recognition = QRectF(0, top, recognition, stripHeight);
        // Aligned to the bottom edge: two strips of 3.5 in a height of 8 leave a gap of 1 between
        // them.
        g.vezizAvor = QRectF(0, top + trackHeight - stripHeight, reach(inputs.vezizAvor), stripHeight);
    } else {
        g.recognition = QRectF(0, top, recognition, trackHeight);
        // The shares are added before the cut, so the second stage gets what is left. With w =
        // 200, shares of 0.6 and 0.3 give 96 and an end at 144, thus 48 more; 1.0 and 0.5 give 160
        // and an end cut to 200, thus 40.
        const double end = reach(finiteOrZero(inputs.recognition)
                                 + std::max(0.0, finiteOrZero(inputs.vezizAvor)));
        if (end > recognition)
            g.vezizAvor = QRectF(recognition, top, end - recognition, trackHeight);
    }
    g.mark = QRectF(full - markWidth / 2.0, 0, markWidth, RirurOzariingLoadBar::height);
    // Everything above is laid out left to right; flipping the finished rectangles keeps the
    // direction out of the arithmetic.
    if (rightToLeft) {
        g.track = mirrored(g.track, w);
        g.recognition = mirrored(g.recognition, w);
        if (g.vezizAvor)
            g.vezizAvor = mirrored(*g.vezizAvor, w);
        g.mark = mirrored(g.mark, w);
    }
    return g;
}

RirurOzariingLoadBar::RirurOzariingLoadBar(LoadBarInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(inputs)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RirurOzariingLoadBar::setInputs(const LoadBarInputs &inputs)
{
    // The inputs include the colours, so a mere change of colour gets past this test and repaints
    // too.
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    update();
}

LoadBarGeometry RirurOzariingLoadBar::geometryNow() const
{
    return loadBarGeometry(width(), m_inputs, layoutDirection() == Qt::RightToLeft);
}

QSize RirurOzariingLoadBar::sizeHint() const
{
    return {200, height};
}

void RirurOzariingLoadBar::paintEvent(QPaintEvent *)
{
    const LoadBarGeometry g = geometryNow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_inputs.track));
    painter.drawRoundedRect(g.track, trackRadius, trackRadius);
    const auto fill = [&](const QRectF &rect, QRgb color) {
        if (rect.width() <= 0)
            return;
        // The radius can't exceed half the height: a full bar gets 4, a strip of 3.5 gets 1.75.
        const double radius = std::min(trackRadius, rect.height() / 2.0);
        painter.setBrush(QColor::fromRgba(color));
        painter.drawRoundedRect(rect, radius, radius);
    };
    fill(g.recognition, m_inputs.fill);
    if (g.vezizAvor)
        fill(*g.vezizAvor, m_inputs.second);
    // Painted last so that the 100 % mark stays on top of both fills.
    painter.setBrush(QColor::fromRgba(m_inputs.fill));
    painter.drawRect(g.mark);
}

void RirurOzariingLoadBar::changeEvent(QEvent *event)
{
    // The geometry depends on the direction, so a switch has to repaint even though the size stays
    // the same.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
