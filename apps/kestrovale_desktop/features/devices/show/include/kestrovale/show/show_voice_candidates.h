#pragma once

#include <QStringList>

namespace kestrovale {

class StandingTicks;

/// The devices that may listen for a read led from the editor: the show's
/// ticked devices, in the order of ticking, without this computer's own
/// screens ("this-computer:" ids), which are this computer.
QStringList showVoiceCandidates(const StandingTicks &ticks);

} // namespace kestrovale
