/*
 * Forwards a show's questions and commands to the connectivity hub or to the known-devices store
 * and returns what they answer. Connections, hosting, strips and versions go to the hub; loading
 * state, host tokens and remembered microphones go to the store. Nothing is cached here, so an
 * answer holds only for the moment of the call and has to be asked for again after `changed`.
 */
#include "kestrovale/show/connectivity_show_hub.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"

namespace kestrovale {

ConnectivityShowHub::ConnectivityShowHub(ConnectivityHub &hub, SecureKnownDevicesStore &store,
                                         QObject *parent)
    : ShowHub(parent), m_hub(hub), m_store(store)
{
    // Signal to signal: a change of the hub is passed on at once and without saying what changed.
    // A change of both hub and store is therefore told twice.
    connect(&hub, &DesktopConnectivity::changed, this, &Observable::changed);
    connect(&store, &Observable::changed, this, &Observable::changed);
}

ConnectivityShowHub::~ConnectivityShowHub() = default;

QList<HostMember> ConnectivityShowHub::members() const
{
    return m_hub.members();
}

bool ConnectivityShowHub::isOwnScreen(const HostMember &member) const
{
    // The qualified name picks the free function; unqualified, the lookup would stop at this
    // member, which takes one argument. The lambda lets that function look up a connection's
    // remote address in the hub.
    return kestrovale::isOwnScreen(member, [this](const QString &connectionId) {
        return m_hub.remoteAddressOf(connectionId);
    });
}

bool ConnectivityShowHub::isHosting() const
{
    return m_hub.isHosting();
}

QCoro::Task<void> ConnectivityShowHub::startHosting()
{
    // Hands on the hub's own task without awaiting it here, so its outcome reaches the caller
    // directly.
    return m_hub.startHosting();
}

void ConnectivityShowHub::disconnectDevice(const QString &deviceId)
{
    m_hub.disconnectDevice(deviceId);
}

QCoro::Task<bool> ConnectivityShowHub::reconnect(QString deviceId)
{
    // The id is taken by value and moved on, so the task doesn't depend on a string of the
    // caller's.
    return m_hub.reconnect(std::move(deviceId));
}

QList<MountedSource> ConnectivityShowHub::sources() const
{
    return m_hub.sources();
}

std::optional<MountedSource> ConnectivityShowHub::sourceFor(const QString &deviceId) const
{
    return m_hub.sourceFor(deviceId);
}

QList<KnownDevice> ConnectivityShowHub::registryDevices() const
{
    // The list comes from the hub, although the other remembered facts below are read from the
    // store.
    return m_hub.knownDevices();
}

QString ConnectivityShowHub::thisDeviceId() const
{
    return m_hub.thisDeviceId();
}

bool ConnectivityShowHub::saidGoodbye(const QString &deviceId) const
{
    return m_hub.saidGoodbye(deviceId);
}

bool ConnectivityShowHub::isReconnecting(const QString &deviceId) const
{
    return m_hub.isReconnecting(deviceId);
}

std::optional<QString> ConnectivityShowHub::castingDeviceId() const
{
    return m_hub.castingDeviceId();
}

bool ConnectivityShowHub::isJoined() const
{
    return m_hub.isJoined();
}

bool ConnectivityShowHub::showsStrip(const QString &memberId) const
{
    return m_hub.showsStrip(memberId);
}

bool ConnectivityShowHub::setsStripApart(const QString &memberId) const
{
    return m_hub.setsStripApart(memberId);
}

bool ConnectivityShowHub::showsVersions(const QString &memberId) const
{
    return m_hub.showsVersions(memberId);
}

std::optional<StripState> ConnectivityShowHub::stripStateOf(const QString &memberId) const
{
    return m_hub.stripStateOf(memberId);
}

std::optional<VoiceInputs> ConnectivityShowHub::voiceInputsOf(const QString &deviceId) const
{
    return m_hub.voiceInputsOf(deviceId);
}

void ConnectivityShowHub::stripChoiceChanged()
{
    m_hub.stripChoiceChanged();
}

void ConnectivityShowHub::syncVersions()
{
    m_hub.syncVersions();
}

void ConnectivityShowHub::placeStrip(const QString &memberId, const StripRect &rect)
{
    m_hub.placeStrip(memberId, rect);
}

bool ConnectivityShowHub::knownDevicesLoaded() const
{
    return m_store.isLoaded();
}

bool ConnectivityShowHub::holdsHostToken(const QString &deviceId) const
{
    // Tells only whether a token is there; its value stays out of the show.
    return m_store.tokenFor(deviceId).has_value();
}

std::optional<RememberedVoiceInputs> ConnectivityShowHub::lastVoiceInputsOf(const QString &deviceId) const
{
    return m_store.lastVoiceInputsOf(deviceId);
}

std::optional<QString> ConnectivityShowHub::preferredVoiceInputOf(const QString &deviceId) const
{
    return m_store.preferredVoiceInputOf(deviceId);
}

void ConnectivityShowHub::setPreferredVoiceInput(const QString &deviceId, const QString &inputId)
{
    m_store.setPreferredVoiceInput(deviceId, inputId);
}

} // namespace kestrovale
