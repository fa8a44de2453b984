// Where a member's service messages go: the hub's own per-member state
// first, then the member's channel and its services in a fixed order.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "hub_state.h"

namespace kestrovale {

void ConnectivityHub::State::dispatch(const SessionEnvelope &envelope)
{
    const auto keyFound = memberOfConnection.constFind(envelope.from);
    if (keyFound == memberOfConnection.cend())
        return;
    const QString key = *keyFound;
    const SessionMessage &message = envelope.body;
    // Screen capabilities and strip states need no channel.
    if (const auto *capabilities = std::get_if<ScreenCapabilities>(&message)) {
        takeScreenCapabilities(key, capabilities->caps);
        return;
    }
    if (const auto *strip = std::get_if<StripState>(&message)) {
        if (const HostMember *member = memberOn(envelope.from))
            takeStripState(*member, *strip);
        return;
    }
    const auto found = channels.find(key);
    if (found == channels.end())
        return;
    const std::shared_ptr<MemberChannel> channel = found->second;

    if (const auto *progress = std::get_if<VoiceProgress>(&message)) {
        Q_EMIT q->voiceProgress(key, *progress);
        return;
    }
    if (const auto *inputs = std::get_if<VoiceInputs>(&message)) {
        if (voiceInputs.value(key) == *inputs && voiceInputs.contains(key))
            return;
        voiceInputs.insert(key, *inputs);
        if (settings.knownDevices)
            settings.knownDevices->rememberVoiceInputs(key, *inputs);
        Q_EMIT q->changed();
        return;
    }
    if (const auto *rig = std::get_if<ScreenRigState>(&message)) {
        if (screenRigs.contains(key) && screenRigs.value(key) == *rig)
            return;
        screenRigs.insert(key, *rig);
        Q_EMIT q->changed();
        return;
    }
    if (const auto *capabilities = std::get_if<PeerCapabilities>(&message)) {
        const bool moves = capabilities->caps.has(DeviceCapability::textMoves);
        if (moves == movesTexts.contains(key))
            return;
        if (moves)
            movesTexts.insert(key);
        else
            movesTexts.remove(key);
        Q_EMIT q->changed();
        return;
    }
    // Moves and pens on this computer's texts only with linked members;
    // anyone else's asks go unanswered, and its pen asks are denied by
    // nobody's name.
    const bool trades = tradesTextsWith(*channel);
    if (const auto *ask = std::get_if<TextMoveAsk>(&message)) {
        if (trades)
            answerMove(channel, *ask);
        return;
    }
    if (const auto *answer = std::get_if<TextMoveAnswer>(&message)) {
        takeMoveAnswer(key, *answer);
        return;
    }
    if (const auto *request = std::get_if<EditLeaseRequest>(&message)) {
        if (!trades) {
            channel->send(EditLeaseDenied{.id = request->id, .by = {}});
            return;
        }
    }
    if (trades)
        channel->services().leaseHost->handle(message);
    keep(key, *channel, message);
    channel->dispatch(message);
}

} // namespace kestrovale
