/*
 * Ties the hub's parts together and answers questions about the hosted session from the shared
 * State behind d. The constructor fills in missing settings, then connects the browser, registry,
 * stores and host control, so that a change in one refreshes what depends on it and is passed on
 * as the hub's own signals. Most public methods read State or forward to it. Work that can outlast
 * the hub holds a copy of the alive mark, which the destructor clears first, and has to check it
 * after every wait.
 */
#include "kestrovale/connectivity/connectivity_hub.h"

#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/session_channel_services.h"
#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/session/device_registry.h"
#include "channel_pen.h"
#include "connectivity_log.h"
#include "hub_state.h"

namespace kestrovale {

namespace {

/// Kept texts of a device that is not linked (demoted, forgotten, never
/// linked) go; nothing is decided before the known devices have loaded.
void eraseUnlinked(const SecureKnownDevicesStore &knownDevices, KeptTexts *keptTexts)
{
    if (!keptTexts || !knownDevices.isLoaded())
        return;
    for (const QString &deviceId : keptTexts->deviceIds()) {
        const std::optional<KnownDeviceRecord> record = knownDevices.record(deviceId);
        if (!record || record->tier != DeviceTier::linked)
            keptTexts->erase(deviceId);
    }
}

// One missing dialer replaces the whole set: a caller that gives two of the three gets three real
// ones, and its own two are dropped.
ConnectivityHubSettings withRealDialers(ConnectivityHubSettings settings)
{
    if (!settings.dialers.lanRedialing || !settings.dialers.lanOnce || !settings.dialers.relayMember)
        settings.dialers = ClientDialers::real(settings.timers, settings.clock);
    return settings;
}

} // namespace

// The later initialisers read settings, so State must declare it ahead of localNetwork and
// control. Running withRealDialers there also means that control is given a complete set of
// dialers.
ConnectivityHub::State::State(ConnectivityHub *hub, ConnectivityHubSettings given)
    : q(hub), settings(withRealDialers(std::move(given))), localNetwork(settings.timers),
      control(HostControl::Settings{.deviceId = settings.identity.id,
                                    .deviceName = settings.identity.name,
                                    .timers = settings.timers,
                                    .dialers = settings.dialers,
                                    .onPaired =
                                        [this](const QString &hostId, const QString &token) {
                                            rememberJoinedHost(hostId, token);
                                        },
                                    .versionMemory = settings.knownDevices})
{
    if (!settings.sharedLibrary)
        settings.sharedLibrary = std::make_shared<SharedLibrary>();
    if (!settings.bindLan)
        settings.bindLan = webSocketLanHost(QHostAddress::AnyIPv4, settings.timers, settings.clock);
    // Comes after the sharedLibrary default, because the services are handed that pointer now and
    // would not see one filled in later. The exchangesTexts callback uses this State, so it must
    // not be called once the State is gone.
    if (!settings.channelServices)
        settings.channelServices = sessionChannelServices(
            {.library = settings.sharedLibrary,
             .networkFolders = settings.networkFolders,
             .leases = penRegistry(),
             .scripts = settings.scripts,
             .exchangesTexts = [this](const QString &key) { return exchangesWith(key); },
             .timers = settings.timers,
             .wallClock = settings.wallClock});
}

ConnectivityHub::ConnectivityHub(ConnectivityHubSettings settings, QObject *parent)
    : d(std::make_unique<State>(this, std::move(settings)))
{
    setParent(parent);
    State &s = *d;
    s.pairing = std::make_shared<LazyPairing>(s.settings.knownDevices);

    if (s.settings.advertiser)
        connect(&s.settings.advertiser->state(), &MdnsStateCell::changed, this,
                [this](MdnsServiceState state) { d->localNetwork.advertState(state); });
    if (s.settings.browser)
        connect(&s.settings.browser->state(), &MdnsStateCell::changed, this,
                [this](MdnsServiceState state) { d->localNetwork.browseState(state); });
    // A change in the sighted hosts can open a way to reconnect or a direct path, so both are
    // tried again each time; the link seeker is told only while a session is hosted.
    if (s.settings.browser)
        connect(s.settings.browser.get(), &MdnsSessionBrowser::hostsChanged, this, [this] {
            if (d->hostSession)
                d->tellLinkSeeker();
            d->maybeAutoReconnect();
            d->seekDirectPaths();
        });
    // A device seen anew or lost may be sought or shared with differently.
    if (s.settings.deviceRegistry)
        connect(s.settings.deviceRegistry.get(), &DeviceRegistry::devicesChanged, this, [this] {
            if (d->hostSession)
                d->tellLinkSeeker();
            d->reevaluateLibrarySharing();
            d->maybeAutoReconnect();
            d->seekDirectPaths();
            Q_EMIT changed();
        });
    connect(&s.localNetwork, &LocalNetworkWatch::accessChanged, this, &DesktopConnectivity::changed);
    connect(&s.control, &HostControl::changed, this, &DesktopConnectivity::changed);
    connect(&s.control, &HostControl::scriptReceived, this, &DesktopConnectivity::remoteScript);
    connect(&s.control, &HostControl::snapshotReceived, this, &DesktopConnectivity::remoteSnapshot);

    if (s.settings.keptTexts)
        connect(s.settings.keptTexts.get(), &KeptTexts::changed, this, [this] {
            // Dropped before changed() goes out, since a listener may ask for the kept sources
            // from within its slot and would otherwise get the old ones.
            d->keptSources.reset();
            Q_EMIT changed();
        });
    if (s.settings.knownDevices) {
        connect(s.settings.knownDevices.get(), &Observable::changed, this, [this] {
            d->keptSources.reset();
            eraseUnlinked(*d->settings.knownDevices, d->settings.keptTexts.get());
            d->reevaluateLibrarySharing();
            if (d->hostSession)
                d->tellLinkSeeker();
            // The kept libraries listed follow the devices' tiers.
            Q_EMIT changed();
        });
        // The store may have loaded before the connection above was made, and no signal would then
        // announce it. With a store still unloaded this call does nothing, and the first change
        // after loading does the work.
        eraseUnlinked(*s.settings.knownDevices, s.settings.keptTexts.get());
    }
    if (s.settings.keptTexts) {
        // A conflicting draft becomes a text of the library the members'
        // texts are imported into.
        ImportScriptJson importScript;
        // Without a repository importScript stays an empty function. The lambda holds the
        // repository by shared pointer, not through the hub.
        if (const std::shared_ptr<ScriptRepository> scripts = s.settings.scripts)
            importScript = [scripts](QString json) { return scripts->importScriptJson(std::move(json)); };
        s.texts = std::make_unique<HubTexts>(HubTextsSettings{
            .kept = s.settings.keptTexts,
            .pen = s.settings.textsPen ? s.settings.textsPen : channelPen(*this, s.alive),
            .importScript = std::move(importScript),
            .timers = s.settings.timers,
            .wallClock = s.settings.wallClock,
            .debugLog = [](const QString &line) { qCInfo(connectivityLog).noquote() << line; }});
    }
    s.makeUnlinkDebts();
    s.freshHosting = std::make_unique<FreshHostingWindow>(s.settings.timers, s.settings.clock, [this] {
        d->maybeAutoReconnect();
        Q_EMIT changed();
    });
}

// The alive mark goes false first, so that anything the later steps set off already finds the hub
// gone. The host subscriptions are cut by hand while d still exists, so no later signal reaches a
// slot that would use it.
ConnectivityHub::~ConnectivityHub()
{
    *d->alive = false;
    d->cancelOwnTimers();
    d->stopLibraryFeed();
    for (const QMetaObject::Connection &connection : d->hostSubscriptions)
        QObject::disconnect(connection);
}

void ConnectivityHub::State::cancelOwnTimers()
{
    // A timer still pending when the program quits would outlive the hub
    // with all its callback holds: the guard only keeps it from running.
    TimerSource &timers = *settings.timers;
    // Zero means no timer here, whereas autoReconnectTimer uses an empty optional. The exchange
    // clears the field as the id is taken, so a second call cancels nothing twice.
    if (castLostTimer)
        timers.cancel(std::exchange(castLostTimer, 0));
    if (autoReconnectTimer)
        timers.cancel(*std::exchange(autoReconnectTimer, std::nullopt));
    for (const TimerId timer : std::as_const(callBackTimers))
        timers.cancel(timer);
    callBackTimers.clear();
    for (const TimerId timer : std::as_const(arrivalTimers))
        timers.cancel(timer);
    arrivalTimers.clear();
}

void ConnectivityHub::setReadOpen(std::function<bool()> readOpen)
{
    d->readOpen = std::move(readOpen);
}

void ConnectivityHub::setCastVoiceFactory(CastVoiceFactory factory)
{
    d->castVoiceFactory = std::move(factory);
}

const CastVoiceFactory &ConnectivityHub::castVoiceFactory() const
{
    return d->castVoiceFactory;
}

bool ConnectivityHub::isHosting() const
{
    return d->hostSession != nullptr;
}

QCoro::Task<void> ConnectivityHub::startHosting()
{
    return d->start();
}

QCoro::Task<void> ConnectivityHub::stopHosting()
{
    return d->stop();
}

QCoro::Task<void> ConnectivityHub::restartHosting()
{
    // The cast inbox closes with the host and opens again after it.
    const std::shared_ptr<bool> living = d->alive;
    // Noted before anything is closed, because d->inbox no longer tells at the end whether it was
    // open.
    const bool inboxOpen = d->inbox != nullptr;
    if (inboxOpen) {
        auto closing = stopCastInbox();
        co_await closing;
    }
    // The hub may be destroyed during any of these waits. The local copy of the mark can be read
    // without touching this, and it must be checked before d is used again. A hub that went away
    // during the stop therefore starts nothing.
    if (!*living)
        co_return;
    auto stopping = d->stop();
    co_await stopping;
    if (!*living)
        co_return;
    auto starting = d->start();
    co_await starting;
    if (!*living || !inboxOpen)
        co_return;
    auto opening = startCastInbox();
    co_await opening;
}

std::optional<int> ConnectivityHub::hostPort() const
{
    // Both are needed: a session without a LAN host has no port to give.
    if (!d->hostSession || !d->lanHost)
        return std::nullopt;
    return d->lanHost->port;
}

QString ConnectivityHub::hostSecret() const
{
    // A PIN still held in d is not given out while no session is hosted.
    return d->hostSession ? d->pin : QString();
}

QString ConnectivityHub::pin() const
{
    return hostSecret();
}

const std::optional<SessionInvite> &ConnectivityHub::invite() const
{
    return d->invite;
}

const QList<HostMember> &ConnectivityHub::members() const
{
    // This refers to the hub's live list; copy it before a wait or a call that may change the
    // members.
    return d->members;
}

HostSession *ConnectivityHub::hostSession() const
{
    return d->hostSession.get();
}

const RelayConfig &ConnectivityHub::relay() const
{
    return d->settings.relay;
}

bool ConnectivityHub::mayHostOverInternet() const
{
    // lanOnly is asked on each call, so the answer can change while the hub lives; left unset, it
    // forbids nothing. With a relay configured and lanOnly returning true, the result is false.
    return !d->settings.relay.isEmpty() && !(d->settings.lanOnly && d->settings.lanOnly());
}

std::optional<int> ConnectivityHub::relayLeg() const
{
    return d->relayLeg;
}

bool ConnectivityHub::takesCalls(const QString &callerId) const
{
    return d->takesCalls(callerId);
}

void ConnectivityHub::publish(const SessionSnapshot &snapshot)
{
    d->publish(snapshot);
}

void ConnectivityHub::setScript(const SessionScriptMessage &message)
{
    d->setScript(message);
}

void ConnectivityHub::withdrawScript()
{
    d->withdrawScript();
}

const MemberChannel *ConnectivityHub::channelOf(const QString &memberKey) const
{
    const auto found = d->channels.find(memberKey);
    // The pointer is borrowed from the channel map and lasts no longer than its entry allows, so
    // look it up again after a wait.
    return found == d->channels.end() ? nullptr : found->second.get();
}

QStringList ConnectivityHub::channelKeys() const
{
    return d->channelOrder;
}

std::optional<QString> ConnectivityHub::memberOfConnection(const QString &connectionId) const
{
    const auto found = d->memberOfConnection.constFind(connectionId);
    return found == d->memberOfConnection.cend() ? std::nullopt : std::optional<QString>(*found);
}

bool ConnectivityHub::isControllerMember(const QString &memberKey) const
{
    // Role and key must match in the same entry; one controller entry is enough if a key occurs
    // more than once.
    return std::ranges::any_of(d->members, [&memberKey](const HostMember &member) {
        return member.role == SessionRole::controller && memberKeyOf(member) == memberKey;
    });
}

bool ConnectivityHub::showIsOn() const
{
    // A cast in is a show of its own; otherwise the read and the last
    // snapshot decide.
    if (d->bridging() || d->acceptingCast || d->castHostId)
        return true;
    if (d->readOpen && d->readOpen())
        return true;
    // The hosted session's snapshot comes first; the hub's own copy serves when there is no
    // session or the session has none yet.
    std::optional<SessionSnapshot> snapshot = d->hostSession ? d->hostSession->lastSnapshot() : std::nullopt;
    if (!snapshot)
        snapshot = d->lastSnapshot;
    if (!snapshot)
        return false;
    // Any one sign is enough: a snapshot that is not playing and presents to nobody still counts
    // while its phase is preparing.
    return !snapshot->presentTo.isEmpty() || snapshot->playing || snapshot->phase == SessionPhase::running
        || snapshot->phase == SessionPhase::preparing;
}

bool ConnectivityHub::hasLocalDisplay() const
{
    // The namespace is spelled out because the plain name would find this member function instead
    // of the free one.
    return kestrovale::hasLocalDisplay(d->members, [this](const QString &connectionId) {
        return d->remoteAddressOf(connectionId);
    });
}

QStringList ConnectivityHub::localDisplayWindowIds() const
{
    return kestrovale::localDisplayWindowIds(d->members, [this](const QString &connectionId) {
        return d->remoteAddressOf(connectionId);
    });
}

std::optional<QHostAddress> ConnectivityHub::remoteAddressOf(const QString &connectionId) const
{
    return d->remoteAddressOf(connectionId);
}

std::optional<VoiceInputs> ConnectivityHub::voiceInputsOf(const QString &deviceId) const
{
    const auto found = d->voiceInputs.constFind(deviceId);
    return found == d->voiceInputs.cend() ? std::nullopt : std::optional<VoiceInputs>(*found);
}

std::optional<ScreenRigState> ConnectivityHub::screenRigOf(const QString &deviceId) const
{
    const auto found = d->screenRigs.constFind(deviceId);
    return found == d->screenRigs.cend() ? std::nullopt : std::optional<ScreenRigState>(*found);
}

bool ConnectivityHub::sendVoiceSource(const QString &deviceId, const VoiceSourceSet &order)
{
    const auto found = d->channels.find(deviceId);
    if (found == d->channels.end())
        return false;
    // True means that the order was handed to the channel, not that the device has received or
    // applied it.
    found->second->send(order);
    return true;
}

HubTexts *ConnectivityHub::texts() const
{
    return d->texts.get();
}

QString ConnectivityHub::thisDeviceId() const
{
    return d->settings.identity.id;
}

const DeviceIdentity &ConnectivityHub::identity() const
{
    return d->settings.identity;
}

LocalNetworkWatch &ConnectivityHub::localNetwork()
{
    return d->localNetwork;
}

SecureKnownDevicesStore *ConnectivityHub::knownDeviceStore() const
{
    return d->settings.knownDevices.get();
}

DeviceRegistry *ConnectivityHub::deviceRegistry() const
{
    return d->settings.deviceRegistry.get();
}

QList<KnownDevice> ConnectivityHub::knownDevices() const
{
    const DeviceRegistry *registry = d->settings.deviceRegistry.get();
    // No registry and an empty registry look the same to the caller.
    return registry ? registry->devices() : QList<KnownDevice>{};
}

const std::optional<SessionSnapshot> &ConnectivityHub::lastSnapshot() const
{
    // Unlike showIsOn, this does not ask the hosted session for its snapshot, so the two can rest
    // on different ones.
    return d->lastSnapshot;
}

const std::optional<SessionScriptMessage> &ConnectivityHub::lastScript() const
{
    return d->lastScript;
}

} // namespace kestrovale
