#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QString>

namespace kestrovale {

/// Keeps the process out of the system's power throttling while a read is
/// active, by holding read activities with the host on "kestrovale/device".
/// The ids held live in the engine's `EngineScope`, one set for the
/// process. Nothing waits for the host: a host without the device service
/// is tolerated quietly, any other failure is written as a diagnostic line
/// ("[read-priority] begin(id) failed: ...") and the held set is kept.
class ReadPriorityGuard
{
public:
    static constexpr QStringView channelName = u"kestrovale/device";

    /// Asks the host once per id; an empty id does nothing.
    static void begin(AppEngine &engine, const QString &id);
    /// Only an id that is held is ended with the host.
    static void end(AppEngine &engine, const QString &id);
    /// Drops every activity, those an earlier run left with the host included.
    static void releaseAll(AppEngine &engine);
};

} // namespace kestrovale
