#pragma once

#include "kestrovale/devices/show_ports.h"
#include "kestrovale/engine/observable.h"

namespace kestrovale {

class ConnectivityHub;
class SecureKnownDevicesStore;

/// The connectivity hub and its known-devices store as a show sees them.
/// Tells `changed` whenever either of them changes; both outlive it.
class ConnectivityShowHub final : public ShowHub
{
public:
    ConnectivityShowHub(ConnectivityHub &hub, SecureKnownDevicesStore &store, QObject *parent = nullptr);
    ~ConnectivityShowHub() override;

    QList<HostMember> members() const override;
    /// A display window of this computer, joined over loopback.
    bool isOwnScreen(const HostMember &member) const override;
    bool isHosting() const override;
    QCoro::Task<void> startHosting() override;
    void disconnectDevice(const QString &deviceId) override;
    QCoro::Task<bool> reconnect(QString deviceId) override;

    QList<MountedSource> sources() const override;
    std::optional<MountedSource> sourceFor(const QString &deviceId) const override;
    QList<KnownDevice> registryDevices() const override;
    QString thisDeviceId() const override;

    bool saidGoodbye(const QString &deviceId) const override;
    bool isReconnecting(const QString &deviceId) const override;
    std::optional<QString> castingDeviceId() const override;
    bool isJoined() const override;

    bool showsStrip(const QString &memberId) const override;
    bool setsStripApart(const QString &memberId) const override;
    bool showsVersions(const QString &memberId) const override;
    std::optional<StripState> stripStateOf(const QString &memberId) const override;
    std::optional<VoiceInputs> voiceInputsOf(const QString &deviceId) const override;
    void stripChoiceChanged() override;
    void syncVersions() override;
    void placeStrip(const QString &memberId, const StripRect &rect) override;

    bool knownDevicesLoaded() const override;
    /// The store keeps a token this computer issued to the device; a
    /// forgotten device keeps none.
    bool holdsHostToken(const QString &deviceId) const override;
    std::optional<RememberedVoiceInputs> lastVoiceInputsOf(const QString &deviceId) const override;
    std::optional<QString> preferredVoiceInputOf(const QString &deviceId) const override;
    void setPreferredVoiceInput(const QString &deviceId, const QString &inputId) override;

private:
    ConnectivityHub &m_hub;
    SecureKnownDevicesStore &m_store;
};

} // namespace kestrovale
