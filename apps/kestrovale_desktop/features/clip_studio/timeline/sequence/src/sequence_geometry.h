#pragma once

// The arithmetic of the sequence strip, apart from its widgets: where a
// time lies on the content width and back, the clip cells, the ruler, the
// volume lane's gain mapping and hit test, the waveform slice of a trimmed
// clip, the block colour and the zoom at the pointer.

#include "kestrovale/editor/audio_waveform_data.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/volume_envelope.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace kestrovale::sequence {

inline constexpr int rulerHeight = 14;
inline constexpr int blockLaneHeight = 48;
inline constexpr int laneGap = 3;
inline constexpr int waveformLaneHeight = 52;
/// The strip above its hairline: the rows (ruler, blocks, gap and
/// waveforms, 117 px) and the room under them, which the playhead crosses too.
inline constexpr int contentHeight = 121;
/// A clip shorter than this is given this much room in the lanes.
inline constexpr double shortestCellMs = 200;
inline constexpr double volumeMargin = 8;
/// How near a volume point the pointer must be to take it, inclusive.
inline constexpr double volumeHitRadius = 12;
inline constexpr double wheelZoomStep = 1.12;
inline constexpr double minimumZoom = 1;
inline constexpr double maximumZoom = 16;

/// Milliseconds to the nearest whole one, halves away from zero.
qint64 nearestMs(double ms);

/// A clip's share of the lanes: its span, at least the shortest cell.
double cellWeight(qint64 clipSpanMs);
/// The left edge of every cell and the right edge of the last one (n + 1
/// values) for cells of these weights over `width`, each at a whole pixel.
QList<int> cellEdges(const QList<double> &weights, int width);

/// x of a time on a content of `width` for a sequence of `totalMs`; 0 when
/// the sequence is empty.
double timeToX(double ms, double totalMs, double width);
/// The time under x, held within the sequence, to the nearest millisecond;
/// 0 on an empty content.
qint64 xToTimeMs(double x, double width, double totalMs);
/// The left edge of the 2 px playhead line, kept on the content.
double playheadLineLeft(double playheadMs, double totalMs, double width);

/// The ruler's interval for a sequence drawn over `width`: about one per 90
/// px, never fewer than 2 or more than 40 of them, rounded up to a listed
/// step.
qint64 rulerStepMs(double totalMs, double width);
/// "m:ss" of a time taken to the nearest second.
QString rulerLabel(qint64 ms);
struct RulerTick {
    double x = 0;
    QString label;

    friend bool operator==(const RulerTick &, const RulerTick &) = default;
};
/// Every tick from 0 to the end of the sequence; none for an empty one.
QList<RulerTick> rulerTicks(double totalMs, double width);

/// The band between the lane's top and bottom margins.
double usableHeight(double laneHeight);
/// Gain 2 at the top margin, 1 in the middle, 0 at the bottom margin.
double gainToY(double gain, double laneHeight);
double yToGain(double y, double laneHeight);
/// Where a volume point is drawn on the lane.
QPointF volumePointCentre(const VolumePoint &point, double totalMs, double width, double laneHeight);
/// The first point in envelope order within the hit radius of `position`
/// (not the nearest one).
std::optional<int> hitVolumePoint(const QList<VolumePoint> &points, QPointF position, double totalMs,
                                  double width, double laneHeight);

/// The part of a clip's levels its trim uses; the levels whole when the clip
/// has no trim or no known length, and a channel whole when its part is
/// empty.
AudioWaveformData sliceWaveform(const AudioWaveformData &data, const MediaSource &clip);

/// The hue of a clip's block, 0 to 359: the same for the same id.
int blockHue(const QString &clipId);

/// What a zoom at the pointer does: the new zoom and the fraction of the
/// content that was under the pointer.
struct ZoomAtPointer {
    double zoom = 1;
    double fraction = 0;

    friend bool operator==(const ZoomAtPointer &, const ZoomAtPointer &) = default;
};
/// None when the strip has no width yet or the zoom would not change.
/// `viewportWidth` and `layoutZoom` are those of the last layout pass.
std::optional<ZoomAtPointer> zoomAtPointer(double pointerX, double factor, double viewportWidth, double zoom,
                                           double layoutZoom, double scrollOffset);
/// The scroll offset that puts `fraction` of the content back under the pointer.
int scrollAfterZoom(double fraction, double viewportWidth, double zoom, double pointerX, int maximumScroll);

} // namespace kestrovale::sequence
