/*
 * Stands in for the video pipeline in tests and hands out stills under the test's control.
 * `thumbnail` records the request, then either returns a plain picture at once or waits on a
 * one-shot put at the back of a list. `answer` and `fail` both go through `complete`, which takes
 * from the front, so stills are answered in the order they were asked for. The other pipeline
 * calls finish with a failure.
 */
#include "still_pipeline.h"

#include <QBuffer>
#include <QImage>

namespace kestrovale::testing {

namespace {

VideoPipelineFailure unsupported()
{
    return VideoPipelineException{QStringLiteral("unsupported"), QStringLiteral("stills only")};
}

} // namespace

QByteArray StillPipeline::png(QColor color, QSize size)
{
    // This format has no alpha, so a translucent colour comes out opaque.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int StillPipeline::outstanding() const
{
    return static_cast<int>(m_waiting.size());
}

void StillPipeline::answer(QByteArray bytes)
{
    complete(std::move(bytes));
}

void StillPipeline::fail(VideoPipelineFailure failure)
{
    complete(std::move(failure));
}

void StillPipeline::complete(VideoPipelineResult<QByteArray> result)
{
    // With no still waiting the result is dropped, not kept for a later request.
    if (m_waiting.isEmpty())
        return;
    // Taken off the list first: the waiter may ask for the next still at once.
    const std::shared_ptr<Answer> oldest = m_waiting.takeFirst();
    oldest->complete(std::move(result));
}

QCoro::Task<VideoPipelineResult<VideoMetadata>> StillPipeline::probe(QString)
{
    co_return unsupported();
}

QCoro::Task<VideoPipelineResult<QByteArray>> StillPipeline::thumbnail(QString path, int maxWidth,
                                                                      std::chrono::microseconds position)
{
    m_requests.append({.path = path, .maxWidth = maxWidth, .position = position});
    if (answerAtOnce) {
        // The request just recorded is counted, so the hues run 47, 94, 141 and wrap at the
        // eighth, where 376 becomes 16. Neighbouring requests thus get different colours.
        const int hue = static_cast<int>((m_requests.size() * 47) % 360);
        co_return png(QColor::fromHsv(hue, 120, 200), stillSize);
    }
    // The coroutine holds its own pointer to the answer, because `complete` takes the list's entry
    // away before it completes it.
    const auto answer = Answer::make();
    m_waiting.append(answer);
    auto waiting = answer->wait();
    co_return co_await waiting;
}

QCoro::Task<VideoPipelineResult<AudioWaveformData>> StillPipeline::waveform(QString, int)
{
    co_return unsupported();
}

QCoro::Task<VideoPipelineResult<QString>> StillPipeline::trim(QString, std::chrono::microseconds,
                                                              std::chrono::microseconds, QString,
                                                              std::shared_ptr<ToolRunCancel>)
{
    co_return unsupported();
}

QCoro::Task<VideoPipelineResult<QString>> StillPipeline::exportClip(QString, std::chrono::microseconds,
                                                                    std::chrono::microseconds, QString,
                                                                    QList<BurnCaption>,
                                                                    std::shared_ptr<ToolRunCancel>)
{
    co_return unsupported();
}

QCoro::Task<VideoPipelineResult<QString>> StillPipeline::exportSequence(SequenceExport,
                                                                        std::shared_ptr<ToolRunCancel>)
{
    co_return unsupported();
}

} // namespace kestrovale::testing
