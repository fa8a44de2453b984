/*
 * Draws a time ruler from a small set of inputs. setInputs() stores them and asks for a repaint
 * when they differ, and paintEvent() then has rulerTicks() work out positions and labels for the
 * current width, with the step chosen by rulerStepSeconds().
 */
#include "ruler_painter.h"

#include "kestrovale/clip_studio/clip_time_code.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QPainter>

#include <chrono>
#include <cmath>

namespace kestrovale {

double rulerStepSeconds(double seconds)
{
    if (seconds <= 12)
        return 2;
    if (seconds <= 30)
        return 5;
    if (seconds <= 90)
        return 10;
    if (seconds <= 300)
        return 30;
    return 60;
}

QList<RulerTick> rulerTicks(double spanMs, double width, double inset)
{
    QList<RulerTick> ticks;
    // Written as a negation so that NaN is turned away along with zero and negative spans, before
    // the division by seconds.
    if (!(spanMs > 0))
        return ticks;
    const double seconds = spanMs / 1000.0;
    const double step = rulerStepSeconds(seconds);
    // Counting steps, not adding them up, keeps the last one on the end.
    for (int index = 0;; ++index) {
        const double t = index * step;
        if (t > seconds)
            break;
        // A span of 12 s over 620 px with an inset of 10 leaves 600 px, so the tick at 2 s lands
        // on 2 / 12 * 600 + 10 = 110.
        const double x = t / seconds * (width - 2 * inset) + inset;
        ticks.append({x, clipTimeCode(std::chrono::seconds(qint64(t)))});
    }
    return ticks;
}

RulerPainter::RulerPainter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RulerPainter::setInputs(RulerPainterInputs inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    update();
}

void RulerPainter::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const QList<RulerTick> ticks = rulerTicks(m_inputs.spanMs, width(), m_inputs.inset);
    if (ticks.isEmpty())
        return;
    QPainter painter(this);
    // Figures of equal width at a fixed pixel size: the labels must fit
    // between their ticks at any text scaling.
    const QFont font = DeskType::mono(m_inputs.labelColor, 9).font;
    const double h = height();
    for (const RulerTick &tick : ticks) {
        painter.setPen(QPen(QColor::fromRgba(m_inputs.tickColor), 1));
        painter.drawLine(QPointF(tick.x, h - 8), QPointF(tick.x, h));
        paintCardLine(painter, tick.label, font, m_inputs.labelColor, QPointF(tick.x + 3, 1), 60);
    }
}

} // namespace kestrovale
