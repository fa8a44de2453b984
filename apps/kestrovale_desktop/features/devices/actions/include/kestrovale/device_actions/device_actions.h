#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/domain/script.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DeviceAliasStore;
class SecureKnownDevicesStore;

namespace l10n {
class AppLocalizations;
}

/// Opens the add-device sheet over `page`, naming the device it was opened
/// for; ends when the sheet has closed.
using AddDeviceSheetOpener = std::function<QCoro::Task<void>(QWidget *page, std::optional<QString> about)>;

/// What the device actions act on. Everything but `page` and `hub` may be
/// left empty: the part that needs it then does nothing.
struct DeviceActionsInputs {
    /// The main window's page: every notice and dialog shows over it, and
    /// nothing continues after a wait once it is gone.
    QPointer<QWidget> page;
    std::shared_ptr<DesktopConnectivity> hub;
    std::shared_ptr<DeviceAliasStore> aliases;
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    /// "Add to my devices" of a device's menu.
    std::function<void(const QString &deviceId)> promoteDevice;
    /// Unset: `showAddDeviceSheet` over the hub when it is the real one.
    AddDeviceSheetOpener addDeviceSheet;
};

/// A script's title as the device actions' notices name it: the title as
/// stored unless it is blank, else "Untitled text".
QString deviceActionTitleOf(const l10n::AppLocalizations &texts, const Script &script);

/// What the main window does to a linked device and to the texts that move
/// between it and this computer: its menu of actions, renaming, the screen
/// set-up, forgetting, adding a device, calling one back, and sending,
/// copying, taking and giving texts. Each action tells how it ended in a
/// notice over the page, where it says anything. A running action holds
/// what it needs itself, so it may end after this object.
class DeviceActions
{
public:
    explicit DeviceActions(DeviceActionsInputs inputs);

    /// The user's alias for the device, else the name of its mounted
    /// source, else the id itself.
    QString deviceName(const QString &deviceId) const;

    /// The device's menu in the device actions modal, titled with its rail
    /// label: built from its mounted source when it has one, else from the
    /// hub's registry entry; nothing for a device the hub knows neither way.
    QCoro::Task<void> manageDevice(QString deviceId) const;
    /// The rename dialog over the device's name; the name saved becomes its
    /// alias, an empty one removes the alias. Saving the name unchanged
    /// leaves the aliases as they are, so that a device's own name is not
    /// frozen into an alias.
    QCoro::Task<void> renameDevice(QString deviceId) const;
    /// The mirroring and text size dialog of the device's screen.
    QCoro::Task<void> screenRig(QString deviceId) const;
    /// Asks before the device is forgotten, naming it by its alias, else its
    /// mounted source's name, else its stored record's, else its id.
    QCoro::Task<void> forgetAsked(QString deviceId) const;
    /// The add-device sheet, telling what to do on the device `about` names.
    QCoro::Task<void> addDevice(std::optional<QString> about = std::nullopt) const;
    /// Dials the device back into this computer's show and says why that
    /// failed: a server down or a device out of reach in a notice, a
    /// device that must be paired again with the add-device sheet. The
    /// device is named by its registry entry here, not by its alias, so
    /// that the sheet tells the user the name the device itself shows.
    QCoro::Task<void> reverseDial(QString deviceId) const;

    /// Offers this computer's text to the device; a notice says it went, or
    /// that no device can take it.
    void sendScriptToDevice(const QString &deviceId, const Script &script) const;
    /// Copies a device's text into this computer's library; a notice once
    /// the copy is kept.
    QCoro::Task<void> copyScriptToThisMac(Script script) const;
    /// Moves the device's text here. A device that does not move texts
    /// gets it copied instead.
    QCoro::Task<void> takeScriptToThisMac(QString deviceId, Script script) const;
    /// Moves this computer's text to the device. A device that does not
    /// move texts is offered it instead.
    QCoro::Task<void> giveScriptToDevice(QString deviceId, Script script) const;

private:
    std::shared_ptr<const DeviceActionsInputs> m_in;
};

} // namespace kestrovale
