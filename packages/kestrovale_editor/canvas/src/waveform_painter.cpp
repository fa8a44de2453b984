/*
 * Draws audio levels as mirrored bands on a rounded strip. paint chooses the channels, splits the
 * height into one lane for each, and turns each channel's levels into an upper and a lower outline
 * that it fills and edges. The helpers work from their arguments alone, so the geometry can be
 * checked without a painter.
 */
#include "kestrovale/editor/canvas/waveform_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrovale {

namespace {

/// Above this height the strip counts as tall.
constexpr double tallHeight = 42.0;

} // namespace

// The step is strict: a height of exactly 42 still gets the smaller radius, and the thinner edge
// below.
double WaveformPainter::cornerRadius(double height)
{
    return height > tallHeight ? 8.0 : 5.0;
}

double WaveformPainter::edgeWidth(double height)
{
    return height > tallHeight ? 1.3 : 0.8;
}

// Missing data or an empty channel list gives one flat placeholder channel, so there is something
// to draw; otherwise at most the first two channels are used.
QList<QList<double>> WaveformPainter::drawnChannels(const AudioWaveformData *data)
{
    if (!data || data->channels.isEmpty())
        return {QList<double>(placeholderLevelCount, placeholderLevel)};
    return data->channels.mid(0, 2);
}

// Only a pair of lanes is set apart. At height 44 the gap is 3.52 and each lane 20.24 high, so the
// second starts at 23.76 and ends at 44.
QList<WaveformLane> WaveformPainter::lanes(int count, double height)
{
    if (count <= 0)
        return {};
    const double gap = count == 2 ? std::max(1.0, 0.08 * height) : 0.0;
    const double laneHeight = (height - (count - 1) * gap) / count;
    QList<WaveformLane> result;
    for (int i = 0; i < count; ++i)
        result.append({.top = i * (gap + laneHeight), .height = laneHeight});
    return result;
}

WaveformOutline WaveformPainter::outline(const QList<double> &levels, const QRectF &lane)
{
    const qsizetype count = levels.size();
    if (count == 0 || lane.width() <= 0.0 || lane.height() <= 0.0)
        return {};
    const double h = lane.height();
    const double middle = lane.top() + h / 2.0;
    // Keeps silence visible as a thin band. In a lane 50 high the least reach is 1.2, level 0.5
    // reaches 11.5, and level 1 reaches 23, which leaves 2 free at either side.
    const double floor = std::min(1.2, 0.08 * h);
    WaveformOutline result;
    result.upper.reserve(count);
    result.lower.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // A single level sits at the left edge, as spreading it would divide by zero.
        const double x = count == 1
            ? lane.left()
            : lane.left() + static_cast<double>(i) / static_cast<double>(count - 1) * lane.width();
        // Levels outside 0 to 1 are cut off, so the band cannot leave its lane.
        const double level = std::clamp(levels[i], 0.0, 1.0);
        const double reach = std::max(floor, 0.46 * h * level);
        result.upper.append({x, middle - reach});
        result.lower.append({x, middle + reach});
    }
    return result;
}

void WaveformPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const QRectF ground(0, 0, w, h);
    const double radius = cornerRadius(h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(ground, radius, radius);
    // The early return needs its own restore to balance the save above.
    if (w <= 0.0 || h <= 0.0) {
        painter.restore();
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(ground, radius, radius);
    painter.setClipPath(clip);

    // One gradient over the whole strip, so two lanes read as one band.
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, gradientTop);
    fill.setColorAt(1, gradientBottom);
    const QList<QList<double>> channels = drawnChannels(data.get());
    // One lane is made per channel, so the index below fits both lists.
    const QList<WaveformLane> laneList = lanes(static_cast<int>(channels.size()), h);
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const WaveformLane &lane = laneList[i];
        painter.setPen(QPen(QColor::fromRgba(midlineColor), 1.0));
        const double middle = lane.top + lane.height / 2.0;
        painter.drawLine(QPointF(0, middle), QPointF(w, middle));

        const WaveformOutline band = outline(channels[i], QRectF(0, lane.top, w, lane.height));
        if (band.upper.isEmpty())
            continue;
        // Runs along the upper points from left to right and back along the lower ones, so the
        // outline does not cross itself.
        QPainterPath area(band.upper.first());
        for (qsizetype p = 1; p < band.upper.size(); ++p)
            area.lineTo(band.upper[p]);
        for (qsizetype p = band.lower.size() - 1; p >= 0; --p)
            area.lineTo(band.lower[p]);
        area.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(area);

        // Only the upper side gets an edge line, so it is a path of its own, left open. Its width
        // follows the whole strip's height, not the lane's.
        QPainterPath edge(band.upper.first());
        for (qsizetype p = 1; p < band.upper.size(); ++p)
            edge.lineTo(band.upper[p]);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(edgeColor), edgeWidth(h)));
        painter.drawPath(edge);
    }
    painter.restore();
}

} // namespace kestrovale
