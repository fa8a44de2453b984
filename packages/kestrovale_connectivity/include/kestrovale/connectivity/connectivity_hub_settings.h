#pragma once

#include "kestrovale/connectivity/unlink_notices.h"
#include "kestrovale/connectivity/client_dialers.h"
#include "kestrovale/connectivity/device_identity.h"
#include "kestrovale/connectivity/hub_texts_pen.h"
#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/connectivity/lan_addresses.h"
#include "kestrovale/connectivity/lan_host_leg.h"
#include "kestrovale/connectivity/member_channel_services.h"
#include "kestrovale/connectivity/random_bytes.h"
#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/relay_config.h"

#include <QCoroTask>

#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

class DeviceRegistry;
class MdnsSessionAdvertiser;
class MdnsSessionBrowser;
class ScriptRepository;
class SealedDialReplayGuard;
class SecureKnownDevicesStore;

/// What the connectivity hub is built from. Start-up owns each piece and
/// keeps it for the program's life; the hub only uses them.
struct ConnectivityHubSettings {
    /// This computer's id, name and kind in every hello, welcome, advert
    /// and link.
    DeviceIdentity identity;
    /// The mDNS advert of the hosted session; none: nothing is advertised.
    std::shared_ptr<MdnsSessionAdvertiser> advertiser;
    /// The mDNS advert of the cast inbox; none: nothing is advertised.
    std::shared_ptr<MdnsSessionAdvertiser> inboxAdvertiser;
    /// Sightings of sessions on the LAN; none: nothing is sighted.
    std::shared_ptr<MdnsSessionBrowser> browser;
    /// Paired and linked devices, their tokens and removed marks.
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    /// The one list of devices seen nearby or paired, which the devices
    /// addable nearby are drawn from; none: nothing is addable.
    std::shared_ptr<DeviceRegistry> deviceRegistry;
    /// Devices owed an unlink notice; none: no notice is sent.
    std::shared_ptr<UnlinkNotices> unlinkNotices;
    /// Libraries and drafts kept from linked devices; none: nothing kept.
    std::shared_ptr<KeptTexts> keptTexts;
    /// The library served to linked members; none: an empty one.
    std::shared_ptr<SharedLibrary> sharedLibrary;
    /// Imports and writes texts that arrive from devices (texts given,
    /// taken, pulled, and drafts that conflict with their device's text);
    /// none: nothing is imported.
    std::shared_ptr<ScriptRepository> scripts;
    /// The pen the drafts of linked devices' texts settle with; none: the
    /// pen of the hub's member channels. Without `keptTexts` the hub keeps
    /// no drafts.
    std::shared_ptr<HubTextsPen> textsPen;
    /// The key of this computer's presence mailbox on the relay; never
    /// logged.
    QString presenceKey;
    /// The engine's one guard against replayed sealed dials, for every dial
    /// the hub opens; none: one in memory for the hub's life.
    std::shared_ptr<SealedDialReplayGuard> dialGuard;
    /// Rooms for hosting over the internet; empty: LAN only.
    RelayConfig relay;
    /// The sharing setting "LAN only", read at each use; unset: off.
    std::function<bool()> lanOnly;
    /// Linked devices may see this computer's library, read at each use;
    /// unset: off.
    std::function<bool()> networkFolders;
    /// The folder of the proxy video cache.
    QString proxyCache;
    /// A measurement objection heard from a linked device, with the time it
    /// was issued.
    std::function<void(qint64 issuedAtMs)> adoptObjection;

    /// PINs, session ids and tokens draw from it.
    RandomBytes random = secureRandomBytesSource();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// The computer's IPv4 interfaces, for the invite's address.
    InterfaceLister interfaces = systemAddressCandidates;
    /// Opens the LAN leg of each hosting run; unset: the WebSocket server on
    /// every IPv4 address.
    LanHostBinder bindLan;
    /// The session services of each member channel; unset: services that
    /// do nothing.
    MemberChannelServicesFactory channelServices;
    /// How the hub dials other devices (joins and calls); unset: the real
    /// WebSocket and relay clients on `timers`.
    ClientDialers dialers;

    // Media of linked devices.
    /// Where media pulls write their files.
    std::shared_ptr<FileSystem> files = FileSystem::system();
};

} // namespace kestrovale
