#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/editor/video_pipeline.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A pipeline whose answers the test scripts per path and whose writes it
/// reads back. Unscripted probes fail as "unsupported", unscripted
/// waveforms give no channels, and writes give their output path unless a
/// failure is set. `holdWrites` keeps the next writes waiting until
/// `releaseWrites`; a held write whose cancel handle is cancelled meanwhile
/// fails as "cancelled" once released.
class FakeVideoPipeline final : public VideoPipeline
{
public:
    struct ClipWrite {
        QString inputPath;
        std::chrono::microseconds start{0};
        std::chrono::microseconds end{0};
        QString outputPath;
        QList<BurnCaption> captions;
        std::shared_ptr<ToolRunCancel> cancel;
    };
    struct SequenceWrite {
        SequenceExport request;
        std::shared_ptr<ToolRunCancel> cancel;
    };

    void setProbe(const QString &path, VideoPipelineResult<VideoMetadata> result);
    void setWaveform(const QString &path, VideoPipelineResult<AudioWaveformData> result);
    /// Every write fails with this from now on; none: writes succeed again.
    void setWriteFailure(std::optional<VideoPipelineFailure> failure) { m_writeFailure = std::move(failure); }
    /// Probes wait until `releaseProbes`.
    void holdProbes();
    void releaseProbes();
    void holdWrites();
    void releaseWrites();

    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) override;
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString path, int maxWidth,
                                                           std::chrono::microseconds position) override;
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) override;
    QCoro::Task<VideoPipelineResult<QString>> trim(QString inputPath, std::chrono::microseconds start,
                                                   std::chrono::microseconds end, QString outputPath,
                                                   std::shared_ptr<ToolRunCancel> cancel) override;
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString inputPath, std::chrono::microseconds start,
                                                         std::chrono::microseconds end, QString outputPath,
                                                         QList<BurnCaption> captions,
                                                         std::shared_ptr<ToolRunCancel> cancel) override;
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                             std::shared_ptr<ToolRunCancel> cancel) override;

    const QList<QString> &probedPaths() const { return m_probed; }
    /// Each waveform asked for, as "path buckets".
    const QList<QString> &waveformRequests() const { return m_waveforms; }
    const QList<ClipWrite> &clipWrites() const { return m_clipWrites; }
    const QList<SequenceWrite> &sequenceWrites() const { return m_sequenceWrites; }
    bool hasHeldWrite() const { return m_heldWrites > 0; }

private:
    QCoro::Task<VideoPipelineResult<QString>> finishWrite(QString outputPath,
                                                          std::shared_ptr<ToolRunCancel> cancel);

    QHash<QString, VideoPipelineResult<VideoMetadata>> m_probes;
    QHash<QString, VideoPipelineResult<AudioWaveformData>> m_waveformResults;
    std::optional<VideoPipelineFailure> m_writeFailure;
    std::shared_ptr<InlineOneShot<bool>> m_probeHold;
    std::shared_ptr<InlineOneShot<bool>> m_writeHold;
    int m_heldWrites = 0;
    QList<QString> m_probed;
    QList<QString> m_waveforms;
    QList<ClipWrite> m_clipWrites;
    QList<SequenceWrite> m_sequenceWrites;
};

} // namespace kestrovale::testing
