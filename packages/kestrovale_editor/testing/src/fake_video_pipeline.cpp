/*
 * Answers probes and waveforms from results stored per path and records requests without touching
 * a media file. Trims, clip exports and sequence exports are recorded first and then share
 * finishWrite, which decides between waiting, cancellation, a set failure and success. Probes and
 * writes have separate holds, so a test can stall one while the other runs on; waveforms and
 * thumbnails are never held.
 */
#include "kestrovale/editor/testing/fake_video_pipeline.h"

namespace kestrovale::testing {

void FakeVideoPipeline::setProbe(const QString &path, VideoPipelineResult<VideoMetadata> result)
{
    m_probes.insert(path, std::move(result));
}

void FakeVideoPipeline::setWaveform(const QString &path, VideoPipelineResult<AudioWaveformData> result)
{
    m_waveformResults.insert(path, std::move(result));
}

void FakeVideoPipeline::holdProbes()
{
    // Holding twice keeps the first hold: replacing it would strand the probes already waiting on
    // it.
    if (!m_probeHold)
        m_probeHold = InlineOneShot<bool>::make();
}

void FakeVideoPipeline::releaseProbes()
{
    // The field is emptied before completing, so probes made from then on, even by a resumed
    // waiter, go straight through, and a new holdProbes starts a fresh hold. Without a hold this
    // does nothing.
    if (const auto hold = std::exchange(m_probeHold, {}))
        hold->complete(true);
}

void FakeVideoPipeline::holdWrites()
{
    if (!m_writeHold)
        m_writeHold = InlineOneShot<bool>::make();
}

void FakeVideoPipeline::releaseWrites()
{
    if (const auto hold = std::exchange(m_writeHold, {}))
        hold->complete(true);
}

QCoro::Task<VideoPipelineResult<VideoMetadata>> FakeVideoPipeline::probe(QString path)
{
    m_probed << path;
    // The local copy keeps the hold alive after releaseProbes empties the field. The result is
    // looked up only after the wait, so one set while the probe was held still counts.
    if (const auto hold = m_probeHold) {
        auto waiting = hold->wait();
        co_await waiting;
    }
    const auto found = m_probes.constFind(path);
    if (found == m_probes.constEnd())
        co_return VideoPipelineFailure(VideoPipelineException{QStringLiteral("unsupported"),
                                                              QStringLiteral("Not a media file: ") + path});
    co_return *found;
}

QCoro::Task<VideoPipelineResult<QByteArray>> FakeVideoPipeline::thumbnail(QString, int,
                                                                          std::chrono::microseconds)
{
    // Succeeds with empty bytes and leaves no record.
    co_return QByteArray();
}

QCoro::Task<VideoPipelineResult<AudioWaveformData>> FakeVideoPipeline::waveform(QString path, int buckets)
{
    m_waveforms << QStringLiteral("%1 %2").arg(path).arg(buckets);
    const auto found = m_waveformResults.constFind(path);
    if (found == m_waveformResults.constEnd())
        co_return AudioWaveformData{};
    co_return *found;
}

QCoro::Task<VideoPipelineResult<QString>> FakeVideoPipeline::trim(
    QString inputPath, std::chrono::microseconds start, std::chrono::microseconds end, QString outputPath,
    std::shared_ptr<ToolRunCancel> cancel)
{
    // Recorded before finishWrite can wait, so a test can inspect a held write and cancel it
    // through the stored handle.
    m_clipWrites << ClipWrite{inputPath, start, end, outputPath, {}, cancel};
    co_return co_await finishWrite(outputPath, cancel);
}

QCoro::Task<VideoPipelineResult<QString>> FakeVideoPipeline::exportClip(
    QString inputPath, std::chrono::microseconds start, std::chrono::microseconds end, QString outputPath,
    QList<BurnCaption> captions, std::shared_ptr<ToolRunCancel> cancel)
{
    m_clipWrites << ClipWrite{inputPath, start, end, outputPath, captions, cancel};
    co_return co_await finishWrite(outputPath, cancel);
}

QCoro::Task<VideoPipelineResult<QString>> FakeVideoPipeline::exportSequence(
    SequenceExport request, std::shared_ptr<ToolRunCancel> cancel)
{
    // Copied out first, because the request is moved into the record on the next line.
    const QString output = request.outputPath;
    m_sequenceWrites << SequenceWrite{std::move(request), cancel};
    co_return co_await finishWrite(output, cancel);
}

QCoro::Task<VideoPipelineResult<QString>> FakeVideoPipeline::finishWrite(
    QString outputPath, std::shared_ptr<ToolRunCancel> cancel)
{
    if (const auto hold = m_writeHold) {
        // Counted only around the wait, so hasHeldWrite turns true once a write is really stalled
        // and false after the last one resumes.
        ++m_heldWrites;
        auto waiting = hold->wait();
        co_await waiting;
        --m_heldWrites;
    }
    // Checked after the wait so that a cancel during the hold is seen, and before the set failure,
    // so cancellation wins when both apply.
    if (cancel && cancel->isCancelled())
        co_return VideoPipelineFailure(VideoPipelineException{QStringLiteral("cancelled"),
                                                              QStringLiteral("The export was cancelled.")});
    if (m_writeFailure)
        co_return *m_writeFailure;
    co_return outputPath;
}

} // namespace kestrovale::testing
