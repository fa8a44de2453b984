#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

namespace kestrovale {

namespace {

VideoPipelineFailure notYet()
{
    return VideoPipelineException{QStringLiteral("unsupported"), QStringLiteral("not yet")};
}

} // namespace

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::trim(QString, std::chrono::microseconds,
                                                                    std::chrono::microseconds, QString,
                                                                    std::shared_ptr<ToolRunCancel>)
{
    co_return notYet();
}

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::exportClip(QString, std::chrono::microseconds,
                                                                          std::chrono::microseconds, QString,
                                                                          QList<BurnCaption>,
                                                                          std::shared_ptr<ToolRunCancel>)
{
    co_return notYet();
}

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::exportSequence(SequenceExport,
                                                                              std::shared_ptr<ToolRunCancel>)
{
    co_return notYet();
}

} // namespace kestrovale
