#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/editor/video_pipeline.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace kestrovale::testing {

/// A pipeline that only makes stills. Each still asked for waits until the
/// test answers it (`answer`, `fail`), unless `answerAtOnce` is set, which
/// gives a plain picture of `stillSize` straight away; everything else
/// fails as "unsupported".
class StillPipeline final : public VideoPipeline
{
public:
    struct Request {
        QString path;
        int maxWidth = 0;
        std::chrono::microseconds position{0};
    };

    /// A PNG of one colour, as stills come from the tools.
    static QByteArray png(QColor color, QSize size = {96, 54});

    bool answerAtOnce = false;
    QSize stillSize{96, 54};

    const QList<Request> &requests() const { return m_requests; }
    /// Stills asked for and not answered yet.
    int outstanding() const;
    /// Answers the oldest waiting still.
    void answer(QByteArray bytes);
    void fail(VideoPipelineFailure failure);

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

private:
    using Answer = InlineOneShot<VideoPipelineResult<QByteArray>>;

    void complete(VideoPipelineResult<QByteArray> result);

    QList<Request> m_requests;
    QList<std::shared_ptr<Answer>> m_waiting;
};

} // namespace kestrovale::testing
