/*
 * Keeps at most one lease per script and tells subscribers the editors' names when these change. A
 * lease is renewed or released only by the matching holder, lease id and script together. Age is
 * judged nowhere but in sweepExpired(), so a lease past its lifetime still blocks others, and can
 * still be renewed, until a sweep removes it.
 */
#include "kestrovale/session/services/edit_lease_registry.h"

namespace kestrovale {

EditLeaseRegistry::EditLeaseRegistry(std::shared_ptr<WallClock> wallClock,
                                     std::shared_ptr<SessionIdSource> ids)
    : m_wallClock(std::move(wallClock)), m_ids(std::move(ids))
{
}

qint64 EditLeaseRegistry::nowMs() const
{
    return m_wallClock->currentUtc().millisecondsSinceEpoch();
}

EditLeaseGrant EditLeaseRegistry::request(const QString &name, const QString &holder, const QString &scriptId)
{
    const Lease *current = m_leases.find(scriptId);
    if (current && current->holder != holder)
        return {true, {}, current->name};
    // A holder asking again gets a new lease id, and the old one stops matching: after lease A is
    // replaced by B, a late release of A returns false and B stays. Subscribers hear of it only if
    // the name differs.
    const bool namesChange = !current || current->name != name;
    const Lease lease{holder, name, m_ids->next(u"lease"), nowMs()};
    m_leases.insert(scriptId, lease);
    if (namesChange)
        emitEditors();
    return {false, lease.id, {}};
}

bool EditLeaseRegistry::touch(const QString &holder, const QString &leaseId, const QString &scriptId)
{
    const Lease *current = m_leases.find(scriptId);
    if (!current || current->holder != holder || current->id != leaseId)
        return false;
    Lease renewed = *current;
    renewed.renewedMs = nowMs();
    m_leases.insert(scriptId, renewed);
    return true;
}

bool EditLeaseRegistry::release(const QString &holder, const QString &leaseId, const QString &scriptId)
{
    const Lease *current = m_leases.find(scriptId);
    if (!current || current->holder != holder || current->id != leaseId)
        return false;
    m_leases.remove(scriptId);
    emitEditors();
    return true;
}

// Collects the ids first, because removing inside the loop would change the map being walked.
// Subscribers hear once for the whole batch, and not at all if nothing was dropped.
QList<QString> EditLeaseRegistry::removeWhere(const std::function<bool(const Lease &lease)> &drop)
{
    QList<QString> removed;
    for (const auto &[scriptId, lease] : m_leases)
        if (drop(lease))
            removed.append(scriptId);
    for (const QString &scriptId : removed)
        m_leases.remove(scriptId);
    if (!removed.isEmpty())
        emitEditors();
    return removed;
}

QList<QString> EditLeaseRegistry::sweepExpired()
{
    const qint64 now = nowMs();
    // A lease exactly lifetimeMs old survives; one millisecond more and it goes.
    return removeWhere([now](const Lease &lease) { return now - lease.renewedMs > lifetimeMs; });
}

QList<QString> EditLeaseRegistry::dropPeer(const QString &holder)
{
    return removeWhere([&holder](const Lease &lease) { return lease.holder == holder; });
}

EditorNames EditLeaseRegistry::currentEditors() const
{
    EditorNames editors;
    for (const auto &[scriptId, lease] : m_leases)
        editors.insert(scriptId, lease.name);
    return editors;
}

EditLeaseRegistry::Subscription EditLeaseRegistry::subscribe(EditorsSink sink)
{
    // Numbers count up and are not handed out again, so a late unsubscribe cannot hit a newer
    // subscriber.
    m_subscribers.emplace(++m_lastSubscription, std::move(sink));
    return m_lastSubscription;
}

void EditLeaseRegistry::unsubscribe(Subscription subscription)
{
    m_subscribers.erase(subscription);
}

void EditLeaseRegistry::emitEditors()
{
    if (m_closed)
        return;
    const EditorNames editors = currentEditors();
    // A subscriber may unsubscribe itself or another one while it hears.
    std::vector<Subscription> order;
    for (const auto &[subscription, sink] : m_subscribers)
        order.push_back(subscription);
    for (const Subscription subscription : order) {
        // Looked up again because an earlier sink may have removed this one.
        const auto found = m_subscribers.find(subscription);
        if (found != m_subscribers.end()) {
            // Called through a copy: a sink that unsubscribes itself would otherwise destroy the
            // function it is running in.
            const EditorsSink sink = found->second;
            sink(editors);
        }
    }
}

} // namespace kestrovale
