#pragma once

#include "volume_painter.h"

#include <QPointF>
#include <QWidget>

#include <optional>

namespace kestrovale {

class DesktopEditorController;

namespace sequence {

/// The volume lane over the waveforms: draws the project's envelope and
/// edits it. A click away from every point adds one, a secondary press on a
/// point removes it, and a drag shapes the gain of the point it starts on
/// (a new one when it starts away from every point) without moving it in
/// time.
class VolumeAutomation final : public QWidget
{
    Q_OBJECT

public:
    explicit VolumeAutomation(DesktopEditorController &controller, QWidget *parent = nullptr);
    ~VolumeAutomation() override;

    /// Reads the envelope and the sequence's length again; the lane repaints
    /// whenever they or the palette's accent differ.
    void refresh();
    const VolumePainter &painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    VolumePainter current() const;
    double totalMs() const;
    std::optional<int> hit(QPointF position) const;
    void addPointAt(QPointF position);
    void startDrag();

    DesktopEditorController &m_controller;
    VolumePainter m_painter;
    /// Where the left button went down while no drag has started.
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
    /// The envelope position of the point being dragged.
    std::optional<int> m_draggedIndex;
};

} // namespace sequence
} // namespace kestrovale
