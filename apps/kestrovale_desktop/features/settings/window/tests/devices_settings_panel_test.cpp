// The devices panel over a hub the test answers for and real identity and
// known-devices stores in memory: the live list, renaming this computer,
// forgetting a device, and making this a new device, refused while live.
#include "devices_panel_tiles.h"
#include "settings_window_fixture.h"

#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/identity_settle.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/identity_fakes.h"
#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/devices/forget_device_dialog.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/settings_window/desk_liveness.h"
#include "kestrovale/settings_window/devices_settings_panel.h"
#include "kestrovale/settings_window/make_new_device_button.h"
#include "kestrovale/session/transport_member_session.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::IdleHub;
using testing::MemoryIdentityKeyStore;
using testing::MemorySecretStore;
using testing::waitUntil;

/// A hub whose show, devices and sources the test sets, and which records
/// what the panel asks of it.
class PanelHub final : public IdleHub
{
public:
    bool joined = false;
    std::optional<QString> casting;
    bool accepting = false;
    QList<KnownDevice> devices;
    QList<MountedSource> mounted;
    QStringList disconnected;
    QStringList forgotten;

    bool isJoined() const override { return joined; }
    std::optional<QString> castingDeviceId() const override { return casting; }
    bool acceptingCast() const override { return accepting; }
    QList<KnownDevice> knownDevices() const override { return devices; }
    QList<MountedSource> sources() const override { return mounted; }
    void disconnectDevice(const QString &deviceId) override { disconnected.append(deviceId); }
    QCoro::Task<void> forgetDevice(QString deviceId) override
    {
        forgotten.append(deviceId);
        co_return;
    }
    void tell() { Q_EMIT changed(); }
    /// No show, and the listed devices alone.
    void endShow()
    {
        joined = false;
        casting.reset();
        accepting = false;
    }
};

/// Stands for the decline button of a question card, which has no key of its own.
constexpr QStringView declineKey = u"decline";

class DevicesPanelTest : public testing::SettingsWindowFixture
{
protected:
    DevicesPanelTest()
    {
        identity = std::make_shared<DeviceIdentityStore>(identityKeys);
        EXPECT_TRUE(testing::resultOf(identity->load(u"studio-pc"_s, {})));
        // This computer as the registry lists it, which the panel leaves out.
        KnownDevice self{.id = identity->current()->id, .name = u"studio-pc"_s, .kind = DeviceKind::desktop};
        hub->devices.append(self);
    }

    ~DevicesPanelTest() override
    {
        delete panel;
        // What the panel wrote lands before the folder goes.
        testing::resultOf(devicePreferences->setBool(u"test.settled"_s, true));
    }

    DevicesSettingsPanel &open(std::shared_ptr<DesktopConnectivity> over = nullptr)
    {
        panel = new DevicesSettingsPanel({.hub = over ? std::move(over) : hub,
                                          .knownDevices = knownDevices,
                                          .identity = identity,
                                          .preferences = devicePreferences},
                                         &root);
        panel->resize(640, 900);
        panel->show();
        return *panel;
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return root.findChild<T *>(name);
    }

    /// Taps the button of an open modal card once it is there.
    void answer(const QString &key)
    {
        if (key == declineKey) {
            // The gray button beside the card's keyed one.
            ASSERT_TRUE(waitUntil([&] { return openCard(); }));
            for (DeskButton *button : openCard()->findChildren<DeskButton *>())
                if (button->objectName().isEmpty())
                    return tap(button);
            FAIL() << "no decline button";
        }
        ASSERT_TRUE(waitUntil([&] { return find<DeskButton>(key) && find<DeskButton>(key)->isVisible(); }))
            << key.toStdString();
        tap(find<DeskButton>(key));
    }

    QWidget *openCard() const
    {
        if (QWidget *card = find(MakeNewDeviceButton::cardKey.toString()))
            return card;
        return find(forgetDeviceKey.toString());
    }

    bool owed() const
    {
        return devicePreferences->getBool(IdentityPreferences::copyOwedKey.toString()).value_or(false);
    }

    std::shared_ptr<PanelHub> hub = std::make_shared<PanelHub>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<SecureKnownDevicesStore> knownDevices = std::make_shared<SecureKnownDevicesStore>(
        secrets, [](const QString &) { return false; });
    std::shared_ptr<MemoryIdentityKeyStore> identityKeys = std::make_shared<MemoryIdentityKeyStore>();
    std::shared_ptr<DeviceIdentityStore> identity;
    std::shared_ptr<PreferenceStore> devicePreferences = std::make_shared<PreferenceStore>(
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"devices.json"_s)}));
    QPointer<DevicesSettingsPanel> panel;
};

TEST(DeskLivenessTest, AnyShowThisComputerTakesPartInMakesItLive)
{
    struct Case {
        const char *what;
        DeskShowPresence presence;
        bool live;
    };
    const Case cases[] = {
        {"no show", {}, false},
        {"a phone as a remote in the hosted session", {.hostedMembers = 1}, true},
        {"joined to another host", {.joined = true}, true},
        {"another device casts in", {.castComing = true}, true},
        {"a cast in is being accepted", {.acceptingCast = true}, true},
    };
    for (const Case &given : cases)
        EXPECT_EQ(isDeskLive(given.presence), given.live) << given.what;
}

TEST_F(DevicesPanelTest, MakeNewDeviceIsRefusedWhileTheDeskIsLive)
{
    struct Case {
        const char *what;
        std::function<void(PanelHub &)> live;
    };
    const Case cases[] = {
        {"joined", [](PanelHub &h) { h.joined = true; }},
        {"cast in", [](PanelHub &h) { h.casting = u"phone-1"_s; }},
        {"accepting a cast", [](PanelHub &h) { h.accepting = true; }},
    };
    open();
    auto *button = find<DeskButton>(MakeNewDeviceButton::buttonKey.toString());
    ASSERT_TRUE(button);
    for (const Case &given : cases) {
        SCOPED_TRACE(given.what);
        given.live(*hub);
        hub->tell();
        EXPECT_TRUE(button->isDisabledState());
        tap(button);
        QCoreApplication::processEvents();
        EXPECT_FALSE(find(MakeNewDeviceButton::cardKey.toString())) << "no card while live";
        hub->endShow();
        hub->tell();
        EXPECT_FALSE(button->isDisabledState()) << "enabled again once the show ends";
    }
    EXPECT_FALSE(owed());
}

TEST_F(DevicesPanelTest, ConfirmingMakesTheIdentityOwedUnlessAShowBeganMeanwhile)
{
    struct Case {
        const char *what;
        std::function<void(PanelHub &)> meanwhile;
        QString answerKey;
        bool owed;
    };
    const Case cases[] = {
        {"confirmed", [](PanelHub &) {}, MakeNewDeviceButton::confirmKey.toString(), true},
        {"cancelled", [](PanelHub &) {}, declineKey.toString(), false},
        {"a cast starts before confirming", [](PanelHub &h) { h.casting = u"phone-1"_s; },
         MakeNewDeviceButton::confirmKey.toString(), false},
        {"this computer joins a show before confirming", [](PanelHub &h) { h.joined = true; },
         MakeNewDeviceButton::confirmKey.toString(), false},
    };
    for (const Case &given : cases) {
        SCOPED_TRACE(given.what);
        ASSERT_TRUE(
            testing::resultOf(devicePreferences->remove(IdentityPreferences::copyOwedKey.toString())));
        hub->endShow();
        open();
        auto *button = find<DeskButton>(MakeNewDeviceButton::buttonKey.toString());
        ASSERT_TRUE(button);
        ASSERT_FALSE(button->isDisabledState());
        tap(button);
        given.meanwhile(*hub);
        // The hub has not told its listeners yet: the flow itself looks again.
        answer(given.answerKey);
        ASSERT_TRUE(waitUntil([&] { return !find(MakeNewDeviceButton::cardKey.toString()); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(owed(), given.owed);
        if (given.owed) {
            EXPECT_TRUE(button->isDisabledState()) << "disabled for the rest of the run";
        }
        delete panel;
    }
}

TEST_F(DevicesPanelTest, AnOwedIdentityKeepsTheButtonDisabledUntilTheNextStart)
{
    testing::resultOf(devicePreferences->setBool(IdentityPreferences::copyOwedKey.toString(), true));
    open();
    EXPECT_TRUE(find<DeskButton>(MakeNewDeviceButton::buttonKey.toString())->isDisabledState());
    // Start-up made the identity and took the mark away.
    testing::resultOf(devicePreferences->remove(IdentityPreferences::copyOwedKey.toString()));
    delete panel;
    open();
    EXPECT_FALSE(find<DeskButton>(MakeNewDeviceButton::buttonKey.toString())->isDisabledState());
}

TEST_F(DevicesPanelTest, ARenameStoresATrimmedNewNameAndNothingElse)
{
    struct Case {
        const char *what;
        QString typed;
        QString shown;
        bool written;
    };
    const Case cases[] = {
        {"a new name", u"  Stage left  "_s, u"Stage left"_s, true},
        {"the same name", u"studio-pc"_s, u"studio-pc"_s, false},
        {"an empty name", u"   "_s, u"studio-pc"_s, false},
    };
    for (const Case &given : cases) {
        SCOPED_TRACE(given.what);
        ASSERT_TRUE(testing::resultOf(identity->rename(u"studio-pc"_s)));
        const qsizetype writes = identityKeys->written.size();
        open();
        EXPECT_EQ(panel->shownName(), u"studio-pc"_s);
        tap(find(DevicesSettingsPanel::renameKey.toString()));
        ASSERT_TRUE(waitUntil([&] { return find<DeskField>(renameFieldKey.toString()); }));
        find<DeskField>(renameFieldKey.toString())->editor()->setText(given.typed);
        answer(renameSaveKey.toString());
        ASSERT_TRUE(waitUntil([&] { return !find<DeskField>(renameFieldKey.toString()); }));
        EXPECT_TRUE(waitUntil([&] { return panel->shownName() == given.shown; }));
        EXPECT_EQ(identity->current()->name, given.shown);
        EXPECT_EQ(identityKeys->written.size() > writes, given.written);
        delete panel;
    }
}

TEST_F(DevicesPanelTest, AForgottenDeviceIsAskedAboutByItsBestNameThenForgotten)
{
    struct Case {
        const char *what;
        bool stored;
        QString sourceName;
        QString asked;
        QString answerKey;
        bool forgotten;
    };
    const Case cases[] = {
        {"the stored name first", true, u"Tablet on the desk"_s, u"Studio tablet"_s,
         forgetDeviceYesKey.toString(), true},
        {"else the source's name", false, u"Tablet on the desk"_s, u"Tablet on the desk"_s,
         forgetDeviceYesKey.toString(), true},
        {"else its id", false, QString(), u"tab-1"_s, forgetDeviceYesKey.toString(), true},
        {"cancelled", true, QString(), u"Studio tablet"_s, declineKey.toString(), false},
    };
    for (const Case &given : cases) {
        SCOPED_TRACE(given.what);
        secrets = std::make_shared<MemorySecretStore>();
        knownDevices = std::make_shared<SecureKnownDevicesStore>(secrets,
                                                                 [](const QString &) { return false; });
        testing::resultOf(knownDevices->load());
        if (given.stored) {
            ASSERT_TRUE(knownDevices->remember(u"tab-1"_s, u"Studio tablet"_s));
        }
        hub->forgotten.clear();
        hub->devices = {
            hub->devices.first(),
            KnownDevice{.id = u"tab-1"_s, .name = u"tab"_s, .kind = DeviceKind::tablet, .paired = true}};
        hub->mounted.clear();
        if (!given.sourceName.isEmpty())
            hub->mounted.append(MountedSource{.deviceId = u"tab-1"_s, .name = given.sourceName});
        open();
        tap(find(u"forget-device-tab-1"_s));
        ASSERT_TRUE(waitUntil([&] { return find(forgetDeviceKey.toString()); }));
        bool named = false;
        for (const QLabel *label : find(forgetDeviceKey.toString())->findChildren<QLabel *>())
            named = named || label->text().contains(given.asked);
        EXPECT_TRUE(named) << given.asked.toStdString();
        answer(given.answerKey);
        ASSERT_TRUE(waitUntil([&] { return !find(forgetDeviceKey.toString()); }));
        EXPECT_TRUE(waitUntil([&] { return hub->forgotten.isEmpty() != given.forgotten; }));
        EXPECT_EQ(hub->forgotten, given.forgotten ? QStringList{u"tab-1"_s} : QStringList{});
        delete panel;
    }
}

TEST_F(DevicesPanelTest, TilesShowTheStateAndOfferOnlyWhatFits)
{
    hub->devices.append(
        KnownDevice{.id = u"tab-1"_s, .name = u"Tablet"_s, .kind = DeviceKind::tablet, .paired = true});
    hub->devices.append(KnownDevice{.id = u"ph-1"_s, .name = u"Phone"_s, .kind = DeviceKind::phone});
    hub->mounted.append(MountedSource{.deviceId = u"ph-1"_s, .name = u"Phone"_s, .online = true});
    open();
    EXPECT_FALSE(find(u"devices-device-"_s + identity->current()->id)) << "this computer is not listed";
    EXPECT_FALSE(find(u"devices-empty"_s));

    QWidget *paired = find(u"devices-device-tab-1"_s);
    ASSERT_TRUE(paired);
    EXPECT_TRUE(paired->findChild<QWidget *>(u"device-paired"_s));
    EXPECT_EQ(paired->findChild<QLabel *>(u"device-status"_s)->text(), u"Offline"_s);
    EXPECT_TRUE(paired->findChild<QWidget *>(u"forget-device-tab-1"_s));
    EXPECT_FALSE(paired->findChild<QWidget *>(u"disconnect-device-tab-1"_s));

    QWidget *online = find(u"devices-device-ph-1"_s);
    ASSERT_TRUE(online);
    EXPECT_FALSE(online->findChild<QWidget *>(u"device-paired"_s));
    EXPECT_EQ(online->findChild<QLabel *>(u"device-status"_s)->text(), u"Online"_s);
    EXPECT_FALSE(online->findChild<QWidget *>(u"forget-device-ph-1"_s));
    tap(online->findChild<QWidget *>(u"disconnect-device-ph-1"_s));
    EXPECT_EQ(hub->disconnected, QStringList{u"ph-1"_s});
}

TEST_F(DevicesPanelTest, WithoutOtherDevicesTheEmptyBoxShows)
{
    open();
    EXPECT_TRUE(find(u"devices-empty"_s));
}

TEST_F(DevicesPanelTest, ShowPairedLoadsTheStoreOnceAndGoes)
{
    open();
    auto *reveal = find<DeskButton>(DevicesSettingsPanel::showPairedKey.toString());
    ASSERT_TRUE(reveal);
    tap(reveal);
    ASSERT_TRUE(waitUntil([&] { return knownDevices->isLoaded() && !panel->revealing(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(find<DeskButton>(DevicesSettingsPanel::showPairedKey.toString()));
    delete panel;
    open();
    EXPECT_FALSE(find<DeskButton>(DevicesSettingsPanel::showPairedKey.toString()))
        << "a loaded store needs no button";
}

TEST_F(DevicesPanelTest, TheSessionsRemotesComeFirstThenItsScreensThenTheNearbyList)
{
    testing::HubFixture hubs{testing::HubLan::loopback};
    ConnectivityHub &real = hubs.build();
    hubs.host();
    const auto join = [&](const QString &id, const QString &name, SessionRole role) {
        return hubs.dialLan(hubs.hostUrl(),
                            MemberSessionSettings{.deviceId = id,
                                                  .deviceName = name,
                                                  .role = role,
                                                  .credential = real.pin()});
    };
    std::unique_ptr<TransportMemberSession> phoneA = join(u"phone-a"_s, u"Ana's phone"_s,
                                                          SessionRole::controller);
    std::unique_ptr<TransportMemberSession> phoneB = join(u"phone-b"_s, QString(), SessionRole::controller);
    std::unique_ptr<TransportMemberSession> screen = join(u"screen-1"_s, u"Stage screen"_s,
                                                          SessionRole::display);
    ASSERT_TRUE(phoneA && phoneB && screen);
    ASSERT_TRUE(hubs.stepUntil([&] { return real.members().size() == 3; }));

    open(std::shared_ptr<DesktopConnectivity>(&real, [](DesktopConnectivity *) {}));
    QCoreApplication::processEvents();
    const auto top = [&](const QString &key) {
        QWidget *part = find(key);
        return part ? part->mapTo(panel, QPoint()).y() : -1;
    };
    EXPECT_GE(top(u"devices-remotes-group"_s), 0);
    EXPECT_LT(top(u"devices-remotes-group"_s), top(u"devices-member-phone-a"_s));
    EXPECT_LT(top(u"devices-member-phone-b"_s), top(u"devices-screens-group"_s));
    EXPECT_LT(top(u"devices-screens-group"_s), top(u"devices-member-screen-1"_s));
    EXPECT_LT(top(u"devices-member-screen-1"_s), top(u"devices-nearby-group"_s));
    bool unnamedShown = false;
    for (const QWidget *part : find(u"devices-member-phone-b"_s)->findChildren<QWidget *>())
        if (const auto *text = dynamic_cast<const OneLineText *>(part))
            unnamedShown = unnamedShown || text->text() == u"A device"_s;
    EXPECT_TRUE(unnamedShown) << "a member without a name";

    // A phone as a remote keeps this computer from becoming a new device.
    auto *makeNew = find<DeskButton>(MakeNewDeviceButton::buttonKey.toString());
    EXPECT_TRUE(makeNew->isDisabledState());
    hubs.close(phoneA);
    hubs.close(phoneB);
    hubs.close(screen);
    ASSERT_TRUE(hubs.stepUntil([&] { return real.members().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(makeNew->isDisabledState());
    EXPECT_FALSE(find(u"devices-remotes-group"_s));
    delete panel;
    hubs.stop();
}

} // namespace
} // namespace kestrovale
