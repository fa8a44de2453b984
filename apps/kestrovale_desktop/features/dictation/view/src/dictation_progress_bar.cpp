/*
 * Paints a rounded track with either a fill up to the fraction or, when indeterminate, a segment
 * that sweeps across in an endless loop. The constructor and setFraction() call updateSweep() to
 * start or stop the animation, whose steps trigger repaints that read its current value.
 */
#include "kestrovale/dictation_view/dictation_progress_bar.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace kestrovale {

DictationProgressBar::DictationProgressBar(double fraction, QWidget *parent)
    : QWidget(parent), m_fraction(fraction)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    updateSweep();
}

void DictationProgressBar::setFraction(double fraction)
{
    // Stores the new value and compares the old one in a single step; an equal value neither
    // restarts the sweep nor repaints.
    if (std::exchange(m_fraction, fraction) == fraction)
        return;
    updateSweep();
    update();
}

void DictationProgressBar::updateSweep()
{
    if (!indeterminate()) {
        if (m_sweep)
            m_sweep->stop();
        return;
    }
    // Created when first needed and then reused; the bar owns it as its parent.
    if (!m_sweep) {
        m_sweep = new QVariantAnimation(this);
        m_sweep->setStartValue(0.0);
        m_sweep->setEndValue(1.0);
        m_sweep->setDuration(sweepMs);
        m_sweep->setLoopCount(-1);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    m_sweep->start();
}

void DictationProgressBar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    painter.setBrush(QColor::fromRgba(colors.fill2));
    painter.drawRoundedRect(rect(), radius, radius);
    painter.setBrush(QColor::fromRgba(colors.accent));
    if (!indeterminate()) {
        painter.drawRoundedRect(QRectF(0, 0, width() * std::min(m_fraction, 1.0), height()), radius, radius);
        return;
    }
    const double span = width() * 0.3;
    const double phase = m_sweep ? m_sweep->currentValue().toDouble() : 0;
    painter.setClipRect(rect());
    // At width 100 the segment is 30 wide and its left edge runs from -30 to 100, so it enters and
    // leaves completely, with the clip cutting off what lies outside.
    painter.drawRoundedRect(QRectF((width() + span) * phase - span, 0, span, height()), radius, radius);
}

} // namespace kestrovale
