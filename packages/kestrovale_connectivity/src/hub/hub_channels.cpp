// One member channel per member key, following the host session's member
// lists: made when a member shows up, retired when the device comes back on
// a new connection, closed when it leaves or hosting stops.
#include "kestrovale/connectivity/known_device_links.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

void closeUnawaited(std::shared_ptr<MemberChannel> channel)
{
    detach(
        [](std::shared_ptr<MemberChannel> held) -> QCoro::Task<void> {
            auto closing = held->close();
            co_await closing;
        }(std::move(channel)),
        u"member channel close"_s);
}

void ConnectivityHub::State::takeMembers(const QList<HostMember> &list)
{
    allowBackInByCode(members, list);
    members = list;
    synchronise(list);
    for (const HostMember &member : list)
        upsertSource(member);
    // A window that joins during a cast hears at once whether this computer
    // listens for it; the others hear it again, which changes nothing.
    if (castVoice)
        tellOwnScreensVoice(true);
    forgetDepartedScreenMembers(list);
    syncVersions();
    tellLinkSeeker();
    checkCastScreens();
    maybeAutoReconnect();
    // After the sync has settled, so that a member being moved is seen on
    // its new path first.
    settings.timers->singleShot(std::chrono::microseconds(0), [this, living = alive] {
        if (*living)
            seekDirectPaths();
    });
    Q_EMIT q->changed();
}

void ConnectivityHub::State::synchronise(const QList<HostMember> &list)
{
    // Keyed by member key, the later of two members with one key winning,
    // in the order the keys first appear.
    QStringList keys;
    QHash<QString, HostMember> keyed;
    for (const HostMember &member : list) {
        const QString key = memberKeyOf(member);
        if (!keyed.contains(key))
            keys.append(key);
        keyed.insert(key, member);
    }

    for (const QString &key : keys) {
        const HostMember &member = keyed[key];
        const auto found = channels.find(key);
        if (found != channels.end()) {
            if (found->second->from() == member.peerId)
                continue;
            // The device came back on a new connection.
            retire(key, found->second);
        }
        std::shared_ptr<MemberChannel> channel = makeChannel(member);
        channels[key] = channel;
        channelOrder.removeAll(key);
        channelOrder.append(key);
        memberOfConnection.insert(member.peerId, key);
        saidGoodbye.remove(key);
        clearDialCounts(key);
    }

    for (const QString &key : QStringList(channelOrder)) {
        if (!keyed.contains(key))
            removeChannel(key);
    }
}

void ConnectivityHub::State::retire(const QString &key, std::shared_ptr<MemberChannel> channel)
{
    memberOfConnection.remove(channel->from());
    admittedAs.remove(channel->from());
    channel->services().mirror->setLibrarySink({});
    channel->services().leaseClient->suspend();
    channels.erase(key);
    channelOrder.removeAll(key);
    forgetMemberState(key);
    dropLinkEngine(key);
    closeUnawaited(channel);
}

void ConnectivityHub::State::removeChannel(const QString &key)
{
    const auto found = channels.find(key);
    if (found == channels.end())
        return;
    const std::shared_ptr<MemberChannel> channel = found->second;
    channels.erase(found);
    channelOrder.removeAll(key);
    memberOfConnection.remove(channel->from());
    admittedAs.remove(channel->from());
    channel->services().mirror->setLibrarySink({});
    forgetMemberState(key);
    movesTexts.remove(key);
    markOffline(key);
    channel->services().leaseClient->suspend();
    penHolderLeft(key);
    dropLinkEngine(key);
    closeUnawaited(channel);
}

void ConnectivityHub::State::forgetMemberState(const QString &key)
{
    screenRigs.remove(key);
    voiceInputs.remove(key);
}

std::shared_ptr<MemberChannel> ConnectivityHub::State::makeChannel(const HostMember &member)
{
    const QString key = memberKeyOf(member);
    const quint64 run = hostingRun;
    const std::shared_ptr<bool> living = alive;
    // Only a member that proved its pairing token is the device its id
    // names; a PIN joiner may claim any id, a linked device's among them.
    const bool provedToken = hostSession && hostSession->admittedByToken(member.peerId);
    const bool linked = provedToken && !member.deviceId.isEmpty() && settings.knownDevices
        && settings.knownDevices->tierFor(member.deviceId) == DeviceTier::linked;

    MemberChannelContext context{
        .key = key,
        .from = member.peerId,
        .name = member.name.isEmpty() ? key : member.name,
        .linked = linked,
        .linkedNow =
            [this, living, key, from = member.peerId] {
                if (!*living)
                    return false;
                const auto found = channels.find(key);
                return found != channels.end() && found->second->from() == from && found->second->linked();
            },
        .mediaKind = mediaTransportKindFromRemoteAddress(remoteAddressOf(member.peerId)),
        .send =
            [this, living, run, from = member.peerId](const SessionMessage &message) {
                if (!*living || !hostSession || hostingRun != run)
                    return;
                detach(hostSession->sendMedia(from, message), u"member send"_s);
            },
    };
    MemberChannelServices services = settings.channelServices(context);
    services.fillEmpty();
    auto channel = std::make_shared<MemberChannel>(context, std::move(services));

    channel->services().offers->setResponseSink([this, living, key](const TransferOfferResponse &response) {
        if (*living)
            Q_EMIT q->pushResponse(key, response);
    });
    attachPens(*channel, key);
    channel->send(EditLeaseEditors{});
    if (linked)
        channel->send(PeerCapabilities{.caps = saidToLinked});
    channel->services().mirror->setLibrarySink([this, living, key](const QList<LibraryEntry> &entries) {
        if (*living)
            takeLibrary(key, entries);
    });
    if (linked) {
        channel->services().mirror->start();
        channel->subscribed = true;
    }

    // Links are offered to a PIN joiner too, since a device called or
    // added by its PIN has no token yet and every link waits for both users
    // to agree; but never under the id of a device linked here already,
    // whose link an impostor would take over.
    const bool mayLink = provedToken
        || (!member.deviceId.isEmpty() && settings.knownDevices
            && settings.knownDevices->tierFor(member.deviceId) != DeviceTier::linked);
    if (mayLink && settings.knownDevices)
        channel->setLinkEngine(makeLinkEngine(context.name, key, context.send));
    attachTrustLink(*channel, key);
    publishTo(*channel);
    qCDebug(connectivityLog).noquote()
        << u"DesktopConnectivity: channel for "_s + key + u" on "_s + member.peerId;
    return channel;
}

QCoro::Task<void> ConnectivityHub::State::clearChannels()
{
    std::vector<std::shared_ptr<MemberChannel>> taken;
    for (const QString &key : std::exchange(channelOrder, {})) {
        const auto found = channels.find(key);
        if (found == channels.end())
            continue;
        found->second->services().mirror->setLibrarySink({});
        penHolderLeft(key);
        taken.push_back(found->second);
    }
    channels.clear();
    // Pulls over the closed channels end; their servers close.
    if (proxyPulls)
        proxyPulls->stop();
    // A device may answer otherwise on its next connection.
    posters.clear();
    posterRequests.clear();
    liveSources = {};
    memberOfConnection.clear();
    admittedAs.clear();
    screenRigs.clear();
    voiceInputs.clear();
    movesTexts.clear();
    teardownLinkEngines();
    for (const std::shared_ptr<MemberChannel> &channel : taken) {
        auto closing = channel->close();
        co_await closing;
    }
}

} // namespace kestrovale
