// Stands in for the canvas library until it is built with the app: the
// filmstrip and the waveform strip as empty lanes. The canvas library
// replaces this file.
#include "kestrovale/editor/canvas/pipeline_filmstrip.h"
#include "kestrovale/editor/canvas/waveform_strip.h"

#include <QPainter>

namespace kestrovale {

struct PipelineFilmstrip::Private {
    FilmstripSettings settings;
    QList<std::optional<QByteArray>> frames;
};

PipelineFilmstrip::PipelineFilmstrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>()) {}

// Defaulted here, where Private is complete, because unique_ptr needs the full type to delete it.
PipelineFilmstrip::~PipelineFilmstrip() = default;

void PipelineFilmstrip::setSettings(FilmstripSettings settings)
{
    d->settings = std::move(settings);
    // One empty optional per requested frame: with a frameCount of 8, frames() has eight entries
    // without a picture. Nothing here loads them.
    d->frames = QList<std::optional<QByteArray>>(d->settings.frameCount);
    update();
}

const FilmstripSettings &PipelineFilmstrip::settings() const
{
    return d->settings;
}

const QList<std::optional<QByteArray>> &PipelineFilmstrip::frames() const
{
    return d->frames;
}

void PipelineFilmstrip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter(this).fillRect(rect(), d->settings.background);
}

// Passes straight on to QWidget; becoming visible starts no work here.
void PipelineFilmstrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

struct WaveformStrip::Private {
    std::shared_ptr<const AudioWaveformData> data;
    QColor background;
};

WaveformStrip::WaveformStrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>()) {}

WaveformStrip::~WaveformStrip() = default;

// The samples are kept for data() and shared with the caller, but paintEvent() does not draw them.
// data() is null until the first call.
void WaveformStrip::setData(std::shared_ptr<const AudioWaveformData> data)
{
    d->data = std::move(data);
    update();
}

const std::shared_ptr<const AudioWaveformData> &WaveformStrip::data() const
{
    return d->data;
}

void WaveformStrip::setBackground(QColor background)
{
    d->background = background;
}

// Both colours are dropped, since the lane is painted in the background colour alone.
void WaveformStrip::setGradient(QColor top, QColor bottom)
{
    Q_UNUSED(top)
    Q_UNUSED(bottom)
}

void WaveformStrip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter(this).fillRect(rect(), d->background);
}

} // namespace kestrovale
