/*
 * Keeps one editor's project, selection, player and playheads in step. An edit copies a list out
 * of the project, changes the copy and stores a new project value, while clip spans and sequence
 * times are worked out from that value when read. Adding the first source and splitting a clip
 * both end in select, which swaps the player, loads the in and out points, places the sequence
 * playhead and starts the waveform. Since select and the waveform load suspend, they check that
 * the selection still fits before writing again.
 */
#include "kestrovale/clip_studio/desktop_editor_controller.h"

#include "clamping.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"

#include <QDebug>

#include <algorithm>

namespace kestrovale {

using editor_clamping::clampTo;
using std::chrono::microseconds;

namespace {

// Cuts after the last slash or backslash, whichever comes later, so "C:\clips\a.mp4" and
// "/clips/a.mp4" both give "a.mp4".
QString lastPathPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

// clipSpanOf can return an end before its start when the trim begins past the probed length.
// Counting that as zero keeps sequence times from running backwards.
microseconds spanLength(const TimeRange &span)
{
    return std::max(span.duration(), microseconds(0));
}

} // namespace

DesktopEditorController::DesktopEditorController(EditorProject project,
                                                 DesktopEditorControllerSettings settings, QObject *parent)
    : Observable(parent), m_project(std::move(project)), m_settings(std::move(settings))
{
}

DesktopEditorController::~DesktopEditorController()
{
    dispose();
}

// Silent once disposed, so work that resumes after dispose can still end here without reaching a
// listener.
void DesktopEditorController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

// Takes the project by value: callers build it from references into m_project, such as the caption
// track, so the new value must be complete before the old one is overwritten.
void DesktopEditorController::replaceProject(EditorProject project)
{
    m_project = std::move(project);
    notify();
}

// Derived values.

std::optional<MediaSource> DesktopEditorController::selectedSource() const
{
    if (!m_selectedId)
        return std::nullopt;
    return m_project.sourceById(*m_selectedId);
}

QList<MediaSource> DesktopEditorController::sequenceClips() const
{
    QList<MediaSource> clips;
    for (const MediaSource &source : m_project.sources)
        if (source.kind == MediaKind::video)
            clips << source;
    return clips;
}

bool DesktopEditorController::inSequenceMode() const
{
    return sequenceClips().size() >= 2;
}

microseconds DesktopEditorController::duration() const
{
    if (m_player && m_player->duration() > microseconds(0))
        return m_player->duration();
    if (const auto source = selectedSource(); source && source->metadata)
        return source->metadata->duration;
    return microseconds(0);
}

// With 10 seconds probed, a trim of 2 to 12 gives 2 to 10, and an empty trim at 4 gives 4 to 10. A
// trim that starts at 12 gives 12 to 10, so measure the result with spanLength.
TimeRange DesktopEditorController::clipSpanOf(const MediaSource &source)
{
    const microseconds probed = source.metadata ? source.metadata->duration : microseconds(0);
    if (!source.trim)
        return {microseconds(0), probed};
    const TimeRange &trim = *source.trim;
    const microseconds end = trim.end > probed && probed > microseconds(0) ? probed : trim.end;
    return {trim.start, end > trim.start ? end : probed};
}

qint64 DesktopEditorController::clipSpanMs(const MediaSource &source)
{
    return wholeMilliseconds(spanLength(clipSpanOf(source)));
}

// An index past the last clip gives the length of the whole sequence, and a negative one gives
// zero.
microseconds DesktopEditorController::sequenceStartOf(int index) const
{
    microseconds start{0};
    const QList<MediaSource> clips = sequenceClips();
    for (int i = 0; i < std::min<qsizetype>(index, clips.size()); ++i)
        start += spanLength(clipSpanOf(clips[i]));
    return start;
}

microseconds DesktopEditorController::sequenceDuration() const
{
    microseconds total{0};
    for (const MediaSource &clip : sequenceClips())
        total += spanLength(clipSpanOf(clip));
    return total;
}

// With clips that use 2 to 5 and 0 to 4 seconds of their files, time 1 gives clip 0 at 3, time 3
// gives clip 1 at 0, and time 9 gives clip 1 at 4. A time on a boundary belongs to the later clip,
// because the comparison is strict.
SequencePlace DesktopEditorController::clipAtSequenceTime(microseconds time) const
{
    const QList<MediaSource> clips = sequenceClips();
    if (clips.isEmpty())
        return {};
    microseconds clipStart{0};
    for (int i = 0; i < clips.size(); ++i) {
        const TimeRange span = clipSpanOf(clips[i]);
        const microseconds length = spanLength(span);
        const bool last = i == clips.size() - 1;
        if (clipStart + length > time || last)
            return {i, span.start + clampTo(time - clipStart, microseconds(0), length)};
        clipStart += length;
    }
    return {};
}

// Turns the sequence playhead back into media time: if the current clip uses 2 to 5 seconds of its
// file and starts at 10 on the sequence, a playhead at 11 reads 3.
microseconds DesktopEditorController::activeLocalPlayhead() const
{
    const QList<MediaSource> clips = sequenceClips();
    if (clips.size() < 2 || m_sequenceIndex < 0 || m_sequenceIndex >= clips.size())
        return m_playhead;
    return clipSpanOf(clips[m_sequenceIndex]).start + m_sequencePlayhead - sequenceStartOf(m_sequenceIndex);
}

microseconds DesktopEditorController::displayPlayhead() const
{
    return inSequenceMode() ? m_sequencePlayhead : m_playhead;
}

microseconds DesktopEditorController::displayDuration() const
{
    return inSequenceMode() ? sequenceDuration() : duration();
}

bool DesktopEditorController::hasTrim() const
{
    return m_trimRange && (m_trimRange->start >= microseconds(1) || m_trimRange->end < duration());
}

std::optional<MediaSource> DesktopEditorController::musicSource() const
{
    for (const MediaSource &source : m_project.sources)
        if (source.kind == MediaKind::audio)
            return source;
    return std::nullopt;
}

bool DesktopEditorController::hasCaptions() const
{
    return std::any_of(m_project.captions.cues.cbegin(), m_project.captions.cues.cend(),
                       [](const CaptionCue &cue) { return cue.hasText(); });
}

// Tries the player's ratio, then the probed size, each only when above zero, and last the
// project's format. A format of height zero gives 1 rather than a division by zero.
double DesktopEditorController::aspectRatio() const
{
    if (m_player) {
        if (const auto ratio = m_player->aspectRatio(); ratio && *ratio > 0)
            return *ratio;
    }
    if (const auto source = selectedSource(); source && source->metadata && source->metadata->height > 0) {
        const double ratio = double(source->metadata->width) / source->metadata->height;
        if (ratio > 0)
            return ratio;
    }
    const ProjectFormat &format = m_project.format;
    return format.height == 0 ? 1.0 : double(format.width) / format.height;
}

// Also false while select has let go of the old player and not yet made the next.
bool DesktopEditorController::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

// Selecting and adding.

QCoro::Task<void> DesktopEditorController::select(QString id)
{
    if (m_disposed)
        co_return;
    const auto source = m_project.sourceById(id);
    if (!source)
        co_return;
    // A new number makes any older select that is still awaiting fail its stillCurrent test, so
    // the latest selection wins.
    const quint64 selection = ++m_selection;
    const QPointer<DesktopEditorController> self(this);
    // self is tested first, because the members must not be read once the controller is gone.
    const auto stillCurrent = [&] { return self && !m_disposed && m_selection == selection; };

    // Cleared before the first await, so that nothing read meanwhile pairs the new id with the old
    // source's playhead, range or waveform.
    m_selectedId = id;
    m_playhead = microseconds(0);
    m_trimRange.reset();
    m_waveform.reset();

    if (m_player) {
        // Cut first, so that reports from the closing player do not reach onPlayerTick under the
        // new selection's id.
        m_playerTicks.disconnect();
        // Moved out before the await: m_player is empty meanwhile, so a select arriving now does
        // not dispose this player a second time. The local keeps it alive even if the controller
        // goes.
        std::unique_ptr<VideoPlaybackController> previous = std::move(m_player);
        co_await previous->dispose();
        // Deleted from the loop: an older selection may still be inside its open.
        previous.release()->deleteLater();
        if (!stillCurrent())
            co_return;
    }

    m_player = m_settings.makePlayer();
    m_lastPlayingPosition.reset();
    VideoPlaybackController *const player = m_player.get();
    m_playerTicks = connect(player, &VideoPlaybackController::changed, this, [this] { onPlayerTick(); });
    notify();

    co_await player->open(source->path);
    if (!stillCurrent())
        co_return;
    // A player takes seeks and plays only once ready: the seek below and
    // the play of an advancing sequence would be lost while it loads.
    co_await untilSettled(player);
    if (!stillCurrent())
        co_return;

    // The source as it is now: edits may have replaced it meanwhile.
    const MediaSource current = selectedSource().value_or(*source);
    // Read after settling, when the player's own length may be known. A trim of 2 to 12 seconds on
    // 10 seconds of media is loaded as 2 to 10; the project itself is not changed here.
    const microseconds length = duration();
    if (current.trim) {
        const microseconds start = clampTo(current.trim->start, microseconds(0), length);
        m_trimRange = TimeRange{start, clampTo(current.trim->end, start, length)};
    } else {
        m_trimRange = TimeRange{microseconds(0), length};
    }

    if (inSequenceMode()) {
        const QList<MediaSource> clips = sequenceClips();
        const auto found = std::find_if(clips.cbegin(), clips.cend(),
                                        [&](const MediaSource &clip) { return clip.id == id; });
        // A selected audio source is not among the clips, so the sequence index and playhead then
        // stay where they were.
        if (found != clips.cend()) {
            m_sequenceIndex = int(found - clips.cbegin());
            m_sequencePlayhead = sequenceStartOf(m_sequenceIndex);
            co_await player->seekTo(clipSpanOf(*found).start);
            if (!stillCurrent())
                co_return;
        }
    }
    notify();
    // Detached, so select ends without waiting for the levels.
    detach(loadWaveform(current.path), QStringLiteral("editor waveform"));
}

QCoro::Task<void> DesktopEditorController::untilSettled(VideoPlaybackController *player)
{
    // A player that settled during open might report no further change, and the wait would then
    // not end.
    if (player->state() != PlaybackState::loading)
        co_return;
    const auto settled = InlineOneShot<bool>::make();
    // A player disposed by a later selection reports nothing more; its end
    // lets this wait go.
    const ScopedConnection reports = connect(player, &VideoPlaybackController::changed, player,
                                             [player, settled] {
                                                 if (player->state() != PlaybackState::loading)
                                                     settled->complete(true);
                                             });
    const ScopedConnection end = connect(player, &QObject::destroyed,
                                         [settled] { settled->complete(false); });
    // Both outcomes end the wait alike and the value is not read, so callers must check that the
    // player is still theirs before using it.
    auto waiting = settled->wait();
    co_await waiting;
}

QCoro::Task<void> DesktopEditorController::loadWaveform(QString path)
{
    const std::shared_ptr<VideoPipeline> pipeline = m_settings.pipeline;
    const QPointer<DesktopEditorController> self(this);
    const auto levels = co_await pipeline->waveform(path, waveformBuckets);
    if (!self || m_disposed)
        co_return;
    if (!levels) {
        // The pipeline's own failures leave the waveform out quietly.
        if (const auto *fault = std::get_if<PassThroughFault>(&levels.error()))
            qWarning().noquote() << "[editor] waveform of" << path << "failed:" << fault->message;
        co_return;
    }
    // Matched by path and not by selection number: the two parts of a split share one file, so
    // levels requested for one also suit the other.
    const auto source = selectedSource();
    if (!source || source->path != path)
        co_return;
    m_waveform = *levels;
    notify();
}

QString DesktopEditorController::freeSourceId(const QString &wanted) const
{
    // Two probes that finish within one microsecond read the same time.
    if (!m_project.sourceById(wanted))
        return wanted;
    // A taken "src-5" leads to "src-5-1", then "src-5-2".
    for (int n = 1;; ++n) {
        const QString candidate = wanted + u'-' + QString::number(n);
        if (!m_project.sourceById(candidate))
            return candidate;
    }
}

QCoro::Task<VideoPipelineResult<std::optional<QString>>> DesktopEditorController::addSource(
    QString path, std::optional<MediaSourceOrigin> deviceOrigin)
{
    m_busy = true;
    m_lastError.reset();
    notify();

    const std::shared_ptr<VideoPipeline> pipeline = m_settings.pipeline;
    const QPointer<DesktopEditorController> self(this);
    const auto probed = co_await pipeline->probe(path);
    if (!self)
        co_return std::optional<QString>();
    if (!probed) {
        m_busy = false;
        if (const auto *exception = std::get_if<VideoPipelineException>(&probed.error())) {
            m_lastError = exception->message;
            notify();
            co_return std::optional<QString>();
        }
        notify();
        co_return probed.error();
    }

    MediaSource source;
    source.id = freeSourceId(QStringLiteral("src-")
                             + QString::number(m_settings.wallClock->currentUtc().microsecondsSinceEpoch()));
    source.path = path;
    // A file without video counts as audio, which keeps it out of sequenceClips and lets
    // musicSource find it.
    source.kind = probed->hasVideo ? MediaKind::video : MediaKind::audio;
    source.metadata = *probed;
    source.linked = false;
    source.origin = QStringLiteral("local");
    source.displayName = lastPathPart(path);
    source.deviceOrigin = std::move(deviceOrigin);

    // Copied after the probe, so sources added or edited during the await are kept.
    QList<MediaSource> sources = m_project.sources;
    sources << source;
    // copyWith takes its parts by position: format, sources, captions, volume, snap. Empty braces
    // stand for a part that is not being changed.
    m_project = m_project.copyWith({}, sources);
    m_busy = false;
    notify();

    // Comes after the append, since select looks the id up in the project. Nothing below touches a
    // member, as the controller may be gone when select ends.
    if (!m_selectedId)
        co_await select(source.id);
    co_return std::optional<QString>(source.id);
}

// In and out points, splitting, order.

void DesktopEditorController::setInPoint(microseconds time)
{
    if (!m_trimRange)
        return;
    // With the out point at 5 seconds, a request for 6 gives 4.9. An out point under 100 ms leaves
    // the in point at zero, because clampTo returns the low end of an empty range.
    m_trimRange->start = clampTo(time, microseconds(0), m_trimRange->end - minimumLength);
    writeBackTrim();
    notify();
}

void DesktopEditorController::setOutPoint(microseconds time)
{
    if (!m_trimRange)
        return;
    m_trimRange->end = clampTo(time, m_trimRange->start + minimumLength, duration());
    writeBackTrim();
    notify();
}

// Does not notify; setInPoint and setOutPoint do so afterwards, once the range and the project
// agree.
void DesktopEditorController::writeBackTrim()
{
    if (!m_selectedId)
        return;
    // A clip that spans its whole media is stored without a trim.
    const std::optional<TimeRange> trim = hasTrim() ? m_trimRange : std::nullopt;
    QList<MediaSource> sources = m_project.sources;
    for (MediaSource &source : sources) {
        if (source.id != *m_selectedId)
            continue;
        if (source.trim == trim)
            return;
        source.trim = trim;
        m_project = m_project.copyWith({}, sources);
        return;
    }
}

QCoro::Task<void> DesktopEditorController::splitAtPlayhead()
{
    const auto source = selectedSource();
    if (!source)
        co_return;
    const TimeRange span = clipSpanOf(*source);
    // The playhead can lie outside the trim. Clamping puts it on an edge, where the length test
    // below refuses the split.
    const microseconds cut = clampTo(activeLocalPlayhead(), span.start, span.end);
    if (cut - span.start < minimumLength || span.end - cut < minimumLength)
        co_return;

    QString secondId;
    // Splitting "a" gives "a#s0", splitting "a" again gives "a#s1", and splitting "a#s0" gives
    // "a#s0#s0".
    for (int n = 0;; ++n) {
        secondId = source->id + QStringLiteral("#s") + QString::number(n);
        if (!m_project.sourceById(secondId))
            break;
    }
    // The first part keeps the id, and both keep the path and metadata. A span of 2 to 10 seconds
    // cut at 5 becomes 2 to 5 and 5 to 10.
    MediaSource first = *source;
    first.trim = TimeRange{span.start, cut};
    MediaSource second = *source;
    second.id = secondId;
    second.trim = TimeRange{cut, span.end};

    QList<MediaSource> sources = m_project.sources;
    const auto at = std::find_if(sources.begin(), sources.end(),
                                 [&](const MediaSource &candidate) { return candidate.id == source->id; });
    // Kept as a number because the insert may move the list's storage and invalidate the iterator.
    const qsizetype index = at - sources.begin();
    sources[index] = first;
    sources.insert(index + 1, second);
    replaceProject(m_project.copyWith({}, sources));
    co_await select(secondId);
}

void DesktopEditorController::reorderClip(int from, int to)
{
    QList<MediaSource> clips = sequenceClips();
    if (from < 0 || from >= clips.size())
        return;
    const MediaSource moved = clips.takeAt(from);
    // The target is a position in the list without the moved clip: with A, B and C, moving 0 to 2
    // gives B, C, A.
    clips.insert(clampTo<qsizetype>(to, 0, clips.size()), moved);
    QList<MediaSource> sources = clips;
    for (const MediaSource &source : m_project.sources)
        if (source.kind != MediaKind::video)
            sources << source;
    m_project = m_project.copyWith({}, sources);

    // The sequence index follows the selected clip to its new place, or the moved clip when
    // nothing is selected. A selected audio source is not found, and -1 then clamps to the first
    // clip.
    const QString followed = m_selectedId.value_or(moved.id);
    const auto found = std::find_if(clips.cbegin(), clips.cend(),
                                    [&](const MediaSource &clip) { return clip.id == followed; });
    const int position = found == clips.cend() ? -1 : int(found - clips.cbegin());
    m_sequenceIndex = clampTo(position, 0, int(clips.size()) - 1);
    m_sequencePlayhead = sequenceStartOf(m_sequenceIndex);
    notify();
}

// Captions.

void DesktopEditorController::addCueAtPlayhead()
{
    // With the playhead at 3 seconds in 10 seconds of media, the cue runs to 5, or to 4 if another
    // cue starts there. Near the end of the media, or just before another cue, less than 100 ms
    // may remain, and no cue is added.
    const microseconds start = m_playhead;
    microseconds end = std::min(start + std::chrono::seconds(2), duration());
    for (const CaptionCue &cue : m_project.captions.cues)
        if (cue.range().start > start && cue.range().start < end)
            end = cue.range().start;
    if (end - start < minimumLength)
        return;
    QList<CaptionCue> cues = m_project.captions.cues;
    cues << CaptionCue(TimeRange{start, end}, QString());
    // A cue that starts at the same time does not shorten the new one; the stable sort keeps the
    // older cue first.
    std::stable_sort(cues.begin(), cues.end(), [](const CaptionCue &a, const CaptionCue &b) {
        return a.range().start < b.range().start;
    });
    replaceProject(m_project.copyWith({}, {}, m_project.captions.withCues(cues)));
}

void DesktopEditorController::removeCue(int index)
{
    QList<CaptionCue> cues = m_project.captions.cues;
    if (index < 0 || index >= cues.size())
        return;
    cues.removeAt(index);
    replaceProject(m_project.copyWith({}, {}, m_project.captions.withCues(cues)));
}

void DesktopEditorController::updateCueText(int index, QString text)
{
    QList<CaptionCue> cues = m_project.captions.cues;
    if (index < 0 || index >= cues.size())
        return;
    cues[index] = cues[index].withText(std::move(text));
    replaceProject(m_project.copyWith({}, {}, m_project.captions.withCues(cues)));
}

void DesktopEditorController::setCaptionKind(CaptionStyleKind kind)
{
    const CaptionTrack &track = m_project.captions;
    replaceProject(m_project.copyWith({}, {}, track.withStyle(track.style.copyWith(kind))));
}

void DesktopEditorController::setCaptionSize(double sizeScale)
{
    const CaptionTrack &track = m_project.captions;
    replaceProject(m_project.copyWith({}, {}, track.withStyle(track.style.copyWith({}, {}, sizeScale))));
}

void DesktopEditorController::setCaptionPosition(CaptionPosition position)
{
    CaptionAnchor anchor;
    switch (position) {
    case CaptionPosition::top:
        anchor = {0.5, 0.14};
        break;
    case CaptionPosition::center:
        anchor = {0.5, 0.5};
        break;
    case CaptionPosition::bottom:
        anchor = {0.5, 0.86};
        break;
    }
    // Position and anchor are stored together, so choosing a position replaces an anchor set
    // earlier by setCaptionAnchor.
    const CaptionTrack &track = m_project.captions;
    replaceProject(m_project.copyWith({}, {},
                                      track.withStyle(track.style.copyWith({}, position, {}, anchor))));
}

void DesktopEditorController::setCaptionAnchor(double x, double y)
{
    const CaptionTrack &track = m_project.captions;
    replaceProject(m_project.copyWith(
        {}, {}, track.withStyle(track.style.copyWith({}, {}, {}, CaptionAnchor::limited(x, y)))));
}

// Volume and project settings.

void DesktopEditorController::addVolumePoint(microseconds time, double gain)
{
    // Without clips the sequence lasts zero, so the point lands at time 0. A gain of 2.5 is stored
    // as 2.
    const VolumePoint point{clampTo(time, microseconds(0), sequenceDuration()), clampTo(gain, 0.0, 2.0)};
    replaceProject(m_project.copyWith({}, {}, {}, m_project.volume.withPoint(point)));
}

void DesktopEditorController::moveVolumePoint(int index, microseconds time, double gain)
{
    const VolumePoint point{clampTo(time, microseconds(0), sequenceDuration()), clampTo(gain, 0.0, 2.0)};
    replaceProject(m_project.copyWith({}, {}, {}, m_project.volume.movePoint(index, point)));
}

void DesktopEditorController::removeVolumePoint(int index)
{
    replaceProject(m_project.copyWith({}, {}, {}, m_project.volume.removeAt(index)));
}

void DesktopEditorController::setSnap(bool snap)
{
    replaceProject(m_project.copyWith({}, {}, {}, {}, snap));
}

void DesktopEditorController::setFormat(ProjectFormat format)
{
    replaceProject(m_project.copyWith(format));
}

void DesktopEditorController::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is released: from here notify is silent, and a select still awaiting
    // stops at its next check.
    m_disposed = true;
    ++m_selection;
    cancelShuttleTimer();
    m_playerTicks.disconnect();
    if (std::unique_ptr<VideoPlaybackController> player = std::move(m_player)) {
        // The lambda captures nothing and takes the player as an argument, so the coroutine owns
        // it and can finish after the controller has been destroyed.
        auto release = [](std::unique_ptr<VideoPlaybackController> owned) -> QCoro::Task<void> {
            co_await owned->dispose();
            owned.release()->deleteLater();
        };
        detach(release(std::move(player)), QStringLiteral("editor player disposal"));
    }
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace kestrovale
