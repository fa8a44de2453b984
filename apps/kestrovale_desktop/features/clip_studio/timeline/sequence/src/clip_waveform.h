#pragma once

#include "kestrovale/editor/audio_waveform_data.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/video_pipeline.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

class WaveformStrip;

namespace sequence {

/// The waveform cell of one position in the sequence: the levels of its
/// clip's file cut to the clip's trim, in a waveform strip inset 2 px on
/// either side. The levels are fetched again only when the clip's path or
/// trim changes; only the answer to the latest fetch is shown, and until it
/// comes (or when it fails) the cell keeps what it showed.
class ClipWaveform final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int buckets = 200;

    ClipWaveform(std::shared_ptr<VideoPipeline> pipeline, MediaSource clip, QWidget *parent = nullptr);
    ~ClipWaveform() override;

    /// The clip now at this position; fetches again when its path or trim differs.
    void setClip(MediaSource clip);
    const MediaSource &clip() const { return m_clip; }
    /// The sliced levels shown; null until a fetch succeeded.
    const std::shared_ptr<const AudioWaveformData> &shown() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    QCoro::Task<void> fetch(quint64 generation, MediaSource clip);

    std::shared_ptr<VideoPipeline> m_pipeline;
    MediaSource m_clip;
    /// Counts fetches; an answer for an older one is dropped.
    quint64 m_generation = 0;
    std::shared_ptr<const AudioWaveformData> m_shown;
    WaveformStrip *m_strip;
};

} // namespace sequence
} // namespace kestrovale
