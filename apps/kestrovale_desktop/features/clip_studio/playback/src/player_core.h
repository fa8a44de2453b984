#pragma once

#include "kestrovale/core/worker_thread.h"

#include <QFuture>
#include <QString>

#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace kestrovale {

/// libmpv says "there is something" from its own threads; these carry that
/// onto the controller's event loop and nothing else.
struct PlayerWoke {};
struct FrameWaiting {};

/// What a player instance is made with.
struct PlayerOptions {
    bool loop = false;
    /// mpv's `ao`; empty leaves mpv's choice.
    QString audioOutput;
};

/// One libmpv player with its software render context and the two
/// callbacks that post onto the controller's loop. Destroying it frees the
/// render context, then the player; both may block for as long as mpv
/// takes to stop its threads, so it is destroyed off the event loop
/// (`releaseInBackground`).
class PlayerCore
{
public:
    /// Null when libmpv refuses (a numeric locale other than "C", an option
    /// it does not know); `woke` and `frames` are posted to from mpv's threads.
    static std::unique_ptr<PlayerCore> make(const PlayerOptions &options, Inbox<PlayerWoke> woke,
                                            Inbox<FrameWaiting> frames);
    ~PlayerCore();
    PlayerCore(const PlayerCore &) = delete;
    PlayerCore &operator=(const PlayerCore &) = delete;

    mpv_handle *handle() const { return m_handle; }
    mpv_render_context *renderContext() const { return m_render; }

private:
    PlayerCore(Inbox<PlayerWoke> woke, Inbox<FrameWaiting> frames);

    // Where the callbacks post; they live as long as the player does.
    Inbox<PlayerWoke> m_woke;
    Inbox<FrameWaiting> m_frames;
    mpv_handle *m_handle = nullptr;
    mpv_render_context *m_render = nullptr;
};

/// Destroys `core` on a thread of the global pool; the future ends when it is gone.
QFuture<void> releaseInBackground(std::unique_ptr<PlayerCore> core);

} // namespace kestrovale
