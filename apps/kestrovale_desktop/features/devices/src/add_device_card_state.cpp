/*
 * Keeps the state of one add-device sheet from open() to closeSheet(), with the working parts held
 * in a private Data object that the getters read. open() ties the sheet to the hub's signals;
 * after that, user actions and hub changes move the phase, and the phase decides which actions are
 * accepted. A file-wide pointer names the sheet that takes link offers, which reach it through
 * takeLinkOfferInAddDeviceSheet(). The destructor answers whatever is still pending: an open link
 * request is refused and a cast that was not allowed is declined.
 */
#include "kestrovale/devices/add_device_card_state.h"

#include "add_device_card_data.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/session/device_registry.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The sheet opened last and not closed since: the one that takes link
/// offers. A sheet opened before it does not take them back.
QPointer<AddDeviceCardState> &openCard()
{
    // The QPointer turns null by itself when its sheet is destroyed, so a reader must test it
    // first.
    static QPointer<AddDeviceCardState> card;
    return card;
}

/// Hosting makes the sheet's own code; when it cannot start the sheet still
/// adds devices by calling them, so the failure ends here.
QCoro::Task<void> hostQuietly(QPointer<ConnectivityHub> hub)
{
    if (!hub)
        co_return;
    try {
        co_await hub->startHosting();
    } catch (...) {
    }
}

} // namespace

AddDeviceCardState::AddDeviceCardState(AddDeviceCardSettings settings, QObject *parent)
    : QObject(parent), d(std::make_unique<Data>(*this, std::move(settings)))
{
    // Filled in here so that later code can use the timer source without testing it.
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
}

AddDeviceCardState::~AddDeviceCardState()
{
    // allowHere() sets allowedHere, so only a joined cast that the user never allowed is turned
    // down.
    const bool declineNeeded = d->phase == AddDevicePhase::joined && !d->allowedHere;
    // A newer sheet may have taken the place since; its entry must stay.
    if (openCard() == this)
        openCard() = nullptr;
    // The slots hold a bare Data pointer, and d is destroyed before the QObject base would drop
    // its connections, so they are cut here.
    for (const QMetaObject::Connection &connection : std::as_const(d->listening))
        disconnect(connection);
    if (d->acceptedTimer)
        d->settings.timers->cancel(*d->acceptedTimer);
    // A request still on screen counts as refused when the sheet goes away. answerLink() resets
    // linkOffer, so an answered request is not answered twice.
    if (d->linkOffer && d->phase == AddDevicePhase::consent && d->settings.hub)
        d->settings.hub->respondToLink(*d->linkOffer, false);
    if (!d->counted)
        return;
    // The widget that closed the sheet is still unwinding: the decline and
    // the count-out wait for the next turn of the loop, the decline first,
    // so that the cast screen sees the count drop only once the cast is
    // being turned down. Should the loop never get there, dropping the
    // call still counts the sheet out.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [hub = QPointer<ConnectivityHub>(d->settings.hub), declineNeeded, counted = std::move(d->counted)] {
            // declineCast() is static and gets only the guarded hub pointer, since the sheet no
            // longer exists here. The captured count is let go with the lambda, after this body
            // has run.
            if (declineNeeded)
                detach(Data::declineCast(hub), u"AddDeviceCardState.declineCast"_s);
        },
        Qt::QueuedConnection);
}

void AddDeviceCardState::open()
{
    // A set count marks a sheet that is already open, so a second call does nothing. Without a hub
    // the sheet never takes the link-offer place.
    if (d->counted || !d->settings.hub)
        return;
    ConnectivityHub &hub = d->hub();
    d->counted = std::make_shared<AddDeviceSheetOpen>();
    openCard() = this;
    // The members and the cast are noted before the signals are connected, so that no change can
    // come ahead of the state it is measured against.
    d->membersAtOpen = d->memberKeys();
    d->castAtOpen = d->castActive();
    Data *data = d.get();
    d->listening = {
        connect(&hub, &ConnectivityHub::changed, this, [data] { data->onHub(); }),
        connect(&hub, &ConnectivityHub::remoteSnapshot, this,
                [data](const SessionSnapshot &snapshot) { data->onSnapshot(snapshot); }),
        connect(&hub, &ConnectivityHub::remoteScript, this,
                [data](const SessionScriptMessage &message) { data->onScript(message); }),
        connect(&hub, &ConnectivityHub::linkOffersWithdrawn, this,
                [data](const QString &deviceId) { data->onWithdrawn(deviceId); }),
    };
    if (DeviceRegistry *registry = hub.deviceRegistry()) {
        d->listening.append(connect(registry, &DeviceRegistry::devicesChanged, this,
                                    [data] { data->onNearbyChanged(); }));
    }
    for (const AddableDevice &device : hub.addableNearby())
        d->addableIds.insert(device.id);
    // Hosting starts last, when the connections exist, so that the hub's changes while it starts
    // reach this sheet.
    detach(hostQuietly(&hub), u"AddDeviceCardState.startHosting"_s);
}

void AddDeviceCardState::firstFrameShown()
{
    if (d->settings.about && d->isOpen())
        d->say(d->catalog().addDeviceOpenThere(*d->settings.about), NoticeTone::info);
}

AddDevicePhase AddDeviceCardState::phase() const
{
    return d->phase;
}

QString AddDeviceCardState::targetName() const
{
    return d->targetName;
}

QString AddDeviceCardState::entryText() const
{
    return d->entryText;
}

QString AddDeviceCardState::pinText() const
{
    return d->pinText;
}

std::optional<QString> AddDeviceCardState::entryError() const
{
    return d->entryError;
}

std::optional<AddDeviceNotice> AddDeviceCardState::notice() const
{
    return d->notice;
}

std::optional<AddDevicePinTarget> AddDeviceCardState::pinTarget() const
{
    return d->pinTarget;
}

std::optional<HostMember> AddDeviceCardState::addedMember() const
{
    return d->addedMember;
}

std::optional<IncomingLinkOffer> AddDeviceCardState::linkOffer() const
{
    return d->linkOffer;
}

bool AddDeviceCardState::isClosing() const
{
    return d->closing;
}

bool AddDeviceCardState::hasBackArrow() const
{
    // These are the phases goBack() handles; a phase added to one belongs in the other.
    return d->phase == AddDevicePhase::pin || d->phase == AddDevicePhase::role
        || d->phase == AddDevicePhase::consent;
}

bool AddDeviceCardState::canCloseByHand() const
{
    // A link request under way is ended by its result, and the accepted step by its own timer.
    return d->phase != AddDevicePhase::working && d->phase != AddDevicePhase::linking
        && d->phase != AddDevicePhase::accepted;
}

void AddDeviceCardState::goBack()
{
    if (!d->isOpen())
        return;
    // Going back undoes the step: role hangs up on the added device, and consent refuses the
    // request, which closes the sheet.
    switch (d->phase) {
    case AddDevicePhase::pin:
        backToMain();
        break;
    case AddDevicePhase::role:
        cancelAdded();
        break;
    case AddDevicePhase::consent:
        answerLink(false);
        break;
    default:
        break;
    }
}

void AddDeviceCardState::copyInviteLink()
{
    if (!d->isOpen() || !d->settings.hub)
        return;
    const std::optional<SessionInvite> &invite = d->hub().invite();
    if (!invite)
        return;
    if (d->settings.copyText)
        d->settings.copyText(invite->encode());
    d->say(d->catalog().idCopied(), NoticeTone::success);
}

void AddDeviceCardState::dismissNotice()
{
    d->clearNotice();
}

void AddDeviceCardState::closeByHand()
{
    if (!d->isOpen() || !canCloseByHand())
        return;
    switch (d->phase) {
    case AddDevicePhase::role:
        // This only hangs up and returns to the main phase; closeSheet() below does the closing.
        cancelAdded();
        break;
    case AddDevicePhase::consent:
        // The answer closes the sheet, or shows that the request is gone.
        answerLink(false);
        return;
    case AddDevicePhase::joined:
        // It also moves the phase to main, so the destructor does not decline the same cast again.
        declineHere();
        break;
    default:
        break;
    }
    d->closeSheet();
}

bool AddDeviceCardState::takeOffer(const IncomingLinkOffer &offer)
{
    // An offer that comes while another is being answered is turned away, because the phase is
    // then consent.
    if (!d->isOpen() || d->phase != AddDevicePhase::joined)
        return false;
    d->linkOffer = offer;
    if (!offer.displayName.isEmpty())
        d->targetName = offer.displayName;
    d->notice.reset();
    d->phase = AddDevicePhase::consent;
    d->notify();
    return true;
}

QString AddDeviceCardState::sentences(const QString &first, const QString &second)
{
    // Trailing spaces go first, so that the test sees the last real character: "Refused " and "Try
    // again" give "Refused. Try again", while "Refused!" keeps its mark. The ideographic full stop
    // and the danda count as sentence ends too.
    QString joined = first;
    while (!joined.isEmpty() && joined.back().isSpace())
        joined.chop(1);
    static const QString enders = QStringLiteral(".!?\u3002\u0964");
    if (joined.isEmpty() || !enders.contains(joined.back()))
        joined += u'.';
    return joined + u' ' + second;
}

void AddDeviceCardState::Data::say(const QString &text, NoticeTone tone)
{
    if (closing)
        return;
    // The growing serial tells two notices with the same text apart.
    notice = AddDeviceNotice{.text = text, .tone = tone, .serial = ++noticeSerial};
    notify();
}

void AddDeviceCardState::Data::closeSheet()
{
    if (closing)
        return;
    // Set before the callback runs, so that a call back into closeSheet() returns at once and the
    // sheet is closed once.
    closing = true;
    if (openCard() == &q)
        openCard() = nullptr;
    if (settings.close)
        settings.close();
}

void AddDeviceCardState::Data::clearNotice()
{
    if (!notice)
        return;
    notice.reset();
    notify();
}

bool takeLinkOfferInAddDeviceSheet(const IncomingLinkOffer &offer)
{
    AddDeviceCardState *card = openCard();
    // False tells the caller that no sheet took the offer: there is none, it is closing, or it is
    // not in the joined phase.
    return card && !card->isClosing() && card->takeOffer(offer);
}

} // namespace kestrovale
