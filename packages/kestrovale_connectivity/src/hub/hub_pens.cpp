// Edit pens: one registry for this computer's texts, in which its own
// editors hold leases as "__local__" (one lease per text, whatever the
// number of editor kinds on it) and members hold theirs; and the pens this
// computer asks of members on their own texts, through each channel's
// lease client.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// noteLocalEdit takes leases under this name and endLocalEdit gives them back under it, so both
// must use the same text. penHolderLeft drops members by "session:" plus their key, a form this
// name can't match.
const QString localHolder = u"__local__"_s;

} // namespace

// Builds the registry on first use and hands out that same one afterwards, so the subscription
// below is made once.
std::shared_ptr<EditLeaseRegistry> ConnectivityHub::State::penRegistry()
{
    if (pens)
        return pens;
    // The flag is captured by value, so it can still be read after the hub is gone; it has to be
    // tested before anything reached through this.
    pens = std::make_shared<EditLeaseRegistry>(settings.wallClock);
    // Channels may outlive the hub for as long as their close takes.
    pens->subscribe([this, living = alive](const EditorNames &now) {
        if (!*living)
            return;
        // remoteEditorOf answers from this copy, so it is stored before changed() sends listeners
        // to read it.
        editors = now;
        Q_EMIT q->changed();
    });
    return pens;
}

bool ConnectivityHub::State::exchangesWith(const QString &key) const
{
    return tierOf(key) == DeviceTier::linked;
}

// Both halves are needed: the channel must be linked at this moment, and the device must be of the
// linked tier.
bool ConnectivityHub::State::tradesTextsWith(const MemberChannel &channel) const
{
    return channel.linked() && exchangesWith(channel.key());
}

// The pointer stays owned by the channel's services, so look it up again for each use instead of
// storing it. Null means there is no channel under this key.
ChannelLeaseClient *ConnectivityHub::State::leaseClientOf(const QString &key) const
{
    const auto found = channels.find(key);
    return found == channels.end() ? nullptr : found->second->services().leaseClient.get();
}

// Expects the channel to have a lease client already, as it is dereferenced unchecked. The sinks
// capture the key and not the channel, so a late report can still name its device.
void ConnectivityHub::State::attachPens(MemberChannel &channel, const QString &key)
{
    ChannelLeaseClient &client = *channel.services().leaseClient;
    client.setStatusSink([this, living = alive, key](const EditLeaseStatus &status) {
        if (*living)
            Q_EMIT q->penStates(key, status);
    });
    client.setEditorsSink([this, living = alive, key](const QMap<QString, QString> &names) {
        if (*living)
            Q_EMIT q->editorsElsewhere(key, names);
    });
}

void ConnectivityHub::State::penHolderLeft(const QString &key)
{
    // Reads the field directly, because penRegistry() would build a registry just to drop a peer
    // from it.
    if (pens)
        pens->dropPeer(u"session:"_s + key);
    if (moveCaller)
        moveCaller->linkDown(key);
}

// Asks for the text's single local lease and adds the editor kind to those using it. On a denial
// both local records go, so remoteEditorOf stops treating the text as held here.
bool ConnectivityHub::noteLocalEdit(const QString &scriptId, const QString &by)
{
    const EditLeaseGrant grant = d->penRegistry()->request(d->settings.identity.name, localHolder, scriptId);
    if (grant.denied) {
        d->localLeaseIds.remove(scriptId);
        d->localEditorKinds.remove(scriptId);
        return false;
    }
    d->localLeaseIds.insert(scriptId, grant.leaseId);
    d->localEditorKinds[scriptId].insert(by);
    return true;
}

// The lease goes back only with the last kind. With kinds "a" and "b" on a text, ending "a" leaves
// the lease in place and ending "b" releases it.
void ConnectivityHub::endLocalEdit(const QString &scriptId, const QString &by)
{
    const auto kinds = d->localEditorKinds.find(scriptId);
    if (kinds != d->localEditorKinds.end()) {
        kinds->remove(by);
        if (!kinds->isEmpty())
            return;
        d->localEditorKinds.erase(kinds);
    }
    // For a text with no lease noted, take() gives an empty string and nothing is released, so a
    // repeated call does no harm.
    const QString lease = d->localLeaseIds.take(scriptId);
    if (!lease.isEmpty())
        d->penRegistry()->release(localHolder, lease, scriptId);
}

std::optional<QString> ConnectivityHub::remoteEditorOf(const QString &scriptId) const
{
    // A text leased here has no remote editor, whatever name the registry last reported for it.
    if (d->localLeaseIds.contains(scriptId))
        return std::nullopt;
    return d->editors.value(scriptId);
}

std::shared_ptr<EditLeaseRegistry> ConnectivityHub::penRegistry()
{
    return d->penRegistry();
}

// The arguments are taken by value so that they live in the coroutine while it waits. Without a
// channel the answer is idle at once.
QCoro::Task<EditLeaseState> ConnectivityHub::takePen(QString deviceKey, QString scriptId)
{
    ChannelLeaseClient *client = d->leaseClientOf(deviceKey);
    if (!client)
        co_return EditLeaseIdle{};
    // The channel may close while the ask waits; the client settles it.
    auto asking = client->acquire(std::move(scriptId));
    co_return co_await asking;
}

QCoro::Task<void> ConnectivityHub::releasePen(QString deviceKey, QString scriptId)
{
    if (ChannelLeaseClient *client = d->leaseClientOf(deviceKey))
        client->release(scriptId);
    co_return;
}

EditLeaseState ConnectivityHub::penState(const QString &deviceKey, const QString &scriptId) const
{
    const ChannelLeaseClient *client = d->leaseClientOf(deviceKey);
    return client ? client->stateOf(scriptId) : EditLeaseState(EditLeaseIdle{});
}

std::optional<QString> ConnectivityHub::editorElsewhere(const QString &deviceKey,
                                                        const QString &scriptId) const
{
    const ChannelLeaseClient *client = d->leaseClientOf(deviceKey);
    return client ? client->editorElsewhere(scriptId) : std::nullopt;
}

bool ConnectivityHub::canFormat(const QString &deviceKey) const
{
    const MemberChannel *channel = channelOf(deviceKey);
    return channel && channel->formats;
}

// A linked channel isn't enough: a snapshot must have been seen on it too.
bool ConnectivityHub::canDeliverTo(const QString &deviceKey) const
{
    const MemberChannel *channel = channelOf(deviceKey);
    return channel && channel->snapshotSeen && d->tradesTextsWith(*channel);
}

} // namespace kestrovale
