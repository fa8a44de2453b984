#pragma once

// Two computers in one process over the real WebSocket server at 127.0.0.1:
// `here` opens the add-device sheet, `other` is the device it adds or that
// casts to it. The sheet is put straight into a step by
// `AddDeviceCardTesting`, for the steps whose calls are not under test.

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/devices/add_device_card_state.h"
#include "kestrovale/devices/add_device_sheets.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/session/transport_member_session.h"

#include "../src/add_device_card_data.h"

#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace kestrovale {

/// Puts a sheet into a step without the calls that lead there.
class AddDeviceCardTesting
{
public:
    static AddDeviceCardState::Data &data(AddDeviceCardState &sheet) { return *sheet.d; }
    static void show(AddDeviceCardState &sheet, AddDevicePhase phase)
    {
        sheet.d->phase = phase;
        sheet.d->notify();
    }
    /// The role step for a member that arrived after a call.
    static void arrived(AddDeviceCardState &sheet, const HostMember &member,
                        std::optional<SessionInvite> invite, QSet<QString> knownBefore)
    {
        AddDeviceCardState::Data &d = *sheet.d;
        d.knownBefore = std::move(knownBefore);
        d.addedMember = member;
        d.inviteUsed = std::move(invite);
        d.targetName = member.name;
        d.phase = AddDevicePhase::role;
        d.notify();
    }
    static void say(AddDeviceCardState &sheet, const QString &text, NoticeTone tone)
    {
        sheet.d->say(text, tone);
    }
};

} // namespace kestrovale

namespace kestrovale::testing {

inline const l10n::AppLocalizations &english()
{
    static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

class AddDeviceSheetFixture : public TestFixture
{
protected:
    HubFixture here{HubLan::loopback};
    HubFixture other{HubLan::loopback};
    QString otherId = QStringLiteral("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b");

    /// What the sheets asked of the window.
    int closes = 0;
    QList<std::pair<QString, NoticeTone>> transientNotices;
    QStringList copied;
    /// The link offers the other device was asked, and answers it gives:
    /// none leaves them waiting.
    QList<IncomingLinkOffer> offersToOther;
    std::optional<bool> otherAnswers;

    AddDeviceSheetFixture() { other.settings.identity.id = otherId; }

    /// Each computer leaves the show it joined while both still run, so that
    /// the hubs end no cast half-way as they stop.
    void TearDown() override
    {
        for (HubFixture *fixture : {&here, &other}) {
            if (fixture->hub && fixture->hub->isJoined())
                fixture->hub->leaveSession();
        }
        (void)settle([&] {
            return (!here.hub || !here.hub->isJoined()) && (!other.hub || !other.hub->isJoined());
        });
        drain();
    }

    QString hereId() const { return here.hub->thisDeviceId(); }

    /// Builds and hosts both computers; the other answers link offers as
    /// `otherAnswers` says.
    void hostBoth()
    {
        other.settings.identity.name = QStringLiteral("Side Desk");
        here.build();
        here.host();
        other.build();
        other.host();
        ASSERT_TRUE(here.hub->isHosting() && other.hub->isHosting());
        QObject::connect(other.hub.get(), &ConnectivityHub::linkRequests, other.hub.get(),
                         [this](const IncomingLinkOffer &offer) {
                             offersToOther.append(offer);
                             if (!otherAnswers)
                                 return;
                             const bool yes = *otherAnswers;
                             QMetaObject::invokeMethod(
                                 other.hub.get(),
                                 [this, offer, yes] { other.hub->respondToLink(offer, yes); },
                                 Qt::QueuedConnection);
                         });
    }

    AddDeviceCardSettings settingsFor(ConnectivityHub &hub, std::optional<QString> about = std::nullopt)
    {
        return AddDeviceCardSettings{
            .hub = &hub,
            .catalog = &english(),
            .timers = here.clock,
            .about = std::move(about),
            .close = [this] { ++closes; },
            .showTransientNotice =
                [this](const QString &text, NoticeTone tone) {
                    transientNotices.append({text, tone});
                },
            .copyText = [this](const QString &text) { copied.append(text); },
        };
    }
    /// A sheet over `here`, opened.
    std::unique_ptr<AddDeviceCardState> openSheet(std::optional<QString> about = std::nullopt)
    {
        auto sheet = std::make_unique<AddDeviceCardState>(settingsFor(*here.hub, std::move(about)));
        sheet->open();
        return sheet;
    }

    /// Runs the loop, both virtual clocks stepping, until the condition
    /// holds; false when it did not in time.
    bool settle(const std::function<bool()> &condition)
    {
        using namespace std::chrono_literals;
        return waitUntil([&] {
            if (condition())
                return true;
            here.clock->advance(50ms);
            other.clock->advance(50ms);
            return false;
        });
    }
    /// Lets `total` pass on both computers in steps, the loop running
    /// between them, so that their connections stay alive meanwhile.
    void passTime(std::chrono::milliseconds total)
    {
        using namespace std::chrono_literals;
        for (std::chrono::milliseconds passed{0}; passed < total; passed += 500ms) {
            here.clock->advance(500ms);
            other.clock->advance(500ms);
            (void)waitUntil([] { return false; }, 2ms);
        }
    }
    /// Lets what is under way now run its course.
    void drain()
    {
        int turns = 0;
        (void)settle([&] { return ++turns > 20; });
    }

    static const HostMember *memberOf(const ConnectivityHub &hub, const QString &deviceId)
    {
        const QList<HostMember> &members = hub.members();
        const auto found = std::ranges::find_if(members, [&](const HostMember &member) {
            return member.deviceId == deviceId;
        });
        return found == members.end() ? nullptr : &*found;
    }

    /// `from` calls `to` to be a screen of its show, as the sheet's calls
    /// do; `to` joins `from`'s show as a display.
    void call(HubFixture &from, HubFixture &to)
    {
        ASSERT_TRUE(to.hub->invite());
        ASSERT_EQ(from.run(from.hub->callDevice(*to.hub->invite(), false)), DeviceCallOutcome::delivered);
        ASSERT_TRUE(settle([&] {
            return memberOf(*from.hub, to.hub->thisDeviceId()) != nullptr && to.hub->isJoined();
        }));
    }
    /// The known-device ids of this computer now.
    QSet<QString> knownHere() const
    {
        QSet<QString> ids;
        for (const KnownDeviceRecord &record : here.knownDevices->records())
            ids.insert(record.deviceId);
        return ids;
    }
    /// This computer calls the other device and its sheet shows the role
    /// step for it; `knewItBefore` says whether it was paired before. With
    /// `carryingItsToken` the invite used carries the token the other device
    /// gave this computer when it joined its show once, as the other device
    /// only hears link offers from devices that prove one in its session.
    void callOtherIntoRole(AddDeviceCardState &sheet, bool knewItBefore, bool carryingItsToken = false)
    {
        if (knewItBefore) {
            ASSERT_TRUE(here.knownDevices->remember(otherId, QStringLiteral("Side Desk")));
        }
        const QSet<QString> before = knownHere();
        SessionInvite invite = *other.hub->invite();
        if (carryingItsToken) {
            ASSERT_TRUE(here.run(here.hub->joinSession(other.hostUrl().toString(),
                                                       QStringLiteral("Side Desk"), other.hub->pin())));
            here.hub->leaveSession();
            ASSERT_TRUE(settle([&] { return memberOf(*other.hub, hereId()) == nullptr; }));
            invite.storedKey = here.knownDevices->memberTokenFor(otherId);
            ASSERT_TRUE(invite.storedKey);
        }
        // As the sheet's own calls do: the device that arrives is not one
        // that joined by the code.
        AddDeviceCardTesting::show(sheet, AddDevicePhase::working);
        call(here, other);
        ASSERT_TRUE(memberOf(*here.hub, otherId));
        AddDeviceCardTesting::arrived(sheet, *memberOf(*here.hub, otherId), invite, before);
    }
    /// The other device joins this computer's show once by the PIN, which
    /// pairs them, and leaves; the token this computer issued to it.
    QString pairOtherWithHere()
    {
        const bool joined = other.run(other.hub->joinSession(here.hostUrl().toString(),
                                                             QStringLiteral("Studio Desk"), here.hub->pin()));
        EXPECT_TRUE(joined);
        other.hub->leaveSession();
        EXPECT_TRUE(settle([&] { return memberOf(*here.hub, otherId) == nullptr; }));
        return other.knownDevices->memberTokenFor(hereId()).value_or(QString());
    }
    /// The paired other device comes back into this computer's show by its
    /// token, as a reverse dial brings it, and the sheet shows the role step
    /// for it; the pairing counts as made by this call.
    void dialOtherBackIntoRole(AddDeviceCardState &sheet)
    {
        const QSet<QString> before = knownHere();
        AddDeviceCardTesting::show(sheet, AddDevicePhase::working);
        const QString token = pairOtherWithHere();
        ASSERT_FALSE(token.isEmpty());
        HostControl::Join join{.address = here.hostUrl().toString(),
                               .credential = token,
                               .credentialPlace = LanCredentialPlace::storedToken,
                               .role = SessionRole::display};
        ASSERT_TRUE(other.run(other.hub->join(std::move(join), QStringLiteral("Studio Desk"))));
        ASSERT_TRUE(settle([&] { return memberOf(*here.hub, otherId) && here.hub->channelOf(otherId); }));
        AddDeviceCardTesting::arrived(sheet, *memberOf(*here.hub, otherId), std::nullopt, before);
    }
    /// The other device casts to this computer.
    void otherCasts() { call(other, here); }

    /// A device of this computer's own or another, joined to `here`'s show
    /// over loopback.
    std::unique_ptr<TransportMemberSession> joinHere(const QString &deviceId,
                                                     SessionRole role = SessionRole::display)
    {
        auto member = here.dialLan(here.hostUrl(),
                                   MemberSessionSettings{.deviceId = deviceId,
                                                         .deviceName = QStringLiteral("Phone"),
                                                         .role = role,
                                                         .credential = here.hub->pin()});
        if (!member)
            return member;
        if (!settle([&] { return memberOf(*here.hub, deviceId) != nullptr; }))
            member.reset();
        return member;
    }

    /// Links `count` made-up devices to the store.
    static void linkOthers(SecureKnownDevicesStore &store, int count, const QString &prefix)
    {
        const DeviceCapabilities desk{DeviceCapability::control, DeviceCapability::media,
                                      DeviceCapability::meshPen};
        for (int index = 0; index < count; ++index) {
            const QString id = prefix + QString::number(index);
            ASSERT_TRUE(store.remember(id, id));
            store.note(id, desk, DeviceKind::phone);
            ASSERT_TRUE(store.link({id, id, QStringLiteral("theirs%1").arg(index),
                                    store.newToken().value()}));
        }
    }
};

} // namespace kestrovale::testing
