#pragma once

#include "kestrovale/connectivity/connectivity_hub.h"

namespace kestrovale {

class AppEngine;

/// What the hub calls when a show this computer joined asks it to be the
/// voice source: voice engines of its own over the registered speech packs
/// and a voice-source member over the session, both made from the services
/// registered at the moment of the call.
CastVoiceFactory desktopVoiceSourceFactory(AppEngine &engine);

} // namespace kestrovale
