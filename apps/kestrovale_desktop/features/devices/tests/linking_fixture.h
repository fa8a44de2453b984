#pragma once

// The base of the tests of linking as the main window drives it: a real hub
// on loopback, devices paired before that join it by their tokens, the
// user's aliases, a notice host over the window, and the link dialogs
// answered by pressing their buttons.

#include "desk_window_test.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/engine/preference_store.h"

#include <QHash>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kestrovale::testing {

class LinkingTest : public DeskWindowTest
{
protected:
    LinkingTest()
    {
        hubs.build();
        hubs.host();
        notices = new KestrovaleNoticeHost(window.get());
    }
    ~LinkingTest() override
    {
        window.reset();
        hubs.close(tablet);
        // A tablet dropped by the hub may be redialling; its dial ends by its
        // own time limit, on the virtual clock.
        hubs.clock->advance(ReconnectingClientTransport::redialOpenLimit);
        drainEvents();
    }

    /// A device paired before joins the show with the token it keeps: only
    /// a device that proved its pairing may link. Null when it did not get in.
    std::unique_ptr<TransportMemberSession> pairedJoins(const QString &deviceId, const QString &name)
    {
        QString &token = tokens[deviceId];
        if (token.isEmpty()) {
            token = hubs.knownDevices->remember(deviceId, name).value_or(QString());
            hubs.knownDevices->note(deviceId,
                                    DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                                    DeviceKind::phone);
        }
        std::unique_ptr<TransportMemberSession> member = hubs.dialLan(
            hubs.hostUrl(),
            MemberSessionSettings{.deviceId = deviceId,
                                  .deviceName = name,
                                  .role = SessionRole::controller,
                                  .credential = token,
                                  .credentialPlace = LanCredentialPlace::storedToken});
        if (!member || !hubs.connected(*member))
            return nullptr;
        return member;
    }
    /// "tab", paired as "Tablet", joins.
    void tabletJoins()
    {
        tablet = pairedJoins(QStringLiteral("tab"), QStringLiteral("Tablet"));
        ASSERT_TRUE(tablet);
        ASSERT_TRUE(hubs.stepUntil([this] {
            return hubs.hub->sourceFor(QStringLiteral("tab")).has_value();
        }));
    }
    /// Five other devices linked already.
    void fiveLinked()
    {
        for (int index = 0; index < SecureKnownDevicesStore::linkLimit; ++index) {
            const QString id = QStringLiteral("other%1").arg(index);
            hubs.knownDevices->remember(id, id);
            hubs.knownDevices->note(id,
                                    DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                                    DeviceKind::phone);
            ASSERT_TRUE(hubs.knownDevices->link({.peerId = id,
                                                 .peerName = id,
                                                 .peerToken = QStringLiteral("theirs"),
                                                 .ownToken = hubs.knownDevices->newToken().value()}));
        }
    }
    void nameHere(const QString &deviceId, const QString &alias)
    {
        bool done = false;
        auto renaming = [](DeviceAliasStore &store, QString id, QString name,
                           bool &flag) -> QCoro::Task<void> {
            co_await store.rename(std::move(id), std::move(name));
            flag = true;
        }(*aliases, deviceId, alias, done);
        ASSERT_TRUE(hubs.stepUntil([&done] { return done; }));
    }

    /// The open link dialog, its entrance over; null when none is open. (The
    /// layer has no meta-object of its own, so findChildren would take any
    /// widget.)
    DeskModalOverlay *dialog()
    {
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            auto *overlay = dynamic_cast<DeskModalOverlay *>(child);
            if (overlay && !overlay->isClosing()) {
                overlay->transition()->finish();
                return overlay;
            }
        }
        return nullptr;
    }
    QString title() { return dialog()->findChild<QLabel *>(linkDeviceTitleKey.toString())->text(); }
    void press(QStringView key)
    {
        DeskButton *found = dialog() ? dialog()->findChild<DeskButton *>(key.toString()) : nullptr;
        ASSERT_TRUE(found) << key.toString().toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
    /// The notice on screen now.
    std::optional<NoticeEntryInfo> notice() const
    {
        const auto current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }
    /// Lets what is queued run, so that a notice not shown is not merely late.
    void settle()
    {
        int turns = 0;
        hubs.stepUntil([&turns] { return ++turns > 20; });
    }

    HubFixture hubs{HubLan::loopback};
    std::shared_ptr<DeviceAliasStore> aliases = std::make_shared<DeviceAliasStore>(
        PreferenceStore(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = hubs.folder.filePath(QStringLiteral("preferences.json"))})));
    KestrovaleNoticeHost *notices = nullptr;
    QHash<QString, QString> tokens;
    std::unique_ptr<TransportMemberSession> tablet;
};

} // namespace kestrovale::testing
