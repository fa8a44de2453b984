// What each member is shared and told, kept in step with its tier: this
// computer's library offered to linked members while the user allows it,
// their libraries asked for, and the trust link that carries unlink notices.
#include "kestrovale/connectivity/known_device_links.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/engine/detach.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

// An existing trust link ends the call at once, so reevaluateLibrarySharing can call this for a
// member on each pass. What is owed is therefore settled here only on the pass that makes the
// link.
void ConnectivityHub::State::attachTrustLink(MemberChannel &channel, const QString &key)
{
    // Only a member that proved a stored token is the device its id names.
    if (channel.trustLink() || !settings.knownDevices || !hostSession
        || !hostSession->admittedByToken(channel.from()))
        return;
    // The callbacks hold their own reference to this shared flag, which outlives the state, and
    // read it before they touch `this`.
    const std::shared_ptr<bool> living = alive;
    const LinkChannel link{.ownId = settings.identity.id,
                           .ownName = settings.identity.name,
                           .peerId = key,
                           .peerName = channel.context().name,
                           .send = channel.context().send};
    channel.setTrustLink(makeKnownDeviceTrustLink(
        settings.knownDevices, link,
        [this, living, key](bool) {
            if (!*living)
                return;
            if (unlinkDebts)
                unlinkDebts->revokedBy(key);
            Q_EMIT q->changed();
        },
        [this, living](qint64 issuedAtMs) {
            if (*living && settings.adoptObjection)
                settings.adoptObjection(issuedAtMs);
        },
        settings.wallClock));
    // The link is read back from the channel, because that is the object the notice must go
    // through. Nothing is settled without a link or without debts to track.
    if (LinkTrustLink *trust = channel.trustLink(); trust && unlinkDebts)
        unlinkDebts->settle({key, [trust](bool forget) { return trust->revoke(forget); }});
}

void ConnectivityHub::State::publishTo(MemberChannel &channel) const
{
    // An unset networkFolders callback counts as not allowed. The setting is asked afresh on each
    // call, so a change of it takes effect at the next publish.
    const bool shares = settings.networkFolders && settings.networkFolders();
    channel.services().publisher->update(shares && channel.linked() ? libraryEntries : QList<LibraryEntry>{});
}

void ConnectivityHub::State::startLibraryFeed()
{
    if (libraryFeed || !settings.sharedLibrary)
        return;
    // The new list is built in full before it replaces the old one. It then goes to linked and
    // unlinked channels alike, since publishTo decides who gets an empty list.
    const auto take = [this] {
        QList<LibraryEntry> entries;
        for (const Script &script : settings.sharedLibrary->scripts())
            entries.append(
                LibraryEntry{.id = script.id(), .rev = script.rev(), .json = ScriptJson::encode(script)});
        libraryEntries = std::move(entries);
        for (const auto &[key, channel] : channels)
            publishTo(*channel);
    };
    libraryFeed = settings.sharedLibrary->subscribe(take);
    // The first run is made by hand, so that libraryEntries is filled without waiting for the
    // library to change.
    take();
}

void ConnectivityHub::State::stopLibraryFeed()
{
    // Unsubscribing needs the id held in libraryFeed, so it comes before the reset.
    if (libraryFeed && settings.sharedLibrary)
        settings.sharedLibrary->unsubscribe(*libraryFeed);
    libraryFeed.reset();
    libraryEntries.clear();
}

void ConnectivityHub::State::reevaluateLibrarySharing()
{
    if (!hostSession)
        return;
    bool anyChanged = false;
    // The loop runs over a copy of the list, so a change to `members` made by a call inside it
    // cannot upset the iteration.
    for (const HostMember &member : QList<HostMember>(members)) {
        const QString key = memberKeyOf(member);
        const auto found = channels.find(key);
        // The channel under this key may belong to another connection of the same member; only the
        // entry whose connection the channel serves is handled.
        if (found == channels.end() || found->second->from() != member.peerId)
            continue;
        const std::shared_ptr<MemberChannel> channel = found->second;
        attachTrustLink(*channel, key);
        // A member that joined by PIN may claim a linked device's id: only
        // one that proved its token is taken as that device.
        const bool linked = !member.deviceId.isEmpty() && hostSession->admittedByToken(member.peerId)
            && tierOf(key) == DeviceTier::linked;
        if (linked == channel->linked())
            continue;
        // Set before publishTo, which reads the channel's linked flag: the other way round the
        // member would get the list of its old standing.
        channel->setLinked(linked);
        anyChanged = true;
        const MountedSource *source = liveSources.find(key);
        if (linked) {
            channel->send(PeerCapabilities{.caps = saidToLinked});
            // Nothing in this method clears the flag, so a member that is linked, unlinked and
            // linked again on one channel has its mirror started once.
            if (!channel->subscribed) {
                channel->services().mirror->start();
                channel->subscribed = true;
            }
            publishTo(*channel);
            if (source)
                liveSources.insert(key, source->copyWith({.tier = tierOf(key)}));
        } else {
            channel->snapshotSeen = false;
            publishTo(*channel);
            channel->scripts.clear();
            if (source)
                liveSources.insert(key, source->copyWith({.scripts = QList<Script>{}, .tier = tierOf(key)}));
        }
    }
    // One signal covers the whole pass, however many members changed.
    if (anyChanged)
        Q_EMIT q->changed();
}

} // namespace kestrovale
