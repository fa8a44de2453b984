#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/device_identity.h"
#include "kestrovale/connectivity/host_control.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/result.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/member_session.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "kestrovale/session/relay_config.h"
#include "kestrovale/stand_ins/stand_in_devices.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ScriptRepository;

/// Makes this computer the voice source of a member session that asks for
/// it; the object lives as long as that session wants it.
using VoiceSourceFactory = std::function<std::unique_ptr<QObject>(MemberSession &session)>;

/// What the hub is made with.
struct StandInConnectivityInputs {
    DeviceIdentity identity;
    /// The cast inbox's presence credential; never logged.
    QString presenceKey;
    RelayConfig relay;
    QString proxyCacheFolder;
    std::shared_ptr<ScriptRepository> scripts;
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    std::shared_ptr<StandInKeptTextsStore> keptTexts;
    std::function<bool()> lanOnly;
    std::function<bool()> networkFolders;
    /// An objection to usage measurement heard from a linked device.
    std::function<void()> adoptObjection;
};

/// The connectivity hub before shows across devices exist: it knows who
/// this device is, keeps the read's latest snapshot and script and hosts
/// the read for this computer's own display windows and strip only: one
/// host session on a LAN server bound to 127.0.0.1, with a fresh PIN of
/// each hosting run as the windows' secret. It advertises nothing,
/// discovers nothing, opens no port on the network and has no relay leg;
/// linked devices cannot join.
class StandInDesktopConnectivity final : public DesktopConnectivity
{
    Q_OBJECT

public:
    explicit StandInDesktopConnectivity(StandInConnectivityInputs inputs, QObject *parent = nullptr);
    ~StandInDesktopConnectivity() override;

    bool isHosting() const override { return m_host != nullptr; }
    /// Binds the loopback server and hosts the latest script and snapshot;
    /// ends at once when hosting already runs. A server that cannot bind is
    /// logged and leaves the hub not hosting.
    QCoro::Task<void> startHosting() override;
    /// Says goodbye to the windows and closes the server.
    QCoro::Task<void> stopHosting() override;
    void publish(const SessionSnapshot &snapshot) override;
    void setScript(const SessionScriptMessage &message) override;
    void withdrawScript() override;
    std::optional<int> hostPort() const override;
    QString hostSecret() const override { return m_host ? m_pin : QString(); }
    /// A display window of this computer is in the show.
    bool hasLocalDisplay() const override { return !localDisplayWindowIds().isEmpty(); }
    /// No device is known or linked; this device's own id is the identity's.
    QString thisDeviceId() const override { return m_inputs.identity.id; }

    /// Joins another computer's show over the LAN as its operator; the
    /// registry stays empty, so only a typed address finds one.
    bool isJoined() const override { return m_control.isJoined(); }
    QCoro::Task<bool> joinSession(QString address, QString hostName, QString pin) override;
    void leaveSession() override;
    void sendCommand(const SessionCommand &command) override { m_control.send(command); }
    std::optional<SessionScriptMessage> currentRemoteScript() const override { return m_control.script(); }
    std::optional<SessionSnapshot> currentRemoteSnapshot() const override { return m_control.snapshot(); }

    /// Finds no device; ends at once.
    QCoro::Task<void> startDiscovery() { co_return; }
    /// No cast can arrive, so the inbox is never opened.
    void startCastInbox() {}

    void setReadRunning(std::function<bool()> readRunning) { m_readRunning = std::move(readRunning); }
    void setVoiceSourceFactory(VoiceSourceFactory factory) { m_voiceSources = std::move(factory); }
    /// Called for each member session that asks this computer to be its
    /// voice source, once shows can be joined.
    const VoiceSourceFactory &voiceSourceFactory() const { return m_voiceSources; }
    /// The ids of this computer's display windows in the local show: display
    /// members "display:" + window id connected from the loopback address.
    QStringList localDisplayWindowIds() const;
    /// The show's host session while hosting; else null.
    HostSession *hostSession() const { return m_host.get(); }

    const DeviceIdentity &identity() const { return m_inputs.identity; }
    const std::optional<SessionSnapshot> &latest() const { return m_latest; }

private:
    StandInConnectivityInputs m_inputs;
    std::function<bool()> m_readRunning;
    VoiceSourceFactory m_voiceSources;
    std::optional<SessionSnapshot> m_latest;
    std::optional<SessionScriptMessage> m_script;
    std::unique_ptr<HostSession> m_host;
    /// The server inside `m_host`, for its peers' addresses.
    WebSocketHostTransport *m_server = nullptr;
    QString m_pin;
    bool m_starting = false;
    HostControl m_control;
};

/// The texts that ride on a session. Drafts of remote editors kept by
/// earlier versions ("editor.remoteDrafts.v1") stay where they are until
/// the kept drafts exist to take them, so none is lost.
struct StandInHubTexts {
    static QCoro::Task<Result<void, QString>> migrateLegacyDrafts(PreferenceStore preferences);
};

} // namespace kestrovale
