// Stands in for the canvas library's filmstrip and waveform strip until
// that library is built: they keep what they are given and draw nothing.
// The canvas library replaces this file.

#include "kestrovale/editor/canvas/pipeline_filmstrip.h"
#include "kestrovale/editor/canvas/waveform_strip.h"

namespace kestrovale {

struct PipelineFilmstrip::Private {
    FilmstripSettings settings;
    QList<std::optional<QByteArray>> frames;
};

PipelineFilmstrip::PipelineFilmstrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>()) {}
PipelineFilmstrip::~PipelineFilmstrip() = default;

void PipelineFilmstrip::setSettings(FilmstripSettings settings)
{
    d->settings = std::move(settings);
}

const FilmstripSettings &PipelineFilmstrip::settings() const
{
    return d->settings;
}

const QList<std::optional<QByteArray>> &PipelineFilmstrip::frames() const
{
    return d->frames;
}

void PipelineFilmstrip::paintEvent(QPaintEvent *) {}
void PipelineFilmstrip::showEvent(QShowEvent *) {}

struct WaveformStrip::Private {
    std::shared_ptr<const AudioWaveformData> data;
};

WaveformStrip::WaveformStrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>()) {}
WaveformStrip::~WaveformStrip() = default;

void WaveformStrip::setData(std::shared_ptr<const AudioWaveformData> data)
{
    d->data = std::move(data);
}

const std::shared_ptr<const AudioWaveformData> &WaveformStrip::data() const
{
    return d->data;
}

void WaveformStrip::setBackground(QColor) {}
void WaveformStrip::setGradient(QColor, QColor) {}
void WaveformStrip::paintEvent(QPaintEvent *) {}

} // namespace kestrovale
