// What the prompter shares with every member: snapshots and the script,
// and what it offers or pushes to one member.
#include "hub_state.h"

namespace kestrovale {

// While a cast is bridged the screens show the caster's read: this
// computer's own is kept, to be sent again when the cast ends.
void ConnectivityHub::State::publish(const SessionSnapshot &snapshot)
{
    lastSnapshot = snapshot;
    if (hostSession && !bridging())
        hostSession->publish(snapshot);
}

void ConnectivityHub::State::setScript(const SessionScriptMessage &message)
{
    lastScript = message;
    if (bridging())
        return;
    if (hostSession)
        hostSession->setScript(message);
    syncVersions();
}

void ConnectivityHub::State::withdrawScript()
{
    if (!hostSession)
        return;
    publish(
        withdrawnSnapshot(hostSession->lastSnapshot().value_or(lastSnapshot.value_or(SessionSnapshot{}))));
    setScript(SessionScriptMessage{});
}

SessionSnapshot withdrawnSnapshot(SessionSnapshot snapshot)
{
    snapshot.scriptId.clear();
    snapshot.contentHash.clear();
    snapshot.phase = SessionPhase::closed;
    snapshot.playing = false;
    snapshot.position = std::nullopt;
    snapshot.presentTo.clear();
    return snapshot;
}

std::optional<QString> ConnectivityHub::pushScript(const QString &memberKey, const Script &script)
{
    const auto found = d->channels.find(memberKey);
    if (found == d->channels.end())
        return std::nullopt;
    return found->second->services().offers->offerScript(script);
}

void ConnectivityHub::pushScriptEdit(const QString &memberKey, const Script &script)
{
    const auto found = d->channels.find(memberKey);
    if (found == d->channels.end())
        return;
    found->second->services().leaseClient->pushEdit(script);
}

} // namespace kestrovale
