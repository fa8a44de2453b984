#include "player_core.h"

#include <QtConcurrent>

#include <mpv/client.h>
#include <mpv/render.h>

namespace kestrovale {

namespace {

bool setOption(mpv_handle *handle, const char *name, const QString &value)
{
    return mpv_set_option_string(handle, name, value.toUtf8().constData()) >= 0;
}

void postWoke(void *inbox)
{
    static_cast<Inbox<PlayerWoke> *>(inbox)->post(PlayerWoke{});
}

void postFrameWaiting(void *inbox)
{
    static_cast<Inbox<FrameWaiting> *>(inbox)->post(FrameWaiting{});
}

} // namespace

PlayerCore::PlayerCore(Inbox<PlayerWoke> woke, Inbox<FrameWaiting> frames)
    : m_woke(std::move(woke)), m_frames(std::move(frames))
{
}

std::unique_ptr<PlayerCore> PlayerCore::make(const PlayerOptions &options, Inbox<PlayerWoke> woke,
                                             Inbox<FrameWaiting> frames)
{
    std::unique_ptr<PlayerCore> core(new PlayerCore(std::move(woke), std::move(frames)));
    core->m_handle = mpv_create();
    if (!core->m_handle)
        return nullptr;
    mpv_handle *handle = core->m_handle;
    // A player of the app's own, not the user's mpv: no config files,
    // scripts, key bindings, on-screen controller, terminal or web lookup.
    // Idle keeps the player alive between files; keep-open holds the last
    // frame of a file that plays once instead of unloading it.
    const QString yes = QStringLiteral("yes");
    const QString no = QStringLiteral("no");
    bool accepted = setOption(handle, "config", no) && setOption(handle, "load-scripts", no)
        && setOption(handle, "ytdl", no) && setOption(handle, "terminal", no)
        && setOption(handle, "input-default-bindings", no) && setOption(handle, "osc", no)
        && setOption(handle, "idle", yes) && setOption(handle, "keep-open", options.loop ? no : yes)
        && setOption(handle, "loop-playlist", options.loop ? QStringLiteral("inf") : no)
        && setOption(handle, "vo", QStringLiteral("libmpv"));
    // The picture is scaled on the CPU to the view's size each frame: the
    // cheap filters keep that within a frame's time.
    accepted = accepted && setOption(handle, "sws-scaler", QStringLiteral("fast-bilinear"))
        && setOption(handle, "zimg-scaler", QStringLiteral("bilinear"));
    if (accepted && !options.audioOutput.isEmpty())
        accepted = setOption(handle, "ao", options.audioOutput);
    if (!accepted)
        return nullptr;
    mpv_set_wakeup_callback(handle, &postWoke, &core->m_woke);
    if (mpv_initialize(handle) < 0)
        return nullptr;

    char softwareApi[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, softwareApi},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&core->m_render, handle, parameters) < 0) {
        core->m_render = nullptr;
        return nullptr;
    }
    mpv_render_context_set_update_callback(core->m_render, &postFrameWaiting, &core->m_frames);
    return core;
}

PlayerCore::~PlayerCore()
{
    // The render context goes before the player it renders.
    if (m_render) {
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
        mpv_render_context_free(m_render);
    }
    if (m_handle) {
        mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
        mpv_terminate_destroy(m_handle);
    }
}

QFuture<void> releaseInBackground(std::unique_ptr<PlayerCore> core)
{
    // A raw pointer: the job is the one owner, so the player is never
    // destroyed on the loop by a copy of the job left behind.
    return QtConcurrent::run([core = core.release()] { delete core; });
}

} // namespace kestrovale
