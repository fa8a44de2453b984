#pragma once

#include "kestrovale/connectivity/member_channel_services.h"
#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"

#include <functional>
#include <memory>

namespace kestrovale {

class EditLeaseRegistry;
class MediaTransferReceiver;

struct SessionChannelServicesSettings {
    /// What linked members may read and edit; none: an empty library.
    std::shared_ptr<SharedLibrary> library;
    /// Linked devices may see this computer's library, read at each use;
    /// unset: off.
    std::function<bool()> networkFolders;
    /// The edit pens of this computer's texts, shared by every channel;
    /// none: one made for these services.
    std::shared_ptr<EditLeaseRegistry> leases;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// Told of each channel's media receiver as the channel is made, so
    /// that its owner can fetch from the member; the receiver is gone once
    /// the channel is.
    std::function<void(const MemberChannelContext &context, std::weak_ptr<MediaTransferReceiver> receiver)>
        onReceiver;
};

/// The session services of every member channel: media asks of the member,
/// offers to it and its asks of this computer's library, its library
/// mirrored, this computer's library published to it (the entries the
/// hub's library feed gives), and edit pens both ways. The library's media
/// is served only to a linked member while network folders are shared;
/// any other member sees only what was offered to it.
/// A pen is granted only on a text of the library.
MemberChannelServicesFactory sessionChannelServices(SessionChannelServicesSettings settings);

} // namespace kestrovale
