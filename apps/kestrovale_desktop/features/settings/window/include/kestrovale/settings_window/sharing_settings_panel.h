#pragma once

#include "kestrovale/settings_window/sharing_panel_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace kestrovale {

class ConnectivityHub;
class DesktopConnectivity;
class ServiceLocator;

/// The sessions and sharing section: hosting on and off, the join code,
/// the devices connected now and whether devices off this network may join
/// over the relay. It reads the engine's hub and sharing switches, changes
/// them only through their operations and rebuilds whenever either tells of
/// a change. Without a hub it shows its heading and subtitle alone.
class SharingSettingsPanel : public QWidget
{
public:
    SharingSettingsPanel(const ServiceLocator &services, QWidget *parent);
    ~SharingSettingsPanel() override;

    /// What the panel shows now.
    const SharingPanelState &state() const { return m_state; }
    /// A part by its object name, in the current build.
    QWidget *part(const QString &key) const;

private:
    void rebuild();
    void buildHosted(ConnectivityHub &hub, QVBoxLayout *column);

    std::shared_ptr<DesktopConnectivity> m_connectivity;
    std::shared_ptr<DesktopSharingSettings> m_sharing;
    SharingPanelState m_state;
    /// The restart question of the relay notice is open.
    bool m_confirmingRestart = false;
    QPointer<QWidget> m_body;
};

} // namespace kestrovale
