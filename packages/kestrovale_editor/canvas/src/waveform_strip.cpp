/*
 * Shows a waveform painter in a widget and decides when new colours take effect. The colour
 * setters only store their values and ask for no repaint; takeColours hands them to the painter
 * when new data calls for a repaint, or at the first paint in a new size.
 */
#include "kestrovale/editor/canvas/waveform_strip.h"

#include "kestrovale/editor/canvas/waveform_painter.h"

#include <QPainter>

namespace kestrovale {

struct WaveformStrip::Private {
    /// What is on screen now.
    WaveformPainter shown;
    /// Colours given since, waiting for the next data or size.
    QColor background;
    QColor gradientTop = QColor::fromRgba(defaultGradientTop);
    QColor gradientBottom = QColor::fromRgba(defaultGradientBottom);
    // Starts as an invalid size, which no widget has, so the first paint takes the waiting
    // colours.
    QSize paintedSize;

    void takeColours()
    {
        shown.background = background;
        shown.gradientTop = gradientTop;
        shown.gradientBottom = gradientBottom;
    }
};

WaveformStrip::WaveformStrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    // The widget and the painter each name these defaults; the build stops if they drift apart.
    static_assert(defaultGradientTop == WaveformPainter::defaultGradientTop);
    static_assert(defaultGradientBottom == WaveformPainter::defaultGradientBottom);
    // Fills whatever room the parent's layout gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    d->takeColours();
}

WaveformStrip::~WaveformStrip() = default;

void WaveformStrip::setData(std::shared_ptr<const AudioWaveformData> data)
{
    WaveformPainter next = d->shown;
    next.data = std::move(data);
    // Compared before the old painter is overwritten. The new data is kept even when no repaint is
    // needed, so data() returns what was set last.
    const bool repaint = next.shouldRepaint(d->shown);
    d->shown = std::move(next);
    if (!repaint)
        return;
    d->takeColours();
    update();
}

const std::shared_ptr<const AudioWaveformData> &WaveformStrip::data() const
{
    return d->shown.data;
}

void WaveformStrip::setBackground(QColor background)
{
    d->background = background;
}

void WaveformStrip::setGradient(QColor top, QColor bottom)
{
    d->gradientTop = top;
    d->gradientBottom = bottom;
}

void WaveformStrip::paintEvent(QPaintEvent *)
{
    // A repaint in the same size keeps the old colours, even if new ones have been set.
    if (size() != d->paintedSize) {
        d->paintedSize = size();
        d->takeColours();
    }
    QPainter painter(this);
    d->shown.paint(painter, QSizeF(size()));
}

} // namespace kestrovale
