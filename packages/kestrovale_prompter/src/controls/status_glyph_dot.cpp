/*
 * Draws the status dot and lets it fade in and out while its status asks for a pulse. The dot
 * holds the window's shared frame clock just while it is pulsing, visible and motion isn't
 * reduced, so an idle dot causes no ticks. Each tick yields an opacity, and the paint code applies
 * it to the glyph.
 */
#include "kestrovale/prompter/controls/status_glyph_dot.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/frame_clock.h"

#include <QPainter>

namespace kestrovale {

StatusGlyphDot::StatusGlyphDot(QRgb color, StatusGlyphShape shape, bool pulse, int size, QWidget *parent)
    : QWidget(parent), m_painter(color, shape), m_pulse(pulse), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size, size);
}

// Gives back the hold on the shared clock; otherwise its count would never reach zero and it would
// go on ticking.
StatusGlyphDot::~StatusGlyphDot()
{
    if (m_clock) {
        disconnect(m_tick);
        m_clock->letGo();
    }
}

void StatusGlyphDot::setGlyph(QRgb color, StatusGlyphShape shape, bool pulse)
{
    const StatusGlyphPainter next(color, shape);
    // Compared with the old painter before that is replaced. The pulse is handled apart, as it can
    // change while the look stays the same.
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    m_pulse = pulse;
    updateBreath();
    if (repaint)
        update();
}

void StatusGlyphDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateBreath();
}

void StatusGlyphDot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopBreath();
}

void StatusGlyphDot::updateBreath()
{
    if (m_pulse && isVisible() && !KestrovaleMotion::reduced())
        startBreath();
    else
        stopBreath();
}

void StatusGlyphDot::startBreath()
{
    // A dot that is already breathing keeps its rhythm when a new glyph arrives, and takes no
    // second hold.
    if (m_clock)
        return;
    m_clock = FrameClock::of(this);
    m_breathStartUs.reset();
    m_tick = connect(m_clock, &FrameClock::ticked, this, [this](qint64 us) { onTick(us); });
    m_clock->hold();
}

void StatusGlyphDot::stopBreath()
{
    // Noted before the reset, because a dot stopped halfway through a fade needs one more paint to
    // become opaque.
    const bool faded = m_opacity != 1.0;
    if (m_clock) {
        disconnect(m_tick);
        m_clock->letGo();
        m_clock = nullptr;
    }
    m_breathStartUs.reset();
    m_opacity = 1.0;
    if (faded)
        update();
}

void StatusGlyphDot::onTick(qint64 elapsedMicroseconds)
{
    // The clock may have run for long, so the first tick becomes zero. With a first tick at
    // 5,000,000 µs, one at 5,700,000 is 700 ms in and gives an opacity of 0.675.
    if (!m_breathStartUs)
        m_breathStartUs = elapsedMicroseconds;
    const double next = statusDotPulseOpacity((elapsedMicroseconds - *m_breathStartUs) / 1000);
    if (next != m_opacity) {
        m_opacity = next;
        update();
    }
}

void StatusGlyphDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // The glyph is drawn in a 10 by 10 space and scaled, so a dot of size 20 uses a factor of 2.
    const double scale = m_size / 10.0;
    painter.translate((width() - m_size) / 2.0, (height() - m_size) / 2.0);
    painter.scale(scale, scale);
    m_painter.paint(painter, QSizeF(10, 10));
}

} // namespace kestrovale
