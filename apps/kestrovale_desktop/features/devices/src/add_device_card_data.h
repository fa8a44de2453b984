#pragma once

// What the add-device sheet's state holds; shared by the files of its flows
// (opening and watching the hub, calls, the role step and the requests).

#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/add_device_card_state.h"
#include "kestrovale/devices/add_device_sheets.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/session/link_result.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include <QCoroTask>

namespace kestrovale {

struct SessionScriptMessage;
struct SessionSnapshot;

struct AddDeviceCardState::Data {
    Data(AddDeviceCardState &owner, AddDeviceCardSettings s) : q(owner), settings(std::move(s)) {}

    /// Says the text in the notice banner, only while the sheet is open.
    void say(const QString &text, NoticeTone tone = NoticeTone::error);
    void clearNotice();
    /// Closes the sheet once: marks it closing and asks its modal to close.
    void closeSheet();
    /// The sheet has not started to close.
    bool isOpen() const { return !closing; }
    const l10n::AppLocalizations &catalog() const { return *settings.catalog; }
    void notify() { Q_EMIT q.changed(); }

    AddDeviceCardState &q;

    AddDeviceCardSettings settings;

    AddDevicePhase phase = AddDevicePhase::main;
    QString targetName;
    QString entryText;
    QString pinText;
    std::optional<QString> entryError;
    std::optional<AddDeviceNotice> notice;
    int noticeSerial = 0;
    std::optional<AddDevicePinTarget> pinTarget;
    std::optional<HostMember> addedMember;
    /// The invite the added member was called with; none after a reverse dial.
    std::optional<SessionInvite> inviteUsed;
    std::optional<IncomingLinkOffer> linkOffer;
    bool allowedHere = false;
    bool closing = false;
    std::optional<TimerId> acceptedTimer;
    /// Ids of the known-devices store just before the sheet's last call.
    QSet<QString> knownBefore;
    /// Ids of the addable nearby devices at the last look.
    QSet<QString> addableIds;
    QSet<QString> membersAtOpen;
    bool castAtOpen = false;

    /// Counts the sheet as open from `open` until a moment after the end:
    /// shared, so that the count-out can run after the sheet is gone.
    std::shared_ptr<AddDeviceSheetOpen> counted;
    QList<QMetaObject::Connection> listening;

    // Opening, watching the hub, the role step and the requests.
    ConnectivityHub &hub() const { return *settings.hub; }
    /// The keys of the hub's members now.
    QSet<QString> memberKeys() const;
    /// Another device casts to this computer, or the hub joins one that does.
    bool castActive() const;
    bool hasMember(const QString &deviceId) const;
    void onHub();
    void onNearbyChanged();
    void onScript(const SessionScriptMessage &message);
    void onSnapshot(const SessionSnapshot &snapshot);
    /// Back to the screen request when the waiting link offer's device left.
    void onWithdrawn(const QString &deviceId);
    /// Forgets the device unless it was known before the sheet's last call.
    void forgetIfMade(const QString &deviceId);
    void startAcceptedTimer();
    /// Turns the cast down; a failure is left for the cast to end on its own.
    static QCoro::Task<void> declineCast(QPointer<ConnectivityHub> hub);
    /// Links the added member, then turns the result into a step.
    static QCoro::Task<void> linkAdded(QPointer<AddDeviceCardState> sheet);
    void takeLinkResult(const HostMember &member, LinkResult result, bool throughItsSession);
};

} // namespace kestrovale
