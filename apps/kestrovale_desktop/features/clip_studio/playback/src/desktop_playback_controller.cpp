/*
 * Drives one libmpv player without blocking the event loop: commands and property writes go out
 * under a request number, and the coroutine waiting on each goes on once its reply is completed. A
 * wake from mpv runs the event drain, which completes those replies and feeds property reports
 * into the cached position, duration, size and flags. Readiness comes from those reports rather
 * than from the load reply, while a refused request or a decoding error ends in `poster`. Opening
 * closes the previous file first, then subscribes, then loads. Disposal silences notifications and
 * detaches the output before the player is released.
 */
#include "kestrovale/clip_studio/desktop_playback_controller.h"

#include "kestrovale/clip_studio/playback_surface.h"
#include "kestrovale/clip_studio/playback_video_output.h"
#include "player_core.h"

#include <QPointer>

#include <QCoroFuture>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kestrovale {

namespace {

// What each observation of a subscription watches; the number of the
// subscription sits above these bits, with the top bit set so that an
// observation never looks like a request.
enum Observed : std::uint64_t {
    // These values fill the low `observedBits` of a tag, so they must stay below 16. A new one
    // also needs an entry in the table and a case in `handlePropertyChange`.
    durationSeconds,
    width,
    height,
    paused,
    coreIdle,
    positionSeconds,
    observedCount
};
constexpr std::uint64_t observationBit = std::uint64_t(1) << 63;
constexpr int observedBits = 4;

// Subscription 3 watching `height` (2) gives 3 << 4 | 2 = 50, plus the top bit;
// `handlePropertyChange` takes the same number apart again.
std::uint64_t observation(std::uint64_t subscription, Observed what)
{
    return observationBit | (subscription << observedBits) | what;
}

struct ObservedProperty {
    Observed what;
    const char *name;
    mpv_format format;
};
// `subscribe` and `unsubscribe` both walk this table, so an entry is observed and cancelled
// together. The format must match the local that its case reads in `handlePropertyChange`, or the
// value arrives there as 0 or false.
constexpr ObservedProperty observedProperties[] = {
    {durationSeconds, "duration", MPV_FORMAT_DOUBLE},
    {width, "width", MPV_FORMAT_INT64},
    {height, "height", MPV_FORMAT_INT64},
    {paused, "pause", MPV_FORMAT_FLAG},
    {coreIdle, "core-idle", MPV_FORMAT_FLAG},
    {positionSeconds, "time-pos", MPV_FORMAT_DOUBLE},
};

std::chrono::microseconds fromSeconds(double seconds)
{
    // NaN, infinity and negative times all become zero; 1.5 becomes 1500000.
    if (!std::isfinite(seconds) || seconds <= 0)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(std::llround(seconds * 1e6));
}

// The "playlist_entry_id" of a loadfile's result; 0 when absent.
std::int64_t entryIdOf(const mpv_node &result)
{
    // The union member is only valid for the matching format, so the format is checked before the
    // list is read.
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list)
        return 0;
    for (int i = 0; i < result.u.list->num; ++i) {
        if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0
            && result.u.list->values[i].format == MPV_FORMAT_INT64)
            return result.u.list->values[i].u.int64;
    }
    return 0;
}

// Seconds with six decimals, the same in every locale.
QString secondsArgument(std::chrono::microseconds time)
{
    // 1500000 microseconds becomes "1.500000", so no microsecond is lost.
    return QString::number(double(time.count()) / 1e6, 'f', 6);
}

} // namespace

DesktopPlaybackController::DesktopPlaybackController(bool loop, bool autoplay,
                                                     DesktopPlaybackSettings settings, QObject *parent)
    : VideoPlaybackController(parent), m_loop(loop), m_autoplay(autoplay),
      m_woke(std::make_unique<InboxReceiver<PlayerWoke>>([this](PlayerWoke &&) { drainEvents(); })),
      m_frames(std::make_unique<InboxReceiver<FrameWaiting>>([this](FrameWaiting &&) {
          if (m_output)
              m_output->drawWaitingFrame();
      }))
{
    // Both inboxes must exist by now, as the player is given their addresses. Without a player
    // `m_output` stays null and `open` ends in `poster`.
    m_core = PlayerCore::make({.loop = loop, .audioOutput = settings.audioOutput}, m_woke->address(),
                              m_frames->address());
    if (m_core)
        m_output = new PlaybackVideoOutput(m_core->renderContext(), this);
}

DesktopPlaybackController::~DesktopPlaybackController()
{
    m_disposed = true;
    m_woke->close();
    m_frames->close();
    // The output is a child object and is destroyed only after this body, so it must let go of the
    // render context before the player that owns it goes away.
    if (m_output)
        m_output->detachContext();
    // The returned future is dropped: the destructor does not wait for the release.
    if (m_core)
        (void)releaseInBackground(std::move(m_core));
}

std::optional<double> DesktopPlaybackController::aspectRatio() const
{
    // Both sizes are 0 until mpv reports them, which would otherwise mean a division by zero; 1920
    // by 1080 gives about 1.78.
    if (m_width <= 0 || m_height <= 0)
        return std::nullopt;
    return double(m_width) / double(m_height);
}

QCoro::Task<void> DesktopPlaybackController::open(QString path)
{
    auto closing = close();
    co_await closing;
    // `dispose` may have run while the close was waiting.
    if (m_disposed)
        co_return;
    m_state = PlaybackState::loading;
    m_ready = false;
    m_opened = true;
    notify();
    // Subscribing comes after the state is reset, so the first report can already move it from
    // `loading` to `ready`, and before the load, so no report of the new file is missed.
    subscribe();
    if (!m_core) {
        fail();
        co_return;
    }
    // A later open or close while this one waits makes its replies stale.
    const std::uint64_t subscription = m_subscription;
    // Both go before the file, and mpv takes requests in order: a held
    // file never plays a frame's worth before the pause.
    auto looping
        = setProperty("loop-playlist", m_loop ? QStringLiteral("inf") : QStringLiteral("no"))->wait();
    auto holding = setProperty("pause", m_autoplay ? QStringLiteral("no") : QStringLiteral("yes"))->wait();
    auto loading
        = command({QStringLiteral("loadfile"), path, QStringLiteral("replace")}, &m_loadRequest)->wait();
    // All three requests are already sent; the waits only collect their results, and a failure of
    // one does not hold back the others.
    const int looped = co_await looping;
    const int held = co_await holding;
    const int loaded = co_await loading;
    // True when the controller was disposed, the file closed, or another `open` took a new
    // subscription number during the waits; the results then say nothing about the current file.
    if (m_disposed || !m_opened || m_subscription != subscription)
        co_return;
    // A file that reports have already shown to be playable keeps its `ready` state.
    if ((looped < 0 || held < 0 || loaded < 0) && !m_ready)
        fail();
}

QCoro::Task<void> DesktopPlaybackController::close()
{
    if (!m_opened)
        co_return;
    m_opened = false;
    m_ready = false;
    // Request numbers start at 1, so 0 matches no reply, and a late end of the old file can no
    // longer reach `fail`.
    m_loadRequest = 0;
    m_entryId = 0;
    // Cancelled before the stop, so that changes caused by stopping the player are not passed on
    // to listeners.
    unsubscribe();
    if (m_core) {
        auto stopping = command({QStringLiteral("stop")})->wait();
        co_await stopping;
    }
    if (m_disposed)
        co_return;
    m_state = PlaybackState::poster;
    notify();
}

QCoro::Task<void> DesktopPlaybackController::play()
{
    if (m_state != PlaybackState::ready || !m_core)
        co_return;
    auto playing = setProperty("pause", QStringLiteral("no"))->wait();
    co_await playing;
}

QCoro::Task<void> DesktopPlaybackController::pause()
{
    // Unlike `play`, this also works while a file is loading. The next `open` writes `pause` again
    // from `m_autoplay`.
    if (!m_core)
        co_return;
    auto pausing = setProperty("pause", QStringLiteral("yes"))->wait();
    co_await pausing;
}

QCoro::Task<void> DesktopPlaybackController::toggle()
{
    // The choice rests on the last reported flags, and outside `ready` the `play` branch does
    // nothing.
    auto toggled = isPlaying() ? pause() : play();
    co_await toggled;
}

QCoro::Task<void> DesktopPlaybackController::seekTo(std::chrono::microseconds position)
{
    if (m_state != PlaybackState::ready || !m_core)
        co_return;
    // With a duration of 10 s, a target of 12 s becomes 10 s and one of -1 s becomes 0. While the
    // duration is still 0 (unknown), only the lower bound applies.
    auto target = position;
    if (target < std::chrono::microseconds(0))
        target = std::chrono::microseconds(0);
    else if (m_duration > std::chrono::microseconds(0) && target > m_duration)
        target = m_duration;
    auto seeking = command({QStringLiteral("seek"), secondsArgument(target),
                            QStringLiteral("absolute+exact")})
                       ->wait();
    // `m_position` is not set here; it follows when mpv reports `time-pos`.
    co_await seeking;
}

QCoro::Task<void> DesktopPlaybackController::setPlaybackSpeed(double rate)
{
    // Written as `!(rate > 0)` so that NaN is turned away together with zero and negative rates.
    if (m_state != PlaybackState::ready || !m_core || !(rate > 0) || !std::isfinite(rate))
        co_return;
    // Seventeen significant digits carry any double through text unchanged.
    auto speeding = setProperty("speed", QString::number(rate, 'g', 17))->wait();
    co_await speeding;
}

QCoro::Task<void> DesktopPlaybackController::setVolume(double volume)
{
    // A NaN volume is silence, not a volume mpv would refuse.
    m_volume = volume > 0 ? std::min(volume, 1.0) : 0.0;
    std::shared_ptr<Reply> setting;
    // mpv counts in percent: 0.5 is sent as "50.000000", and 2.0, limited to 1.0, as "100.000000".
    // Without a player the value is only remembered.
    if (m_core)
        setting = setProperty("volume", QString::number(m_volume * 100, 'f', 6));
    // Listeners hear of the new volume before mpv answers. If one of them disposes the controller,
    // `answerAllPending` still ends the wait below.
    notify();
    if (setting) {
        auto set = setting->wait();
        co_await set;
    }
}

QCoro::Task<void> DesktopPlaybackController::dispose()
{
    // A second call returns at once and does not wait for a release still under way.
    if (m_disposed)
        co_return;
    // Set first, so that nothing below emits `changed` and resumed waiters see the controller as
    // disposed.
    m_disposed = true;
    unsubscribe();
    m_woke->close();
    m_frames->close();
    answerAllPending();
    if (m_output)
        m_output->detachContext();
    if (m_core) {
        const QFuture<void> released = releaseInBackground(std::move(m_core));
        co_await released;
    }
    disconnect(this, &VideoPlaybackController::changed, nullptr, nullptr);
}

QWidget *DesktopPlaybackController::buildSurface(QWidget *parent)
{
    return new PlaybackSurface(*this, m_output, parent);
}

std::optional<QString> DesktopPlaybackController::playerProperty(const char *name) const
{
    if (!m_core)
        return std::nullopt;
    // This asks the player synchronously. The text belongs to mpv, so it is copied and then given
    // back with `mpv_free`.
    char *text = mpv_get_property_string(m_core->handle(), name);
    if (!text)
        return std::nullopt;
    QString value = QString::fromUtf8(text);
    mpv_free(text);
    return value;
}

void DesktopPlaybackController::drainEvents()
{
    // A listener of `changed` may delete the controller during the drain, so the guard is tested
    // before any member is touched again.
    const QPointer<DesktopPlaybackController> alive(this);
    while (alive && m_core && !m_disposed) {
        // A timeout of 0 never blocks. The event and its data are valid only until the next call,
        // so each case reads them right away. One wake can stand for several events, hence the
        // loop until none is left.
        const mpv_event *event = mpv_wait_event(m_core->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        switch (event->event_id) {
        case MPV_EVENT_COMMAND_REPLY:
        case MPV_EVENT_SET_PROPERTY_REPLY:
            // The open file's playlist entry is known before any of its
            // events, so its end is told from an earlier file's.
            if (event->event_id == MPV_EVENT_COMMAND_REPLY && event->reply_userdata == m_loadRequest
                && event->error >= 0)
                m_entryId = entryIdOf(static_cast<const mpv_event_command *>(event->data)->result);
            // Waiters resume later from the loop, never inside this drain.
            if (const auto reply = m_pending.take(event->reply_userdata))
                reply->complete(event->error);
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            handlePropertyChange(event->reply_userdata, event->data);
            break;
        case MPV_EVENT_END_FILE: {
            const auto *ended = static_cast<const mpv_event_end_file *>(event->data);
            // A file that cannot be decoded; once ready, errors are passed over.
            if (ended->reason == MPV_END_FILE_REASON_ERROR && m_opened && !m_ready && m_entryId != 0
                && ended->playlist_entry_id == m_entryId)
                fail();
            break;
        }
        default:
            break;
        }
    }
}

void DesktopPlaybackController::handlePropertyChange(std::uint64_t tag, const void *data)
{
    const auto *change = static_cast<const mpv_event_property *>(data);
    // Reports already queued still arrive after `unsubscribe`. In the tag for subscription 3 and
    // `height`, 50 >> 4 gives 3, which must equal the current number.
    if (!(tag & observationBit) || !m_subscribed || (tag & ~observationBit) >> observedBits != m_subscription)
        return;
    // mpv reports an unavailable property without a value; the locals below then read as 0 or
    // false.
    const bool known = change->format != MPV_FORMAT_NONE && change->data;
    const double seconds = known && change->format == MPV_FORMAT_DOUBLE ? *static_cast<double *>(change->data)
                                                                        : 0;
    const std::int64_t integer = known && change->format == MPV_FORMAT_INT64
        ? *static_cast<std::int64_t *>(change->data)
        : 0;
    const bool flag = known && change->format == MPV_FORMAT_FLAG && *static_cast<int *>(change->data) != 0;
    // The low four bits name the property: 50 & 15 is 2, `height`.
    switch (Observed(tag & ((std::uint64_t(1) << observedBits) - 1))) {
    case durationSeconds:
        m_duration = fromSeconds(seconds);
        if (m_duration > std::chrono::microseconds(0))
            markReady();
        // `markReady` notifies only on the first sign of a playable file, so later duration
        // changes are announced here.
        notify();
        break;
    case width:
        m_width = integer;
        // A picture size is a sign of a decodable file; mpv's first report
        // after subscribing ("no video yet") is not.
        if (known)
            markReady();
        break;
    case height:
        m_height = integer;
        break;
    case paused:
        m_paused = flag;
        notify();
        break;
    case coreIdle:
        // mpv's idle flag reads absent while no file is loaded: idle.
        m_coreIdle = known ? flag : true;
        notify();
        break;
    case positionSeconds:
        m_position = fromSeconds(seconds);
        notify();
        break;
    case observedCount:
        break;
    }
}

void DesktopPlaybackController::subscribe()
{
    unsubscribe();
    if (!m_core)
        return;
    ++m_subscription;
    m_subscribed = true;
    for (const ObservedProperty &property : observedProperties)
        mpv_observe_property(m_core->handle(), observation(m_subscription, property.what), property.name,
                             property.format);
}

void DesktopPlaybackController::unsubscribe()
{
    if (!m_subscribed)
        return;
    m_subscribed = false;
    if (!m_core)
        return;
    // `m_subscription` still holds the number used when observing; it is raised only in
    // `subscribe`, so these tags match.
    for (const ObservedProperty &property : observedProperties)
        mpv_unobserve_property(m_core->handle(), observation(m_subscription, property.what));
}

void DesktopPlaybackController::markReady()
{
    // Whichever comes first, a duration above zero or a width, makes the file ready; later signs
    // change nothing.
    if (m_disposed || m_ready)
        return;
    m_ready = true;
    m_state = PlaybackState::ready;
    notify();
}

// Changes the state only: the file still counts as opened, so `close` goes on to stop the player.
void DesktopPlaybackController::fail()
{
    if (m_disposed)
        return;
    m_state = PlaybackState::poster;
    notify();
}

void DesktopPlaybackController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

std::shared_ptr<DesktopPlaybackController::Reply> DesktopPlaybackController::command(
    const QStringList &arguments, std::uint64_t *sentAs)
{
    // `list` holds pointers into these buffers, so they must live until the command has been
    // handed over.
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        utf8.push_back(argument.toUtf8());
    std::vector<const char *> list;
    for (const QByteArray &argument : utf8)
        list.push_back(argument.constData());
    // mpv finds the end of the argument list by this null.
    list.push_back(nullptr);
    const std::uint64_t request = m_nextRequest++;
    // Stored before sending, so `m_loadRequest` is in place by the time `drainEvents` sees the
    // reply.
    if (sentAs)
        *sentAs = request;
    return requestSent(request,
                       m_core ? mpv_command_async(m_core->handle(), request, list.data())
                              : int(MPV_ERROR_UNINITIALIZED));
}

std::shared_ptr<DesktopPlaybackController::Reply> DesktopPlaybackController::setProperty(const char *name,
                                                                                         const QString &value)
{
    QByteArray utf8 = value.toUtf8();
    // For a string property mpv expects the address of a `char *`, not the text itself.
    char *text = utf8.data();
    const std::uint64_t request = m_nextRequest++;
    return requestSent(request,
                       m_core
                           ? mpv_set_property_async(m_core->handle(), request, name, MPV_FORMAT_STRING, &text)
                           : int(MPV_ERROR_UNINITIALIZED));
}

std::shared_ptr<DesktopPlaybackController::Reply> DesktopPlaybackController::requestSent(
    std::uint64_t request, int submitted)
{
    auto reply = Reply::make(this);
    // A refused request gets no reply event, so it is completed here and callers can wait the same
    // way in both cases. An accepted one is found again by its number in `drainEvents`.
    if (submitted < 0)
        reply->complete(submitted);
    else
        m_pending.insert(request, reply);
    return reply;
}

void DesktopPlaybackController::answerAllPending()
{
    // No reply comes from a released player: the waiters go on, see the
    // disposed controller and stop.
    const auto pending = std::exchange(m_pending, {});
    // The map was emptied first, so this loop runs over its own copy and no reply is left to be
    // completed twice.
    for (const auto &reply : pending)
        reply->complete(MPV_ERROR_UNINITIALIZED);
}

// The controller is made without a parent, so the returned pointer is its only owner.
std::unique_ptr<DesktopPlaybackController> createDesktopVideoPlayer(bool loop, bool autoplay,
                                                                    DesktopPlaybackSettings settings)
{
    return std::make_unique<DesktopPlaybackController>(loop, autoplay, std::move(settings));
}

} // namespace kestrovale
