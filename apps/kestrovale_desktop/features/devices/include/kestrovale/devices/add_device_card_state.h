#pragma once

#include "kestrovale/connectivity/addable_device.h"
#include "kestrovale/connectivity/device_call_outcome.h"
#include "kestrovale/design/notices/notice_tone.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/session_invite.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ConnectivityHub;
class TimerSource;

namespace l10n {
class AppLocalizations;
}

/// The step the add-device sheet shows.
enum class AddDevicePhase {
    /// Nearby devices, the entry field and Connect.
    main,
    /// The PIN of one device.
    pin,
    /// A call is under way.
    working,
    /// A called device arrived: it becomes one of the user's devices or a screen.
    role,
    /// The other device is asked to agree to the link.
    linking,
    /// Another device casts to this computer and asks to show its text here.
    joined,
    /// The device this computer joined asks to link.
    consent,
    /// The link was agreed; the sheet leaves the joined show shortly.
    accepted,
};

/// Where the PIN step connects to.
struct AddDevicePinTarget {
    QString host;
    QString name;
    int port = 0;
    friend bool operator==(const AddDevicePinTarget &, const AddDevicePinTarget &) = default;
};

/// The message in the sheet's notice banner. The serial rises with every
/// message, so that the same text said again is announced again.
struct AddDeviceNotice {
    QString text;
    NoticeTone tone = NoticeTone::error;
    int serial = 0;
};

/// What a tap on a nearby row does.
enum class NearbyTap {
    /// Nothing: the device is one of the user's devices already.
    none,
    /// The PIN step for the session the device hosts.
    askPin,
    /// Tells the user to open "Add a device" on that device.
    openThere,
    /// Calls the paired device back.
    callPaired,
};

/// One row of the nearby list, as the sheet shows it.
struct NearbyRow {
    AddableDevice device;
    /// The line under the name, with the address or the short id after it
    /// when another nearby device has the same name.
    QString status;
    NearbyTap tap = NearbyTap::none;
};

/// What the sheet needs besides the hub.
struct AddDeviceCardSettings {
    ConnectivityHub *hub = nullptr;
    /// The catalog of the sheet's window.
    const l10n::AppLocalizations *catalog = nullptr;
    /// The arrival poll and the accepted step's delay; Qt's timers by default.
    std::shared_ptr<TimerSource> timers;
    /// The name of the device the sheet was opened about, if any.
    std::optional<QString> about;
    /// Closes the sheet's modal; called at most once.
    std::function<void()> close;
    /// A transient notice over the window (a link made).
    std::function<void(const QString &text, NoticeTone tone)> showTransientNotice;
    /// Puts text on the clipboard.
    std::function<void(const QString &text)> copyText;
};

/// The add-device sheet's state and flows, without its widgets: the phase,
/// the names and messages it shows, the nearby rows, and every call, wait
/// and answer the sheet makes through the hub. Everything runs on the
/// window's event loop; every flow that waits checks after each awaited step
/// that the sheet is still open, and otherwise ends without a word. The
/// sheet's widget reads it, repaints on `changed` and forwards intents.
class AddDeviceCardState : public QObject
{
    Q_OBJECT

public:
    explicit AddDeviceCardState(AddDeviceCardSettings settings, QObject *parent = nullptr);
    /// Counts the sheet out, declines a cast it leaves waiting and answers a
    /// link offer it leaves waiting with no.
    ~AddDeviceCardState() override;

    /// What the sheet does when it opens: counts itself in, takes link
    /// offers, notes the members and the cast of this moment, listens to the
    /// hub and starts hosting. The "about" notice comes after the first
    /// frame, which the widget reports with `firstFrameShown`.
    void open();
    void firstFrameShown();

    // What the widget reads.
    AddDevicePhase phase() const;
    QString targetName() const;
    QString entryText() const;
    QString pinText() const;
    std::optional<QString> entryError() const;
    std::optional<AddDeviceNotice> notice() const;
    std::optional<AddDevicePinTarget> pinTarget() const;
    std::optional<HostMember> addedMember() const;
    std::optional<IncomingLinkOffer> linkOffer() const;
    bool isClosing() const;
    /// The nearby list, in the hub's order; empty: "Waiting for a device…".
    QList<NearbyRow> nearbyRows() const;
    /// Connect of the main body: the trimmed entry is not empty.
    bool canSubmitEntry() const;
    /// Connect of the PIN step: the trimmed PIN is four characters long.
    bool canConnectWithPin() const;
    /// The phase has a back arrow, and the close button acts.
    bool hasBackArrow() const;
    bool canCloseByHand() const;

    // Intents of the main body and the PIN step.
    void setEntryText(const QString &text);
    void submitEntry();
    void tapNearby(const QString &deviceId);
    void setPinText(const QString &text);
    void connectWithPin();
    /// Back from the PIN step to the main body; no call is cancelled.
    void backToMain();
    /// The back arrow of the phase: main from the PIN step, the role step's Cancel.
    void goBack();
    /// The own-code column's "Copy link".
    void copyInviteLink();
    void dismissNotice();
    /// The close button.
    void closeByHand();

    // Intents of the role step and of the requests.
    void makeMine();
    void screenOnly();
    void cancelAdded();
    void allowHere();
    void declineHere();
    void answerLink(bool accept);

    /// Hands an incoming link offer to the sheet: taken only on the joined
    /// step, which then asks for consent.
    bool takeOffer(const IncomingLinkOffer &offer);

    /// "first" and "second" as one text: a full stop is put between them
    /// unless the first already ends a sentence.
    static QString sentences(const QString &first, const QString &second);
    /// The device id kept to letters and digits, its first six upper-cased.
    static QString shortId(const QString &deviceId);

    struct Data;
    /// The sheet's own tests, which put it in a step without the calls before it.
    friend class AddDeviceCardTesting;

Q_SIGNALS:
    /// Anything the sheet shows changed.
    void changed();

private:
    std::unique_ptr<Data> d;
};

/// Gives an incoming link offer to the add-device sheet opened last; false
/// when no sheet is open or it does not take the offer, so that the link
/// request dialog asks instead.
bool takeLinkOfferInAddDeviceSheet(const IncomingLinkOffer &offer);

} // namespace kestrovale
