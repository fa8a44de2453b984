#pragma once

#include "kestrovale/connectivity/screen_choices.h"

#include <memory>

namespace kestrovale {

class DesktopWindows;
class LocalScreens;
class StandingTicks;

/// What the hub tells each screen of the show to show, read from the
/// standing choices as they are at the moment it asks: the strip, the full
/// text, the look, the overlay flag and the versions of each device; this
/// computer's display windows show the version of the local screen they
/// stand for, its strip windows this computer's strip version. Without
/// windows this computer has no displays of its own to offer a caster, and
/// without local screens its display windows show the untranslated text.
/// The hooks keep the choices alive; `screens` may go before them.
ScreenChoices showScreenChoices(std::shared_ptr<const StandingTicks> ticks, const LocalScreens *screens,
                                std::shared_ptr<DesktopWindows> windows);

} // namespace kestrovale
