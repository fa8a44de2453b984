/*
 * Builds the controller's settings from a new desktop video pipeline, a factory that makes a
 * player on each call, and the caller's activity.
 */
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

namespace kestrovale {

DesktopEditorControllerSettings desktopEditorControllerSettings(DesktopActivity &activity)
{
    DesktopEditorControllerSettings settings;
    settings.pipeline = createDesktopVideoPipeline();
    // Looping previews that wait for the user's play.
    settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
        return createDesktopVideoPlayer(true, false);
    };
    // Only the address is handed over, so ownership stays with the caller.
    settings.activity = &activity;
    return settings;
}

} // namespace kestrovale
