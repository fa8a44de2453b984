#include "caption_support.h"

#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QRegularExpression>

namespace kestrovale {

bool listsSubtitlesFilter(QByteArrayView filterList)
{
    static const QRegularExpression line(QStringLiteral("^\\s*\\S+\\s+subtitles\\s"),
                                         QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(filterList)).hasMatch();
}

struct FfmpegVideoPipeline::CaptionSupportProbe {
    QPromise<void> promise;
    QFuture<void> finished = promise.future();
    bool done = false;
    std::optional<VideoPipelineFailure> failure;
};

QCoro::Task<std::optional<VideoPipelineFailure>> FfmpegVideoPipeline::requireCaptionSupport()
{
    // Held here too: the outcome outlives a pipeline gone while we wait.
    std::shared_ptr<CaptionSupportProbe> probe = m_captionSupport;
    if (!probe) {
        probe = std::make_shared<CaptionSupportProbe>();
        m_captionSupport = probe;
        probe->promise.start();
        // Not cancelled with the write that asked first: the others share it.
        ToolRun toolRun{.program = m_settings.ffmpegPath,
                        .arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-filters")}};
        auto running = m_settings.runner(std::move(toolRun));
        const auto output = co_await std::move(running);
        if (!output)
            probe->failure = output.error();
        else if (!listsSubtitlesFilter(*output))
            probe->failure = VideoPipelineException{
                QStringLiteral("unsupported"),
                QStringLiteral(
                    "this ffmpeg has no subtitles filter (built without libass); caption burn-in is unavailable")};
        probe->done = true;
        probe->promise.finish();
    } else if (!probe->done) {
        QFuture<void> finished = probe->finished;
        co_await finished;
    }
    // A copy: QCoro's return_value moves from any non-const lvalue it is
    // given, which would empty the remembered outcome for the next caller.
    co_return std::optional<VideoPipelineFailure>(probe->failure);
}

} // namespace kestrovale
