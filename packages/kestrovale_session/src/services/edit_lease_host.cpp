/*
 * Serves one member's edit lease messages from the shared registry and passes the registry's
 * editor list on to that member. Construction starts a periodic sweep and a subscription whose
 * callbacks capture this object, so dispose() has to end both before it goes away.
 */
#include "kestrovale/session/services/edit_lease_host.h"

#include <algorithm>

namespace kestrovale {

namespace {

EditLeaseEditors editorsMessage(const EditorNames &editors)
{
    EditLeaseEditors message;
    for (const auto &[scriptId, name] : editors)
        message.editors.insert(scriptId, name);
    return message;
}

} // namespace

EditLeaseHost::EditLeaseHost(EditLeaseHostSettings settings) : m_settings(std::move(settings))
{
    // A third of the lifetime, but at least 1 ms: a lifetime of 2 ms would divide to 0.
    const auto period = std::max<std::chrono::microseconds>(
        std::chrono::milliseconds(EditLeaseRegistry::lifetimeMs / 3), std::chrono::milliseconds(1));
    m_sweeper = m_settings.timers->periodic(period, [this] { sweep(); });
    m_subscription = m_settings.registry->subscribe([this](const EditorNames &editors) {
        send(editorsMessage(editors));
    });
    // Subscribing reports only later changes, so the editors of the moment are sent here.
    const EditorNames current = m_settings.registry->currentEditors();
    if (!current.isEmpty())
        send(editorsMessage(current));
}

EditLeaseHost::~EditLeaseHost()
{
    dispose();
}

void EditLeaseHost::send(const SessionMessage &message) const
{
    if (!m_disposed && m_settings.send)
        m_settings.send(message);
}

void EditLeaseHost::handle(const SessionMessage &message)
{
    if (m_disposed)
        return;
    EditLeaseRegistry &registry = *m_settings.registry;
    // The holder comes from the settings and not from the message, so a member cannot act on
    // another's lease by naming it.
    const QString &holder = m_settings.memberHolder;
    if (const auto *request = std::get_if<EditLeaseRequest>(&message)) {
        // Asked anew for each request. This denial names no holder, as nobody else need have the
        // lease.
        if (!m_settings.mayEdit()) {
            send(EditLeaseDenied{request->id, {}});
            return;
        }
        // The registry tells its subscribers before this returns, so a changed editor list reaches
        // the member ahead of the grant.
        const EditLeaseGrant grant = registry.request(m_settings.memberName, holder, request->id);
        if (grant.denied)
            send(EditLeaseDenied{request->id, grant.holderName});
        else
            send(EditLeaseGranted{request->id, grant.leaseId});
    } else if (const auto *update = std::get_if<EditLeaseUpdate>(&message)) {
        // touch() both checks and renews the lease, so an update keeps it alive as a heartbeat
        // does. An update under a lease that no longer matches is dropped without an answer.
        if (registry.touch(holder, update->lease, update->id) && m_settings.onUpdate)
            m_settings.onUpdate(update->id, update->json);
    } else if (const auto *beat = std::get_if<EditLeaseHeartbeat>(&message)) {
        // A failed heartbeat is answered, so that the member learns its lease is gone.
        if (!registry.touch(holder, beat->lease, beat->id))
            send(EditLeaseRevoked{beat->id, QStringLiteral("timeout")});
    } else if (const auto *release = std::get_if<EditLeaseRelease>(&message)) {
        registry.release(holder, release->lease, release->id);
    }
}

void EditLeaseHost::sweep()
{
    if (m_disposed)
        return;
    for (const QString &scriptId : m_settings.registry->sweepExpired())
        send(EditLeaseRevoked{scriptId, QStringLiteral("timeout")});
}

void EditLeaseHost::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_sweeper)
        m_settings.timers->cancel(*m_sweeper);
    if (m_subscription)
        m_settings.registry->unsubscribe(*m_subscription);
}

} // namespace kestrovale
