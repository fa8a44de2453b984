// What the screens of the hosted show are told to show (the strip, the full
// prompter, both) and what they report back: where their strip is, their
// rig, and, for this computer's own strip window, where it stands.
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/engine/detach.h"
#include "hub_state.h"
#include "screen_frames.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool ConnectivityHub::State::isOwnScreenMember(const HostMember &member) const
{
    // The id alone proves nothing: a device on the LAN or the relay may call
    // itself "display:..."; only this computer's windows come from loopback.
    return kestrovale::isOwnScreen(member, [this](const QString &connectionId) {
        return remoteAddressOf(connectionId);
    });
}

const HostMember *ConnectivityHub::State::memberOn(const QString &connectionId) const
{
    for (const HostMember &member : members) {
        if (member.peerId == connectionId)
            return &member;
    }
    return nullptr;
}

void ConnectivityHub::State::sendTo(const QString &connectionId, const SessionMessage &message)
{
    if (hostSession)
        detach(hostSession->sendMedia(connectionId, message), u"screen message"_s);
}

void ConnectivityHub::State::syncStrips()
{
    if (!hostSession)
        return;
    for (const HostMember &member : QList<HostMember>(members)) {
        const QString id = memberKeyOf(member);
        if (isOwnScreenMember(member) || !stripScreens.contains(id))
            continue;
        const bool strip = screenChoices.strip && screenChoices.strip(id);
        const ScreenFormSet form = screenFormFor(ScreenFormChoice{
            .strip = strip,
            .look = strip && screenChoices.look ? screenChoices.look(id) : std::nullopt,
            .apart = stripApart.contains(id),
            .full = !screenChoices.full || screenChoices.full(id),
            .overlay = strip && screenChoices.overlay ? screenChoices.overlay(id) : std::nullopt,
        });
        const auto previous = formSent.constFind(member.peerId);
        if (!screenFormOwed(previous == formSent.cend() ? std::nullopt : std::optional(*previous), form))
            continue;
        formSent.insert(member.peerId, form);
        sendTo(member.peerId, form);
    }
}

void ConnectivityHub::State::takeScreenCapabilities(const QString &id, DeviceCapabilities caps)
{
    // Capabilities are only added; they go when the member leaves.
    bool changed = false;
    if (caps.has(DeviceCapability::textVersions) && !versionScreens.contains(id)) {
        versionScreens.insert(id);
        syncVersions();
        changed = true;
    }
    if (caps.has(DeviceCapability::strip) && !stripScreens.contains(id)) {
        stripScreens.insert(id);
        changed = true;
    }
    if (caps.has(DeviceCapability::stripSubtitles) && !stripApart.contains(id)) {
        stripApart.insert(id);
        syncVersions();
        changed = true;
    }
    if (caps.has(DeviceCapability::strip))
        syncStrips();
    if (changed)
        Q_EMIT q->changed();
}

void ConnectivityHub::State::takeStripState(const HostMember &member, const StripState &state)
{
    if (isOwnScreenMember(member)) {
        detach(ownStripSaid(state), u"own strip"_s);
        return;
    }
    const QString id = memberKeyOf(member);
    const auto held = stripStates.constFind(id);
    if (held != stripStates.cend() && *held == state)
        return;
    stripStates.insert(id, state);
    Q_EMIT q->changed();
}

QCoro::Task<void> ConnectivityHub::State::ownStripSaid(StripState said)
{
    const std::shared_ptr<bool> living = alive;
    const quint64 turn = ++ownStripTurn;
    QList<StripRect> displays;
    if (screenChoices.ownDisplays) {
        auto listing = screenChoices.ownDisplays();
        displays = co_await listing;
        if (!*living || turn != ownStripTurn)
            co_return;
    }
    // The window knows its own display only; a caster places the strip on
    // any of this computer's displays.
    StripState own{.displays = displays, .rect = said.rect, .overlay = said.overlay};
    if (ownStrip.value() == own)
        co_return;
    ownStrip.set(std::move(own));
    sayOwnStrip();
    Q_EMIT q->changed();
}

void ConnectivityHub::State::sayOwnStrip()
{
    // Only a casting host is told where this computer's strip is, and only
    // when this computer can open strip windows at all.
    if (!ownStrip.value() || !castSession || !screenChoices.hostsStrips)
        return;
    castSession->sendMedia(*ownStrip.value());
}

void ConnectivityHub::setScreenChoices(ScreenChoices choices)
{
    d->screenChoices = std::move(choices);
}

const ScreenChoices &ConnectivityHub::screenChoices() const
{
    return d->screenChoices;
}

void ConnectivityHub::stripChoiceChanged()
{
    d->syncStrips();
    d->syncVersions();
}

void ConnectivityHub::placeStrip(const QString &memberId, const StripRect &rect)
{
    if (!d->hostSession || !d->stripApart.contains(memberId))
        return;
    for (const HostMember &member : QList<HostMember>(d->members)) {
        if (memberKeyOf(member) == memberId)
            d->sendTo(member.peerId, StripPlace{.rect = rect});
    }
}

std::optional<StripState> ConnectivityHub::stripStateOf(const QString &memberId) const
{
    const auto found = d->stripStates.constFind(memberId);
    return found == d->stripStates.cend() ? std::nullopt : std::optional<StripState>(*found);
}

bool ConnectivityHub::showsStrip(const QString &memberId) const
{
    return d->stripScreens.contains(memberId);
}

bool ConnectivityHub::setsStripApart(const QString &memberId) const
{
    return d->stripApart.contains(memberId);
}

LiveValue<std::optional<StripState>> &ConnectivityHub::ownStrip()
{
    return d->ownStrip;
}

void ConnectivityHub::ownStripClosed()
{
    // A report still waiting for the display list came from a window that
    // is closed now.
    ++d->ownStripTurn;
    const std::optional<StripState> &own = d->ownStrip.value();
    if (!own || !own->rect)
        return;
    d->ownStrip.set(StripState{.displays = own->displays, .rect = std::nullopt, .overlay = false});
    d->sayOwnStrip();
    Q_EMIT changed();
}

void ConnectivityHub::setScreenRig(const QString &memberId, std::optional<bool> mirrorH,
                                   std::optional<bool> mirrorV, std::optional<double> textScale)
{
    // A rig order with nothing in it does not read on the screen.
    if (!mirrorH && !mirrorV && !textScale)
        return;
    const auto channel = d->channels.find(memberId);
    if (!d->screenRigs.contains(memberId) || channel == d->channels.end())
        return;
    channel->second->send(ScreenRigSet{.mirrorH = mirrorH, .mirrorV = mirrorV, .textScale = textScale});
}

} // namespace kestrovale
