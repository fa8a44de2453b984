/*
 * Converts between times, gains and pixels for the sequence strip, using pure functions that keep
 * no state. Times scale linearly over the content width, and the ruler, playhead and volume points
 * share that scale, while clip cells are laid out by weight. Guards for empty lengths and widths
 * come before the divisions. The two zoom functions work as a pair: zoomAtPointer records the
 * fraction under the pointer, and scrollAfterZoom turns it into an offset once the new zoom is
 * laid out.
 */
#include "sequence_geometry.h"

#include "kestrovale/editor/time_range.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kestrovale::sequence {

qint64 nearestMs(double ms)
{
    return static_cast<qint64>(std::llround(ms));
}

double cellWeight(qint64 clipSpanMs)
{
    return std::max(shortestCellMs, static_cast<double>(clipSpanMs));
}

QList<int> cellEdges(const QList<double> &weights, int width)
{
    double total = 0;
    for (const double weight : weights)
        total += weight;
    QList<int> edges;
    edges.reserve(weights.size() + 1);
    edges << 0;
    double reached = 0;
    for (const double weight : weights) {
        // Three equal weights over 100 px reach 33.3, 66.7 and 100, giving edges 0, 33, 67 and
        // 100. A total of zero puts every edge at 0.
        reached += weight;
        // Rounding the running sum, not each width, keeps the last edge at
        // the full width.
        edges << (total > 0 ? static_cast<int>(std::lround(reached / total * width)) : 0);
    }
    return edges;
}

double timeToX(double ms, double totalMs, double width)
{
    return totalMs > 0 ? ms / totalMs * width : 0;
}

qint64 xToTimeMs(double x, double width, double totalMs)
{
    if (width <= 0 || totalMs <= 0)
        return 0;
    return nearestMs(std::clamp(x / width * totalMs, 0.0, totalMs));
}

double playheadLineLeft(double playheadMs, double totalMs, double width)
{
    // Subtracting 1 centres the 2 px line on its time: halfway along 300 px it starts at 149. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(timeToX(playheadMs, totalMs, width) - 1, 0.0, std::max(0.0, width));
}

qint64 rulerStepMs(double totalMs, double width)
{
    static constexpr std::array<qint64, 8> steps{500, 1000, 2000, 5000, 10000, 30000, 60000, 120000};
    // For 60000 ms over 900 px this gives 10 intervals and a target of 6000, so the step is 10000.
    // A target above the last step still gets 120000.
    const double intervals = std::clamp(width / 90, 2.0, 40.0);
    const double target = totalMs / intervals;
    for (const qint64 step : steps) {
        if (static_cast<double>(step) >= target)
            return step;
    }
    return steps.back();
}

QString rulerLabel(qint64 ms)
{
    const qint64 seconds = nearestMs(static_cast<double>(ms) / 1000);
    return QString::number(seconds / 60) + u':'
        + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QList<RulerTick> rulerTicks(double totalMs, double width)
{
    QList<RulerTick> ticks;
    if (totalMs <= 0 || width <= 0)
        return ticks;
    const qint64 step = rulerStepMs(totalMs, width);
    // Stepping in whole milliseconds adds no rounding drift, and the inclusive test draws a tick
    // at the very end when the length is a multiple of the step.
    for (qint64 t = 0; static_cast<double>(t) <= totalMs; t += step)
        ticks << RulerTick{static_cast<double>(t) / totalMs * width, rulerLabel(t)};
    return ticks;
}

double usableHeight(double laneHeight)
{
    // The floor of 1 keeps yToGain from dividing by zero in a lane no taller than its margins.
    return std::max(1.0, laneHeight - 2 * volumeMargin);
}

double gainToY(double gain, double laneHeight)
{
    // In a 52 px lane the usable height is 36, so gain 2 lies at y 8, gain 1 at 26 and gain 0 at
    // 44.
    return (1 - gain / 2) * usableHeight(laneHeight) + volumeMargin;
}

double yToGain(double y, double laneHeight)
{
    // Inverts gainToY; a pointer inside the margins or beyond the lane is held to 0 or 2.
    return std::clamp((1 - (y - volumeMargin) / usableHeight(laneHeight)) * 2, 0.0, 2.0);
}

QPointF volumePointCentre(const VolumePoint &point, double totalMs, double width, double laneHeight)
{
    const double ms = static_cast<double>(point.time.count()) / 1000;
    return {timeToX(ms, totalMs, width), gainToY(point.gain, laneHeight)};
}

std::optional<int> hitVolumePoint(const QList<VolumePoint> &points, QPointF position, double totalMs,
                                  double width, double laneHeight)
{
    for (int i = 0; i < points.size(); ++i) {
        const QPointF offset = volumePointCentre(points[i], totalMs, width, laneHeight) - position;
        if (std::hypot(offset.x(), offset.y()) <= volumeHitRadius)
            return i;
    }
    return std::nullopt;
}

AudioWaveformData sliceWaveform(const AudioWaveformData &data, const MediaSource &clip)
{
    if (!clip.trim || !clip.metadata)
        return data;
    const double durationMs = static_cast<double>(wholeMilliseconds(clip.metadata->duration));
    if (durationMs <= 0)
        return data;
    const double a = std::clamp(static_cast<double>(wholeMilliseconds(clip.trim->start)) / durationMs, 0.0,
                                1.0);
    const double b = std::clamp(static_cast<double>(wholeMilliseconds(clip.trim->end)) / durationMs, 0.0,
                                1.0);
    AudioWaveformData sliced;
    for (const QList<double> &levels : data.channels) {
        const auto n = static_cast<qint64>(levels.size());
        // Rounding the start down and the end up keeps partly covered buckets. A 10000 ms clip
        // trimmed to 2510–5010 ms takes buckets 50 up to but not including 101 of 200. The lower
        // bound on the end prevents a negative length.
        const qint64 from = std::clamp(static_cast<qint64>(std::floor(a * static_cast<double>(n))), qint64{0},
                                       n);
        const qint64 to = std::clamp(static_cast<qint64>(std::ceil(static_cast<double>(n) * b)), from, n);
        sliced.channels << (to > from ? levels.mid(from, to - from) : levels);
    }
    return sliced;
}

int blockHue(const QString &clipId)
{
    // FNV-1a over the UTF-16 units: the same colour in every run, unlike
    // the seeded qHash.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const QChar unit : clipId) {
        // FNV-1a needs the xor before the multiply; the unsigned product wraps by definition.
        // Changing either constant or the order would recolour existing clips.
        hash ^= unit.unicode();
        hash *= 0x100000001b3ULL;
    }
    return static_cast<int>(hash % 360);
}

std::optional<ZoomAtPointer> zoomAtPointer(double pointerX, double factor, double viewportWidth, double zoom,
                                           double layoutZoom, double scrollOffset)
{
    if (viewportWidth <= 0)
        return std::nullopt;
    const double next = std::clamp(zoom * factor, minimumZoom, maximumZoom);
    if (next == zoom)
        return std::nullopt;
    // The scroll offset belongs to the last layout, so the content width uses layoutZoom, not the
    // requested zoom. Pointer 100 with offset 300 in a 400 px viewport at layout zoom 2 gives 400
    // / 800 = 0.5.
    const double fraction = std::clamp((pointerX + scrollOffset) / (viewportWidth * layoutZoom), 0.0, 1.0);
    return ZoomAtPointer{next, fraction};
}

int scrollAfterZoom(double fraction, double viewportWidth, double zoom, double pointerX, int maximumScroll)
{
    // Continuing that example at zoom 4, 0.5 * 400 * 4 - 100 gives offset 700. Near either end the
    // clamp wins and the content shifts under the pointer.
    const double wanted = fraction * viewportWidth * zoom - pointerX;
    return static_cast<int>(std::lround(std::clamp(wanted, 0.0,
                                                   static_cast<double>(std::max(0, maximumScroll)))));
}

} // namespace kestrovale::sequence
