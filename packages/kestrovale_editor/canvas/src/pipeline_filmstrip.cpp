#include "kestrovale/editor/canvas/pipeline_filmstrip.h"

#include "kestrovale/editor/canvas/filmstrip_layout.h"
#include "kestrovale/engine/detach.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <variant>

namespace kestrovale {

namespace {

/// Whether two settings show the same stills: the fill and the pipeline
/// object alone change nothing that was fetched.
bool sameStills(const FilmstripSettings &a, const FilmstripSettings &b)
{
    return a.path == b.path && a.span == b.span && a.start == b.start && a.frameCount == b.frameCount;
}

} // namespace

struct PipelineFilmstrip::Private {
    FilmstripSettings settings;
    QList<std::optional<QByteArray>> frames;
    /// The stills decoded once, beside their bytes; null where a slot is
    /// empty or its bytes are no picture.
    QList<QImage> images;
    /// Counts the loads started; a load writes only while it holds the
    /// latest count.
    quint64 generation = 0;
    /// Whether the slots were made for the current settings.
    bool started = false;
    /// Whether the latest load waits for a still now.
    bool loading = false;
    /// Whether the latest load ran to its end; one stopped by hiding the
    /// strip runs again when the strip is shown.
    bool loadFinished = false;

    void resetSlots()
    {
        const int count = std::max(0, settings.frameCount);
        frames = QList<std::optional<QByteArray>>(count);
        images = QList<QImage>(count);
    }

    static QCoro::Task<void> load(QPointer<PipelineFilmstrip> strip, quint64 generation);
};

PipelineFilmstrip::PipelineFilmstrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A running load holds only a guarded pointer: it stops at its next answer.
PipelineFilmstrip::~PipelineFilmstrip() = default;

void PipelineFilmstrip::setSettings(FilmstripSettings settings)
{
    const bool same = sameStills(d->settings, settings);
    d->settings = std::move(settings);
    if (same || !d->started) {
        update();
        return;
    }
    d->resetSlots();
    update();
    detach(Private::load(this, ++d->generation), QStringLiteral("filmstrip load"));
}

const FilmstripSettings &PipelineFilmstrip::settings() const
{
    return d->settings;
}

const QList<std::optional<QByteArray>> &PipelineFilmstrip::frames() const
{
    return d->frames;
}

void PipelineFilmstrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->started && (d->loading || d->loadFinished))
        return;
    if (!d->started) {
        d->started = true;
        d->resetSlots();
    }
    detach(Private::load(this, ++d->generation), QStringLiteral("filmstrip load"));
}

QCoro::Task<void> PipelineFilmstrip::Private::load(QPointer<PipelineFilmstrip> strip, quint64 generation)
{
    Private *state = strip->d.get();
    state->loading = true;
    state->loadFinished = false;
    const FilmstripSettings settings = state->settings;
    const QList<std::chrono::milliseconds> times = filmstripStillTimes(settings.start, settings.span,
                                                                       settings.frameCount);
    // The pipeline is kept by this load, so a strip that is gone meanwhile
    // cannot take it away under a running request.
    const std::shared_ptr<VideoPipeline> pipeline = settings.pipeline;
    if (pipeline) {
        for (qsizetype i = 0; i < times.size(); ++i) {
            QCoro::Task<VideoPipelineResult<QByteArray>> asking = pipeline->thumbnail(settings.path,
                                                                                      settings.frameWidth,
                                                                                      times[i]);
            const VideoPipelineResult<QByteArray> still = co_await asking;
            if (!strip || strip->d->generation != generation)
                co_return;
            if (!strip->isVisible()) {
                strip->d->loading = false;
                co_return;
            }
            if (!still) {
                // A still the pipeline cannot make leaves its cell plain;
                // any other fault means the file cannot be read at all.
                if (std::holds_alternative<VideoPipelineException>(still.error()))
                    continue;
                break;
            }
            state = strip->d.get();
            state->frames[i] = still.value();
            state->images[i] = QImage::fromData(still.value());
            strip->update();
            Q_EMIT strip->framesChanged();
        }
    }
    if (strip && strip->d->generation == generation) {
        strip->d->loading = false;
        strip->d->loadFinished = true;
    }
}

void PipelineFilmstrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(QPointF(0, 0), QSizeF(size()));
    QPainterPath clip;
    clip.addRoundedRect(whole, filmstripCornerRadius, filmstripCornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(whole, d->settings.background);
    const QList<QRectF> cells = filmstripCells(whole.size(), d->settings.frameCount);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QImage *still = i < d->images.size() && !d->images[i].isNull() ? &d->images[i] : nullptr;
        if (!still) {
            painter.fillRect(cells[i], QColor::fromRgba(filmstripFrameFallback));
            continue;
        }
        painter.drawImage(cells[i], *still, coverSourceRect(QSizeF(still->size()), cells[i].size()));
    }
}

} // namespace kestrovale
