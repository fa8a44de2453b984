#pragma once

#include "kestrovale/editor/volume_envelope.h"

#include <QList>
#include <QRgb>

class QPainter;
class QSize;

namespace kestrovale::sequence {

/// The volume envelope over the waveforms: a dashed guide at gain 1, the
/// level as a polyline held flat before the first and after the last
/// point, and a disc with a white ring at every point.
struct VolumePainter {
    QList<VolumePoint> points;
    double totalMs = 0;
    double width = 0;
    QRgb accent = 0;

    void paint(QPainter &painter, QSize size) const;

    friend bool operator==(const VolumePainter &, const VolumePainter &) = default;
};

} // namespace kestrovale::sequence
