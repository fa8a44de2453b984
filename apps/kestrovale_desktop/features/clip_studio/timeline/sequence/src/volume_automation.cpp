/*
 * Draws the volume envelope and edits it through the controller, which owns the points; the lane
 * keeps only a snapshot for painting and the state of one gesture. A left press just records its
 * position. A move past the drag distance turns it into a drag that changes gain, and a release
 * without a drag counts as a click that may add a point.
 */
#include "volume_automation.h"

#include "sequence_geometry.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace kestrovale::sequence {

namespace {

// Widens without loss: 5 ms become 5000 µs.
std::chrono::microseconds milliseconds(qint64 ms)
{
    return std::chrono::milliseconds(ms);
}

} // namespace

VolumeAutomation::VolumeAutomation(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
}

VolumeAutomation::~VolumeAutomation() = default;

double VolumeAutomation::totalMs() const
{
    return static_cast<double>(wholeMilliseconds(m_controller.sequenceDuration()));
}

VolumePainter VolumeAutomation::current() const
{
    // The width is part of the snapshot, so a resize alone makes it differ and `refresh` repaints.
    return {m_controller.project().volume.points(), totalMs(), static_cast<double>(width()),
            desk(this).accent};
}

void VolumeAutomation::refresh()
{
    VolumePainter next = current();
    if (next == m_painter)
        return;
    m_painter = std::move(next);
    update();
}

void VolumeAutomation::paintEvent(QPaintEvent *)
{
    // A palette change repaints without a refresh.
    m_painter = current();
    QPainter painter(this);
    m_painter.paint(painter, size());
}

void VolumeAutomation::resizeEvent(QResizeEvent *)
{
    refresh();
}

std::optional<int> VolumeAutomation::hit(QPointF position) const
{
    return hitVolumePoint(m_controller.project().volume.points(), position, totalMs(), width(), height());
}

void VolumeAutomation::addPointAt(QPointF position)
{
    m_controller.addVolumePoint(milliseconds(xToTimeMs(position.x(), width(), totalMs())),
                                yToGain(position.y(), height()));
}

void VolumeAutomation::mousePressEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    if (event->button() == Qt::RightButton) {
        if (const auto index = hit(position))
            m_controller.removeVolumePoint(*index);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Nothing is edited yet, as a press may still become a click or a drag; the release or
    // `startDrag` decides.
    m_pressedAt = position;
    m_dragging = false;
    m_draggedIndex.reset();
}

void VolumeAutomation::startDrag()
{
    // The press is where the drag grabbed, so a point under it is taken
    // even when the pointer has left its hit radius by now.
    const QPointF grabbedAt = *m_pressedAt;
    m_dragging = true;
    m_draggedIndex = hit(grabbedAt);
    if (!m_draggedIndex) {
        addPointAt(grabbedAt);
        // The add returns no index here, so the new point is looked up by position. Gains stop at
        // the band's ends: on a 52 px lane a press at y 0 adds gain 2, drawn at y 8, still within
        // the 12 px hit radius.
        m_draggedIndex = hit(grabbedAt);
    }
}

void VolumeAutomation::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF position = event->position();
    if (!m_dragging) {
        // Small jitter stays a click; once a drag has begun, this threshold is no longer
        // consulted.
        if ((position - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        startDrag();
    }
    const QList<VolumePoint> &points = m_controller.project().volume.points();
    // A point that has gone meanwhile takes no more updates.
    if (!m_draggedIndex || *m_draggedIndex >= points.size())
        return;
    // The point's own time is passed back, so only its gain follows the pointer.
    m_controller.moveVolumePoint(*m_draggedIndex, points[*m_draggedIndex].time,
                                 yToGain(position.y(), height()));
}

void VolumeAutomation::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return;
    m_pressedAt.reset();
    // Reads and clears the flag in one step, so the next press starts clean while this release
    // still knows what it ended.
    const bool dragged = std::exchange(m_dragging, false);
    m_draggedIndex.reset();
    // A click on an existing point leaves the envelope as it is.
    if (!dragged && !hit(event->position()))
        addPointAt(event->position());
}

} // namespace kestrovale::sequence
