#pragma once

#include "kestrovale/voice_packs/desktop_voice_engines.h"

namespace kestrovale {

class ServiceLocator;

/// What every set of voice engines of one engine takes from its registered
/// services: the chosen microphone, the fault reporter, the offline
/// preference (read now), the switch-models setting, voice lock, the
/// process's model host and the voice-activity model. A
/// callback reaches its service through `whileAlive`, so it never keeps the
/// service past the engine's end, and is empty where the service is not
/// registered. The caller adds what is its own (the chosen pack, the fault
/// surface, the fetch question, the timers, ...).
DesktopVoiceEnginesSettings registeredVoiceEnginesSettings(const ServiceLocator &services);

} // namespace kestrovale
