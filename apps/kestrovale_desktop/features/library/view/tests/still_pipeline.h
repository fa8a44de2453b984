/*
 * Gives tests a video pipeline whose stills are real PNG bytes chosen by the test. Pictures are
 * drawn in memory, encoded and put into `still`, which the pipeline then answers for whatever file
 * it is asked about. Probing, waveforms, trimming and exports pass straight to the public `fake`,
 * so a test sets those answers up there.
 */
#pragma once

#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/video_pipeline.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace kestrovale::testing {

/// An image as a file's still arrives: PNG bytes.
inline QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    // The buffer writes into `bytes` through a pointer, so `bytes` is declared first and outlives
    // it. A null image saves nothing and leaves the result empty.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A picture of one colour as PNG bytes.
inline QByteArray pictureOf(QSize size, QColor color)
{
    // RGB32 has no alpha, so a see-through colour comes out opaque. The pixels are uninitialised
    // until the fill.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return pngOf(image);
}

/// The fake pipeline with stills: every file's still is `still`; the rest
/// is the fake's.
class StillPipeline final : public VideoPipeline
{
public:
    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) override
    {
        return fake.probe(std::move(path));
    }
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString, int, std::chrono::microseconds) override
    {
        // Path, width and time are ignored, so `stills` counts requests, not distinct files:
        // asking twice for one file adds two.
        ++stills;
        // A copy: the task's return moves from what it is given.
        QByteArray answer = still;
        co_return answer;
    }
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) override
    {
        return fake.waveform(std::move(path), buckets);
    }
    QCoro::Task<VideoPipelineResult<QString>> trim(QString inputPath, std::chrono::microseconds start,
                                                   std::chrono::microseconds end, QString outputPath,
                                                   std::shared_ptr<ToolRunCancel> cancel) override
    {
        return fake.trim(std::move(inputPath), start, end, std::move(outputPath), std::move(cancel));
    }
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString inputPath, std::chrono::microseconds start,
                                                         std::chrono::microseconds end, QString outputPath,
                                                         QList<BurnCaption> captions,
                                                         std::shared_ptr<ToolRunCancel> cancel) override
    {
        return fake.exportClip(std::move(inputPath), start, end, std::move(outputPath), std::move(captions),
                               std::move(cancel));
    }
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                             std::shared_ptr<ToolRunCancel> cancel) override
    {
        return fake.exportSequence(std::move(request), std::move(cancel));
    }

    FakeVideoPipeline fake;
    QByteArray still;
    int stills = 0;
};

} // namespace kestrovale::testing
