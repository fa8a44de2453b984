// What becomes of a device's request to link, over a real hub on loopback
// with a paired tablet joined by its token: the add-device sheet takes it, or the
// request dialog asks and its answer goes back, or the phone leaves while
// the dialog is open and nothing is answered.
#include "desk_window_test.h"
#include "kestrovale/devices/link_request_asker.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/session/testing/received_messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QHash>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LinkRequestAskerTest : public DeskWindowTest
{
protected:
    LinkRequestAskerTest()
    {
        hubs.build();
        hubs.host();
        asker = std::make_unique<LinkRequestAsker>(hubs.hub.get(), window.get(),
                                                   [this](const IncomingLinkOffer &offer) {
                                                       sheetWasOffered.append(offer);
                                                       return sheetTakes;
                                                   });
    }
    ~LinkRequestAskerTest() override
    {
        asker.reset();
        window.reset();
        hubs.close(tablet);
    }

    /// A device paired before joins the show with the token it keeps: only
    /// a device that proved its pairing may ask to be linked. Null when it
    /// did not get in.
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
    void tabletJoins()
    {
        tablet = pairedJoins(u"tab"_s, u"Tablet"_s);
        ASSERT_TRUE(tablet);
        answers = std::make_unique<Received<LinkOfferResponse>>(*tablet);
    }
    /// The member asks to be linked under `name`; true once the hub told of it.
    bool asks(TransportMemberSession &member, const QString &deviceId, const QString &name)
    {
        int heard = 0;
        const ScopedConnection counting = QObject::connect(
            hubs.hub.get(), &ConnectivityHub::linkRequests, hubs.hub.get(),
            [&heard, deviceId](const IncomingLinkOffer &offer) {
                heard += offer.deviceId == deviceId ? 1 : 0;
            });
        member.sendMedia(LinkOffer{.id = deviceId, .name = name, .tok = deviceId + u"-token"_s});
        return hubs.stepUntil([&] { return heard > 0; });
    }
    bool tabletAsks() { return asks(*tablet, u"tab"_s, u"Studio tablet"_s); }
    DeskModalOverlay *dialog()
    {
        // A dialog answered before may still be fading out. (The layer has
        // no meta-object of its own, so findChildren would take any widget.)
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            auto *overlay = dynamic_cast<DeskModalOverlay *>(child);
            if (overlay && !overlay->isClosing()) {
                overlay->transition()->finish();
                return overlay;
            }
        }
        return nullptr;
    }
    DeskButton *button(QStringView key)
    {
        return dialog() ? dialog()->findChild<DeskButton *>(key.toString()) : nullptr;
    }
    QString title() { return dialog()->findChild<QLabel *>(linkDeviceTitleKey.toString())->text(); }
    void press(QStringView key)
    {
        DeskButton *found = button(key);
        ASSERT_TRUE(found) << key.toString().toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    HubFixture hubs{HubLan::loopback};
    std::unique_ptr<LinkRequestAsker> asker;
    bool sheetTakes = false;
    QList<IncomingLinkOffer> sheetWasOffered;
    QHash<QString, QString> tokens;
    std::unique_ptr<TransportMemberSession> tablet;
    std::unique_ptr<Received<LinkOfferResponse>> answers;
};

TEST_F(LinkRequestAskerTest, AnOpenAddDeviceSheetTakesTheRequestAndNoDialogOpens)
{
    sheetTakes = true;
    tabletJoins();
    ASSERT_TRUE(tabletAsks());
    ASSERT_EQ(sheetWasOffered.size(), 1);
    EXPECT_EQ(sheetWasOffered[0],
              (IncomingLinkOffer{.deviceId = u"tab"_s, .displayName = u"Studio tablet"_s}));
    EXPECT_FALSE(dialog());
    EXPECT_FALSE(asker->isAsking());
    EXPECT_TRUE(hubs.hub->canAnswerLink(sheetWasOffered[0])) << "the sheet answers it";
    EXPECT_TRUE(answers->messages.isEmpty());
}

TEST_F(LinkRequestAskerTest, WithoutASheetTheDialogAsksAndItsAnswerGoesBack)
{
    const struct {
        const char *name;
        QStringView button;
        bool linked;
    } cases[] = {
        // Declined first: the tablet stays a screen and may ask again.
        {"Not now", linkDeviceNoKey, false},
        {"Link devices", linkDeviceYesKey, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tabletJoins();
        ASSERT_TRUE(tabletAsks());
        EXPECT_EQ(sheetWasOffered.size(), 1) << "offered to the sheet first";
        ASSERT_TRUE(dialog());
        EXPECT_TRUE(asker->isAsking());
        EXPECT_EQ(title(), u"Studio tablet wants to link"_s);
        press(c.button);

        ASSERT_TRUE(hubs.stepUntil([&] { return !answers->messages.isEmpty(); }));
        EXPECT_EQ(answers->messages[0].ok, c.linked);
        EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s), c.linked ? DeviceTier::linked : DeviceTier::screen);
        EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));

        hubs.close(tablet);
        sheetWasOffered.clear();
    }
}

TEST_F(LinkRequestAskerTest, ARequestWithdrawnWhileItsDialogIsOpenSaysItIsGoneAndIsNotAnswered)
{
    tabletJoins();
    ASSERT_TRUE(tabletAsks());
    ASSERT_TRUE(dialog());
    QStringList withdrawn;
    QObject::connect(hubs.hub.get(), &ConnectivityHub::linkOffersWithdrawn, hubs.hub.get(),
                     [&withdrawn](const QString &deviceId) { withdrawn.append(deviceId); });

    hubs.close(tablet);
    ASSERT_TRUE(hubs.stepUntil([&] { return !withdrawn.isEmpty(); }));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(title(), u"Studio tablet disconnected, so its request to link is gone."_s);
    EXPECT_FALSE(button(linkDeviceYesKey) && button(linkDeviceYesKey)->isVisible());
    press(linkDeviceCloseKey);
    EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));
    EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
}

TEST_F(LinkRequestAskerTest, RequestsAreAskedOneAtATimeAndOneWithdrawnWhileWaitingIsNeverShown)
{
    const struct {
        const char *name;
        bool phoneLeaves;
    } cases[] = {
        // Left first: the phone is still only a screen when it stays.
        {"the phone leaves while it waits: never asked", true},
        {"the phone stays: asked next", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tabletJoins();
        std::unique_ptr<TransportMemberSession> phone = pairedJoins(u"phone"_s, u"Phone"_s);
        ASSERT_TRUE(phone);
        ASSERT_TRUE(tabletAsks());
        ASSERT_TRUE(asks(*phone, u"phone"_s, u"Pocket phone"_s));
        EXPECT_EQ(sheetWasOffered.size(), 2) << "each offered to the sheet as it comes";
        ASSERT_TRUE(dialog());
        EXPECT_EQ(title(), u"Studio tablet wants to link"_s) << "the first request first, alone";

        if (c.phoneLeaves) {
            QStringList withdrawn;
            const ScopedConnection hearing = QObject::connect(
                hubs.hub.get(), &ConnectivityHub::linkOffersWithdrawn, hubs.hub.get(),
                [&withdrawn](const QString &deviceId) { withdrawn.append(deviceId); });
            hubs.close(phone);
            ASSERT_TRUE(hubs.stepUntil([&] { return withdrawn.contains(u"phone"_s); }));
            EXPECT_EQ(title(), u"Studio tablet wants to link"_s) << "the tablet's request stands";
        }
        press(linkDeviceNoKey);
        ASSERT_TRUE(hubs.stepUntil([&] { return !answers->messages.isEmpty(); }));
        if (c.phoneLeaves) {
            EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));
            EXPECT_FALSE(dialog());
        } else {
            ASSERT_TRUE(hubs.stepUntil([&] {
                return dialog() && title() == u"Pocket phone wants to link"_s;
            }));
            Received<LinkOfferResponse> phoneAnswers(*phone);
            press(linkDeviceYesKey);
            ASSERT_TRUE(hubs.stepUntil([&] { return !phoneAnswers.messages.isEmpty(); }));
            EXPECT_TRUE(phoneAnswers.messages[0].ok);
            EXPECT_EQ(hubs.knownDevices->tierFor(u"phone"_s), DeviceTier::linked);
            hubs.close(phone);
        }
        EXPECT_EQ(hubs.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
        hubs.close(tablet);
        sheetWasOffered.clear();
        EXPECT_TRUE(hubs.stepUntil([&] { return !asker->isAsking(); }));
    }
}

} // namespace
