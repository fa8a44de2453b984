#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace kestrovale {

class DesktopConnectivity;
class DeviceIdentityStore;
class MakeNewDeviceButton;
class PreferenceStore;
class SecureKnownDevicesStore;
class ServiceLocator;

/// The stores the devices panel shows and edits; any may be missing.
struct DevicesPanelServices {
    std::shared_ptr<DesktopConnectivity> hub;
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    std::shared_ptr<DeviceIdentityStore> identity;
    /// Where the wish for a new identity is kept.
    std::shared_ptr<PreferenceStore> preferences;

    static DevicesPanelServices from(const ServiceLocator &services);
};

/// The devices section: this computer's name on the network and its
/// rename, the make-new-device button, the phones and screens in this
/// computer's session, the nearby and paired devices with their state, and
/// the note on physical remotes. It keeps only the shown name and whether
/// the paired devices are being loaded; everything listed comes from the
/// hub and its stores, and the list follows the hub and its registry.
class DevicesSettingsPanel : public QWidget
{
public:
    static constexpr QStringView renameKey = u"devices-rename";
    static constexpr QStringView showPairedKey = u"devices-show-paired";

    explicit DevicesSettingsPanel(DevicesPanelServices services, QWidget *parent = nullptr);

    /// The name shown for this computer, or the identity store's error.
    QString shownName() const { return m_name; }
    bool revealing() const { return m_revealing; }
    MakeNewDeviceButton *makeNewDeviceButton() const { return m_makeNew; }

    QCoro::Task<void> rename();
    QCoro::Task<void> showPaired();
    QCoro::Task<void> forget(QString deviceId);

private:
    void rebuildLive();
    QString thisDeviceId() const;
    /// The name the forget question uses: the stored one, the source's, the id.
    QString forgetName(const QString &deviceId) const;

    DevicesPanelServices m_services;
    QString m_name;
    bool m_revealing = false;
    QWidget *m_nameText = nullptr;
    QVBoxLayout *m_nameColumn = nullptr;
    MakeNewDeviceButton *m_makeNew = nullptr;
    QVBoxLayout *m_liveHolder = nullptr;
    QWidget *m_live = nullptr;
};

} // namespace kestrovale
