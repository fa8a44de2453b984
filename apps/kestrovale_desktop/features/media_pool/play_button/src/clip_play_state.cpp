#include "kestrovale/media_pool/clip_play_state.h"

#include "kestrovale/engine/detach.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

int clipPlayPercent(double fraction)
{
    // NaN counts as nothing done rather than reaching the cast.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return static_cast<int>(std::round(clamped * 100.0));
}

/// One start's listening: cleared when it is cancelled, `ended` once its
/// stream gave ready or failed.
struct ClipPlayState::Listening {
    bool live = true;
    bool ended = false;
};

/// Travels inside the sink handed to the pool. A source that lets go of
/// the sink while the start still listens, without an ending, broke its
/// stream: the control fails, also after the player opened. Told from the
/// event loop, never inside the source's own teardown.
struct ClipPlayState::SinkEnd {
    SinkEnd(std::shared_ptr<Listening> of, ClipPlayState *to) : listening(std::move(of)), state(to) {}
    // Only ever one, shared by the sink's copies: a copy's end would tell
    // of a break that never happened.
    SinkEnd(const SinkEnd &) = delete;
    SinkEnd &operator=(const SinkEnd &) = delete;

    std::shared_ptr<Listening> listening;
    QPointer<ClipPlayState> state;

    /// The state to tell, or null when nobody listens any more.
    ClipPlayState *deliver(bool ending) const
    {
        if (!listening->live || !state)
            return nullptr;
        if (ending)
            listening->ended = true;
        return state;
    }

    ~SinkEnd()
    {
        if (!listening->live || listening->ended || !state)
            return;
        QMetaObject::invokeMethod(
            state.data(),
            [state = state, listening = listening] {
                if (state && listening->live && !listening->ended && state->m_listening == listening)
                    state->setPhase(ClipPlayFailed{});
            },
            Qt::QueuedConnection);
    }
};

namespace {

QCoro::Task<std::optional<QList<double>>> waveformFrom(QPointer<ConnectivityMediaPool> pool, QString path)
{
    if (!pool)
        co_return std::nullopt;
    co_return co_await pool->waveformOf(std::move(path));
}

/// Plays, then lets the device stop streaming a proxy the player played
/// from its address, also when the control is gone by then.
QCoro::Task<void> playThenRelease(MediaPlayerOpener open, MediaPlayerRequest request,
                                  QPointer<ConnectivityMediaPool> pool, QString deviceId,
                                  SessionMediaItem item)
{
    const bool streamed = request.url.has_value();
    co_await open(std::move(request));
    if (streamed && pool)
        pool->releasePlayableProxy(deviceId, item);
}

} // namespace

ClipPlayState::ClipPlayState(ClipPlayStateSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
}

ClipPlayState::~ClipPlayState()
{
    cancelListening();
}

bool ClipPlayState::busy() const
{
    return m_phase
        && (std::holds_alternative<ClipPlayTransferring>(*m_phase)
            || std::holds_alternative<ClipPlayEncoding>(*m_phase));
}

void ClipPlayState::start()
{
    if (busy() || !m_settings.pool)
        return;
    cancelListening();
    m_opened = false;
    m_phase.reset();
    ConnectivityMediaPool &pool = *m_settings.pool;
    if (const auto saved = pool.savedPathOf(m_settings.deviceId, m_settings.item)) {
        openOn(*saved, std::nullopt);
        Q_EMIT changed();
        return;
    }
    m_listening = std::make_shared<Listening>();
    const auto end = std::make_shared<SinkEnd>(m_listening, this);
    // The pool may answer inside the call (a whole cache copy, a hub that
    // cannot reach the device); the subscription is kept all the same.
    if (m_settings.item.kind == u"audio"_s) {
        m_original = pool.ensureOriginal(m_settings.deviceId, m_settings.item,
                                         [end](const ProxyPullProgress &event) {
                                             if (ClipPlayState *state = end->deliver(endsProxyPull(event)))
                                                 state->onOriginal(event);
                                         });
    } else {
        m_playable = pool.ensureProxyPlayable(
            m_settings.deviceId, m_settings.item, [end](const ProxyPlayableProgress &event) {
                if (ClipPlayState *state = end->deliver(endsProxyPlayable(event)))
                    state->onPlayable(event);
            });
    }
    Q_EMIT changed();
}

void ClipPlayState::cancelListening()
{
    // Marked first: the pool drops the sink inside the calls below, and a
    // sink dropped by us is no broken stream.
    if (m_listening)
        m_listening->live = false;
    m_listening.reset();
    const auto original = std::exchange(m_original, std::nullopt);
    const auto playable = std::exchange(m_playable, std::nullopt);
    if (!m_settings.pool)
        return;
    if (original)
        m_settings.pool->stopListening(*original);
    if (playable)
        m_settings.pool->cancelProxyListening(*playable);
}

void ClipPlayState::setPhase(std::optional<ClipPlayPhase> phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    Q_EMIT changed();
}

void ClipPlayState::onOriginal(const ProxyPullProgress &event)
{
    if (const auto *ready = std::get_if<ProxyPullReady>(&event)) {
        openOn(ready->path, std::nullopt);
        return;
    }
    // Once the player is open, later progress leaves the control idle.
    if (m_opened)
        return;
    if (const auto *arriving = std::get_if<ProxyPullTransferring>(&event))
        setPhase(ClipPlayTransferring{arriving->fraction});
    else if (const auto *encoding = std::get_if<ProxyPullEncoding>(&event))
        setPhase(ClipPlayEncoding{encoding->fraction});
    else
        setPhase(ClipPlayFailed{});
}

void ClipPlayState::onPlayable(const ProxyPlayableProgress &event)
{
    if (const auto *ready = std::get_if<ProxyPlayableReady>(&event)) {
        openOn(ready->path, std::nullopt);
        return;
    }
    if (const auto *streamable = std::get_if<ProxyPlayableStreamable>(&event)) {
        openOn(QString(), QUrl(streamable->url));
        return;
    }
    if (m_opened)
        return;
    if (const auto *arriving = std::get_if<ProxyPlayableTransferring>(&event))
        setPhase(ClipPlayTransferring{arriving->fraction});
    else if (const auto *encoding = std::get_if<ProxyPlayableEncoding>(&event))
        setPhase(ClipPlayEncoding{encoding->fraction});
    else
        setPhase(ClipPlayFailed{});
}

void ClipPlayState::openOn(const QString &path, std::optional<QUrl> url)
{
    if (m_opened)
        return;
    m_opened = true;
    m_phase.reset();
    const bool audio = m_settings.item.kind == u"audio"_s;
    const QPointer<ConnectivityMediaPool> pool(m_settings.pool);
    MediaPlayerRequest request{.audio = audio,
                               .path = path,
                               .url = std::move(url),
                               .title = m_settings.title};
    if (audio && !request.url)
        request.loadWaveform = [pool](QString file) { return waveformFrom(pool, std::move(file)); };
    Q_EMIT changed();
    if (m_settings.openPlayer)
        detach(playThenRelease(m_settings.openPlayer, std::move(request), pool, m_settings.deviceId,
                               m_settings.item),
               u"clip player"_s);
}

} // namespace kestrovale
