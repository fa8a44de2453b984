/*
 * Fetches a clip's audio levels from the pipeline, cuts them to the trim and hands them to the
 * child strip. The constructor and setClip store the clip before load starts the coroutine, and
 * fetch then works on its own copy. A counter shared by load and fetch decides whether an answer
 * still counts when it arrives.
 */
#include "clip_waveform.h"

#include "sequence_geometry.h"

#include "kestrovale/editor/canvas/waveform_strip.h"
#include "kestrovale/engine/detach.h"

#include <QDebug>
#include <QPointer>

namespace kestrovale::sequence {

namespace {

constexpr int sideInset = 2;
constexpr QRgb nearBlack = 0xFF0E0E10;

} // namespace

ClipWaveform::ClipWaveform(std::shared_ptr<VideoPipeline> pipeline, MediaSource clip, QWidget *parent)
    : QWidget(parent), m_pipeline(std::move(pipeline)), m_clip(std::move(clip)),
      m_strip(new WaveformStrip(this))
{
    m_strip->setBackground(QColor::fromRgba(nearBlack));
    m_strip->setGradient(QColor::fromRgba(WaveformStrip::defaultGradientTop),
                         QColor::fromRgba(WaveformStrip::defaultGradientBottom));
    load();
}

ClipWaveform::~ClipWaveform() = default;

void ClipWaveform::setClip(MediaSource clip)
{
    const bool again = clip.path != m_clip.path || clip.trim != m_clip.trim;
    m_clip = std::move(clip);
    if (again)
        load();
}

void ClipWaveform::resizeEvent(QResizeEvent *)
{
    m_strip->setGeometry(rect().adjusted(sideInset, 0, -sideInset, 0));
}

void ClipWaveform::load()
{
    ++m_generation;
    detach(fetch(m_generation, m_clip), QStringLiteral("sequence waveform"));
}

QCoro::Task<void> ClipWaveform::fetch(quint64 generation, MediaSource clip)
{
    const QPointer<ClipWaveform> self(this);
    // A local share keeps the pipeline alive through the wait even if the widget goes first.
    const std::shared_ptr<VideoPipeline> pipeline = m_pipeline;
    auto answer = pipeline->waveform(clip.path, buckets);
    const auto levels = co_await answer;
    // The widget may be destroyed or a newer load started during the wait, so self is tested
    // before m_generation is read. An answer carrying generation 1 is dropped once the member
    // stands at 2.
    if (!self || generation != m_generation)
        co_return;
    if (!levels) {
        // The pipeline's own failures keep the cell as it was; anything
        // else is a fault worth a line in the log.
        if (const auto *fault = std::get_if<PassThroughFault>(&levels.error()))
            qWarning().noquote() << "[editor] sequence waveform of" << clip.path
                                 << "failed:" << fault->message;
        co_return;
    }
    m_shown = std::make_shared<const AudioWaveformData>(sliceWaveform(*levels, clip));
    m_strip->setData(m_shown);
}

} // namespace kestrovale::sequence
