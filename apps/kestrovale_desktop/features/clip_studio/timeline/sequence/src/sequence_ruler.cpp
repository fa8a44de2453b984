/*
 * Draws the sequence's time ruler and turns left presses and drags into scrubs on the controller.
 * The last drawn values are kept in `m_painter`: `refresh` compares a fresh snapshot with them to
 * decide on a repaint, and `paintEvent` replaces them with what it draws. Scrubbing changes
 * nothing here; it hands a time to the controller and detaches the returned work.
 */
#include "sequence_ruler.h"

#include "sequence_geometry.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/engine/detach.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrovale::sequence {

SequenceRuler::SequenceRuler(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
}

SequenceRulerPainter SequenceRuler::current() const
{
    const DeskColors &colors = desk(this);
    // Positional: the length, then the label colour, then the tick colour, as
    // `SequenceRulerPainter` declares them.
    return {static_cast<double>(wholeMilliseconds(m_controller.sequenceDuration())), colors.text2,
            colors.hairline};
}

void SequenceRuler::refresh()
{
    SequenceRulerPainter next = current();
    if (next == m_painter)
        return;
    m_painter = next;
    update();
}

void SequenceRuler::paintEvent(QPaintEvent *)
{
    // A palette change repaints without a refresh.
    m_painter = current();
    QPainter painter(this);
    m_painter.paint(painter, size());
}

void SequenceRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    scrub(event->position().x());
}

void SequenceRuler::mouseMoveEvent(QMouseEvent *event)
{
    // In a move event `button()` is `Qt::NoButton`; the held buttons are in `buttons()`.
    if (event->buttons() & Qt::LeftButton)
        scrub(event->position().x());
}

void SequenceRuler::scrub(double x)
{
    if (width() <= 0)
        return;
    const double totalMs = static_cast<double>(wholeMilliseconds(m_controller.sequenceDuration()));
    const std::chrono::microseconds time = std::chrono::milliseconds(xToTimeMs(x, width(), totalMs));
    detach(m_controller.scrubTo(time), QStringLiteral("sequence ruler scrub"));
}

} // namespace kestrovale::sequence
