#pragma once

#include "kestrovale/connectivity/proxy_pull_events.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/show_media_player.h"
#include "kestrovale/session/session_media_messages.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

/// The clip is arriving: how far, 0 to 1.
struct ClipPlayTransferring {
    double fraction = 0;
    friend bool operator==(const ClipPlayTransferring &, const ClipPlayTransferring &) = default;
};
/// The device is preparing a playable copy: how far, 0 to 1.
struct ClipPlayEncoding {
    double fraction = 0;
    friend bool operator==(const ClipPlayEncoding &, const ClipPlayEncoding &) = default;
};
/// Nothing playable came; the next tap starts again.
struct ClipPlayFailed {
    friend bool operator==(const ClipPlayFailed &, const ClipPlayFailed &) = default;
};
using ClipPlayPhase = std::variant<ClipPlayTransferring, ClipPlayEncoding, ClipPlayFailed>;

/// A fraction as the whole percentage shown: clamped to 0..1, halves away
/// from zero.
int clipPlayPercent(double fraction);

using MediaPlayerOpener = std::function<QCoro::Task<void>(MediaPlayerRequest request)>;

struct ClipPlayStateSettings {
    /// Must outlive the state; the release after a streamed player checks it is still there.
    ConnectivityMediaPool *pool = nullptr;
    /// The hub's member id of the device holding the clip.
    QString deviceId;
    SessionMediaItem item;
    /// The player header's text.
    QString title;
    /// Shows the player and ends once it has closed.
    MediaPlayerOpener openPlayer;
};

/// What a play control over a linked device's clip is doing: nothing yet,
/// fetching what this computer can play (the saved copy, the original of
/// an audio clip, or the playable proxy of a video), or failed. It opens
/// the player as soon as something plays, once per start, and keeps
/// listening to the fetch until the next start or its own end, which
/// cancels its listening (the pool's fetch runs on by itself).
class ClipPlayState : public QObject
{
    Q_OBJECT
public:
    explicit ClipPlayState(ClipPlayStateSettings settings, QObject *parent = nullptr);
    ~ClipPlayState() override;

    /// Idle when absent.
    const std::optional<ClipPlayPhase> &phase() const { return m_phase; }
    /// Whether the player has been opened since the last start.
    bool opened() const { return m_opened; }
    /// Whether the clip is arriving or being prepared.
    bool busy() const;

    /// Fetches and plays; does nothing while the clip is arriving or being
    /// prepared (a second fetch would write the same cache file).
    void start();

Q_SIGNALS:
    void changed();

private:
    struct Listening;
    struct SinkEnd;

    void cancelListening();
    void setPhase(std::optional<ClipPlayPhase> phase);
    void onOriginal(const ProxyPullProgress &event);
    void onPlayable(const ProxyPlayableProgress &event);
    void openOn(const QString &path, std::optional<QUrl> url);

    ClipPlayStateSettings m_settings;
    std::optional<ClipPlayPhase> m_phase;
    bool m_opened = false;
    std::optional<ConnectivityMediaPool::OriginalSubscription> m_original;
    std::optional<DesktopConnectivity::ProxySubscription> m_playable;
    std::shared_ptr<Listening> m_listening;
};

} // namespace kestrovale
