#pragma once

#include "kestrovale/media_pool/media_player_services.h"

namespace kestrovale {

/// The services with every empty member filled.
struct ResolvedMediaPlayerServices {
    MediaPlayerBackend backend;
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<MediaSound> sound;
    WindowManagement *window = nullptr;
    MediaKeyPositions keys;
};

/// Fills what `given` leaves empty from the engine of `host`'s window, else
/// from the process: the libmpv player, the engine's timers and clock, its
/// sound and its main window.
ResolvedMediaPlayerServices resolveMediaPlayerServices(QWidget *host, MediaPlayerServices given);

} // namespace kestrovale
