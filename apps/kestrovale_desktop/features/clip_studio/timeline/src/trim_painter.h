#pragma once

#include "kestrovale/editor/time_range.h"
#include "kestrovale/editor/timeline_geometry.h"

#include <QRgb>
#include <QWidget>

namespace kestrovale {

struct TrimPainterInputs {
    TimelineGeometry geometry;
    TimeRange trim;
    QRgb accent = 0;
    /// The rows shaded and outlined, from the painter's own top.
    double bandTop = 5;
    double bandHeight = 54;

    friend bool operator==(const TrimPainterInputs &a, const TrimPainterInputs &b)
    {
        return a.geometry.size == b.geometry.size && a.geometry.durationMs == b.geometry.durationMs
            && a.geometry.hit == b.geometry.hit && a.trim == b.trim && a.accent == b.accent
            && a.bandTop == b.bandTop && a.bandHeight == b.bandHeight;
    }
};

/// The trim over the video lane: the parts outside the in and out points
/// darkened, the kept part outlined in the accent. Repaints only when its
/// inputs or its size change.
class TrimPainter final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double shadeOpacity = 0.6;

    explicit TrimPainter(QWidget *parent = nullptr);

    void setInputs(TrimPainterInputs inputs);
    const TrimPainterInputs &inputs() const { return m_inputs; }
    /// Where the in and out points stand, in the painter's coordinates.
    double inX() const;
    double outX() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TrimPainterInputs m_inputs;
};

} // namespace kestrovale
