#pragma once

#include "kestrovale/connectivity/member_channel_services.h"
#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"

#include <functional>
#include <memory>

namespace kestrovale {

class EditLeaseRegistry;
class ScriptRepository;

struct SessionChannelServicesSettings {
    /// What linked members may read and edit; none: an empty library.
    std::shared_ptr<SharedLibrary> library;
    /// Linked devices may see this computer's library, read at each use;
    /// unset: off.
    std::function<bool()> networkFolders;
    /// The edit pens of this computer's texts, shared by every channel;
    /// none: one made for these services.
    std::shared_ptr<EditLeaseRegistry> leases;
    /// Where members' changes under their pens are saved; none: the
    /// library's repository.
    std::shared_ptr<ScriptRepository> scripts;
    /// Whether this computer exchanges texts with the member of that key
    /// now, asked at each change under a pen; unset: while it is linked.
    std::function<bool(const QString &memberKey)> exchangesTexts;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<WallClock> wallClock = WallClock::system();
};

/// The session services of every member channel: media asks of the member,
/// offers to it and its asks of this computer's library, its library
/// mirrored, this computer's library published to it (the entries the
/// hub's library feed gives), and edit pens both ways. The library's media
/// is served only to a linked member while network folders are shared;
/// any other member sees only what was offered to it.
/// A pen is granted only on a text of the library; a change under it is
/// saved only over a writable text stored here, keeping its local flags.
/// A member's pens outlive its channel: the owner drops them from `leases`
/// when the member leaves, so that a member back on a new connection keeps
/// them.
MemberChannelServicesFactory sessionChannelServices(SessionChannelServicesSettings settings);

} // namespace kestrovale
