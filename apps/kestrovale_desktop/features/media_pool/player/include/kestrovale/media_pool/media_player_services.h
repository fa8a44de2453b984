#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/editor/video_playback_controller.h"
#include "kestrovale/media_pool/media_player_keys.h"
#include "kestrovale/media_pool/media_sound.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class AppEngine;
class WindowManagement;

/// A player and the way to show its picture.
struct MediaPlayerBackend {
    std::unique_ptr<VideoPlaybackController> controller;
    /// A new view of the picture, owned by `parent`.
    std::function<QWidget *(QWidget *parent)> buildSurface;
};

/// What the media player runs on. Every member left empty is taken from the
/// engine of the window the player opens over (the process's own without
/// one): tests hand in a scripted player, virtual time and a window manager.
struct MediaPlayerServices {
    /// The libmpv player without looping, starting as soon as it is open.
    std::function<MediaPlayerBackend()> makePlayer;
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<MonotonicClock> clock;
    /// The engine's volume and mute choice.
    std::shared_ptr<MediaSound> sound;
    /// The main window's full screen; null: no window to switch.
    std::optional<WindowManagement *> window;
    /// The platform's key positions.
    std::optional<MediaKeyPositions> keyPositions;
};

/// The volume and mute choice of the engine's players, made on first use over
/// the engine's preference store and kept as long as the engine.
std::shared_ptr<MediaSound> engineMediaSound(AppEngine &engine);

} // namespace kestrovale
