#pragma once

#include <QString>

namespace kestrovale {

/// Whether a PulseAudio-speaking sound server (PulseAudio itself, or
/// PipeWire's pulse server) answers on its local socket: PULSE_SERVER when
/// it names one, else "native" in PULSE_RUNTIME_PATH, else in
/// "$XDG_RUNTIME_DIR/pulse". Checked before Qt is asked, so that a missing
/// server is told apart from a missing device, and so that nothing tries
/// to start a server of its own.
bool soundServerReachable();

} // namespace kestrovale
