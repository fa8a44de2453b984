#pragma once

#include "kestrovale/editor/video_pipeline.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// What a filmstrip shows: `frameCount` stills of `path` spread evenly
/// over `span` from `start`, each at most `frameWidth` pixels wide.
struct FilmstripSettings {
    std::shared_ptr<VideoPipeline> pipeline;
    QString path;
    std::chrono::microseconds span{0};
    std::chrono::microseconds start{0};
    int frameCount = 0;
    int frameWidth = 96;
    QColor background;
};

/// A row of still frames of a video in equal cells, fetched through the
/// pipeline one at a time while the strip is shown. New settings that
/// differ in path, span, start or frame count start a new load, and every
/// answer of an older load is dropped; a cell whose still failed keeps a
/// plain fallback fill.
class PipelineFilmstrip final : public QWidget
{
    Q_OBJECT

public:
    explicit PipelineFilmstrip(QWidget *parent = nullptr);
    ~PipelineFilmstrip() override;

    void setSettings(FilmstripSettings settings);
    const FilmstripSettings &settings() const;
    /// One slot per cell: the encoded still, or none while it is missing.
    const QList<std::optional<QByteArray>> &frames() const;

Q_SIGNALS:
    /// A still was stored.
    void framesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
