/*
 * Exports either the selected clip or the joined sequence through the shared video pipeline. Both
 * coroutines check their input first, then clear the last error, mark the activity as exporting,
 * notify, and wait for the pipeline. Everything the pipeline needs is gathered before that wait,
 * so later edits to the project do not alter a running export. Afterwards the activity is released
 * before listeners are notified again, and the pipeline's result goes back to the caller even if
 * the controller has been destroyed meanwhile.
 */
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/editor/caption_burner.h"

namespace kestrovale {

using std::chrono::microseconds;

namespace {

/// Holds the activity's "export" from its making to its end or its
/// destruction, whichever comes first, so that a failed, cancelled or
/// abandoned export never leaves the app busy.
class ExportHold
{
public:
    explicit ExportHold(QPointer<DesktopActivity> activity) : m_activity(std::move(activity))
    {
        if (m_activity)
            m_activity->begin(DesktopActivity::exporting.toString());
    }
    ExportHold(const ExportHold &) = delete;
    ExportHold &operator=(const ExportHold &) = delete;
    ~ExportHold() { end(); }

    // May be called more than once: the first call clears the held flag, so the destructor does
    // not end the activity a second time after an explicit end.
    void end()
    {
        if (m_held && m_activity)
            m_activity->end(DesktopActivity::exporting.toString());
        m_held = false;
    }

private:
    QPointer<DesktopActivity> m_activity;
    bool m_held = true;
};

VideoPipelineFailure refusal(const char *message)
{
    return VideoPipelineException{QStringLiteral("empty"), QString::fromUtf8(message)};
}

} // namespace

QCoro::Task<VideoPipelineResult<QString>> DesktopEditorController::exportClip(
    bool burnCaptions, QString outputPath, ExportRange range, std::shared_ptr<ToolRunCancel> cancel)
{
    const auto source = selectedSource();
    // The in and out points exist once the selection has opened.
    if (!source || !m_trimRange)
        co_return refusal("No clip selected.");
    // With a trim of 2 s to 5 s in a 10 s clip, a selection export spans 2 to 5 and the other
    // choice 0 to 10.
    const TimeRange span = range == ExportRange::selection ? *m_trimRange
                                                           : TimeRange{microseconds(0), duration()};
    const QList<BurnCaption> captions = burnCaptions ? CaptionBurner::resolve(m_project.captions, span)
                                                     : QList<BurnCaption>();

    m_lastError.reset();
    ExportHold hold(m_settings.activity);
    notify();
    // The local shared pointer keeps the pipeline alive through the wait, even if the controller
    // and its settings go away.
    const std::shared_ptr<VideoPipeline> pipeline = m_settings.pipeline;
    const QPointer<DesktopEditorController> self(this);
    auto written = co_await pipeline->exportClip(source->path, span.start, span.end, outputPath, captions,
                                                 std::move(cancel));
    hold.end();
    if (self) {
        // Only a pipeline exception has a message to keep; other kinds of failure leave the last
        // error empty but still reach the caller.
        if (!written)
            if (const auto *exception = std::get_if<VideoPipelineException>(&written.error()))
                m_lastError = exception->message;
        notify();
    }
    co_return written;
}

QCoro::Task<VideoPipelineResult<QString>> DesktopEditorController::exportSequence(
    bool burnCaptions, QString outputPath, std::shared_ptr<ToolRunCancel> cancel)
{
    const QList<MediaSource> clips = sequenceClips();
    if (clips.size() < 2)
        co_return refusal("Add at least two clips.");

    SequenceExport request;
    for (const MediaSource &clip : clips) {
        const TimeRange span = clipSpanOf(clip);
        request.segments << SequenceSegment{clip.path, span.start, span.end};
    }
    request.outputPath = outputPath;
    // Captions are resolved against the joined timeline, which starts at zero, while each segment
    // above carries its clip's own span.
    if (burnCaptions)
        request.captions = CaptionBurner::resolve(m_project.captions,
                                                  TimeRange{microseconds(0), sequenceDuration()});
    request.width = m_project.format.width;
    request.height = m_project.format.height;
    if (const auto music = musicSource())
        request.musicPath = music->path;
    request.volumePoints = m_project.volume.points();

    m_lastError.reset();
    ExportHold hold(m_settings.activity);
    notify();
    const std::shared_ptr<VideoPipeline> pipeline = m_settings.pipeline;
    const QPointer<DesktopEditorController> self(this);
    auto written = co_await pipeline->exportSequence(std::move(request), std::move(cancel));
    hold.end();
    if (self) {
        if (!written)
            if (const auto *exception = std::get_if<VideoPipelineException>(&written.error()))
                m_lastError = exception->message;
        notify();
    }
    co_return written;
}

} // namespace kestrovale
