#pragma once

#include "kestrovale/editor/audio_waveform_data.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPainter;

namespace kestrovale {

/// Where one channel's band lies in the strip, across its full width.
struct WaveformLane {
    double top = 0.0;
    double height = 0.0;

    friend bool operator==(const WaveformLane &, const WaveformLane &) = default;
};

/// The outline of one channel's band: `upper` left to right, `lower` at
/// the same x positions mirrored about the lane's middle.
struct WaveformOutline {
    QList<QPointF> upper;
    QList<QPointF> lower;
};

/// Draws audio levels as a mirrored band per channel over a rounded
/// ground. A plain value: the strip keeps one and makes a new one for new
/// data; the geometry is public so that it can be checked without pixels.
struct WaveformPainter {
    static constexpr QRgb defaultGradientTop = 0xFFEAF6FF;
    static constexpr QRgb defaultGradientBottom = 0xFF89B9DE;
    static constexpr QRgb midlineColor = 0x18FFFFFF;
    static constexpr QRgb edgeColor = 0x55FFFFFF;
    /// The flat band shown while there are no levels.
    static constexpr int placeholderLevelCount = 48;
    static constexpr double placeholderLevel = 0.14;

    /// Null or without channels: the flat placeholder band.
    std::shared_ptr<const AudioWaveformData> data;
    QColor background;
    QColor gradientTop = QColor::fromRgba(defaultGradientTop);
    QColor gradientBottom = QColor::fromRgba(defaultGradientBottom);

    /// Tall strips get rounder corners and a firmer edge.
    static double cornerRadius(double height);
    static double edgeWidth(double height);
    /// What is drawn of `data`: its first two channels, or the placeholder.
    static QList<QList<double>> drawnChannels(const AudioWaveformData *data);
    /// `count` lanes stacked over `height`, two of them a small gap apart.
    static QList<WaveformLane> lanes(int count, double height);
    /// The band of `levels` in `lane` (left, top, width, height): empty
    /// without levels or room.
    static WaveformOutline outline(const QList<double> &levels, const QRectF &lane);

    void paint(QPainter &painter, QSizeF size) const;
    /// Only other data is worth a repaint; colours follow with the next one.
    bool shouldRepaint(const WaveformPainter &old) const { return data != old.data; }
};

} // namespace kestrovale
