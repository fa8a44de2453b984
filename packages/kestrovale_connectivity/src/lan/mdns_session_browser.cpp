/*
 * Browses for hosted sessions over mDNS and keeps a table of the hosts found, signalling the whole
 * list when it changes. A sighted name is noted as pending and resolved; a resolved service enters
 * the table, and a name that does not resolve is asked for again in timed rounds until the ledger
 * gives it up. Plug-in events count only while m_following is set. Starting always stops the
 * former browse first, so a second start begins with an empty table.
 */
#include "kestrovale/connectivity/mdns_session_browser.h"

#include "kestrovale/core/enum_names.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<DiscoveredHost> discoveredHostFor(const MdnsService &service)
{
    TxtAttributes txt;
    txt.reserve(service.txt.size());
    for (const MdnsTxtEntry &entry : service.txt)
        txt.append({entry.key, entry.value});
    return DiscoveredHost::resolved(service.instanceName, service.port, txt, service.addresses);
}

MdnsSessionBrowser::MdnsSessionBrowser(MdnsDiscovery *mdns, std::shared_ptr<TimerSource> timers,
                                       QObject *parent)
    : QObject(parent), m_mdns(mdns), m_timers(std::move(timers))
{
    if (!m_mdns)
        return;
    connect(m_mdns, &MdnsDiscovery::browsingStarted, this, [this] {
        if (m_following)
            m_state.set(MdnsServiceState::running);
    });
    connect(m_mdns, &MdnsDiscovery::serviceSeen, this, &MdnsSessionBrowser::seen);
    connect(m_mdns, &MdnsDiscovery::serviceFound, this, &MdnsSessionBrowser::resolved);
    // The failed name is not used: one failure starts a retry round for what the ledger holds,
    // ahead of the timer.
    connect(m_mdns, &MdnsDiscovery::serviceResolveFailed, this, [this](const QString &) {
        if (m_following)
            retryPending();
    });
    connect(m_mdns, &MdnsDiscovery::serviceLost, this, &MdnsSessionBrowser::lost);
    connect(m_mdns, &MdnsDiscovery::browsingFailed, this, &MdnsSessionBrowser::browsingFailed);
}

MdnsSessionBrowser::~MdnsSessionBrowser()
{
    m_queue.close();
    if (m_retryTimer)
        m_timers->cancel(*m_retryTimer);
    // Only a browse this object started is stopped.
    if (m_current && m_mdns)
        m_mdns->stopBrowsing();
}

QCoro::Task<Result<void, MdnsFailure>> MdnsSessionBrowser::start()
{
    return m_queue.run([this] { return startBrowsing(); });
}

// Success means the plug-in accepted the browse; the state stays at starting until browsingStarted
// arrives.
QCoro::Task<Result<void, MdnsFailure>> MdnsSessionBrowser::startBrowsing()
{
    stopBrowsing();
    if (!m_mdns) {
        const MdnsFailure failure{MdnsFailureKind::unavailable, u"no mDNS plug-in"_s, {}};
        m_state.fail(failure);
        co_return Result<void, MdnsFailure>(failure);
    }
    m_state.set(MdnsServiceState::starting);
    // The plug-in never reports from inside the call that starts a browse.
    m_following = true;
    const Result<void, MdnsFailure> started = m_mdns->startBrowsing(kDiscoveryServiceType.toString());
    if (!started) {
        // Undoes the early set above, so that events after a failed start are ignored.
        m_following = false;
        m_state.fail(started.error());
        co_return started;
    }
    // Unlike m_following, which lets events in, this marks a browse that must be ended in the
    // plug-in. It is set only once the start has succeeded.
    m_current = true;
    co_return Result<void, MdnsFailure>();
}

void MdnsSessionBrowser::stopBrowsing()
{
    if (m_retryTimer)
        m_timers->cancel(*std::exchange(m_retryTimer, std::nullopt));
    m_ledger.clear();
    m_pending.clear();
    m_following = false;
    // The plug-in stops at once; nothing to wait for.
    if (std::exchange(m_current, false) && m_mdns)
        m_mdns->stopBrowsing();
    // Forgotten without a word: the new browse reports anew what is there.
    m_table.clear();
    m_state.set(MdnsServiceState::stopped);
}

void MdnsSessionBrowser::seen(const QString &instanceName)
{
    if (!m_following)
        return;
    // The name is pending until it is resolved, lost or given up. Noting it before the resolve
    // call means a failure report finds it in the ledger.
    m_pending.insert(instanceName);
    m_ledger.noteFound(instanceName);
    m_mdns->resolve(instanceName);
    armRetry();
}

void MdnsSessionBrowser::resolved(const MdnsService &service)
{
    if (!m_following)
        return;
    m_ledger.forget(service.instanceName);
    m_pending.remove(service.instanceName);
    const std::optional<DiscoveredHost> host = discoveredHostFor(service);
    // A service left with no usable address (a change of one already
    // shown) cannot be dialled: it is as good as lost.
    const bool changed = host ? m_table.sighted(*host) : m_table.lost(service.instanceName);
    // A service resolved again without a change in the table is not signalled.
    if (changed)
        Q_EMIT hostsChanged(m_table.hosts());
}

void MdnsSessionBrowser::lost(const QString &instanceName)
{
    if (!m_following)
        return;
    m_ledger.forget(instanceName);
    m_pending.remove(instanceName);
    if (m_table.lost(instanceName))
        Q_EMIT hostsChanged(m_table.hosts());
}

void MdnsSessionBrowser::browsingFailed(const MdnsFailure &failure)
{
    if (!m_following)
        return;
    m_state.fail(failure);
    // The plug-in ended the browse: what it showed can no longer be lost.
    m_following = false;
    // The browse is already over, so a later stopBrowsing or the destructor must not stop it again
    // in the plug-in.
    m_current = false;
    if (m_retryTimer)
        m_timers->cancel(*std::exchange(m_retryTimer, std::nullopt));
    m_ledger.clear();
    m_pending.clear();
    // Read before the table is cleared. Unlike a restart, a failed browse brings no fresh
    // sightings, so receivers are told that the hosts are gone, but only if there were some.
    const bool hadHosts = !m_table.hosts().isEmpty();
    m_table.clear();
    if (hadHosts)
        Q_EMIT hostsChanged({});
}

void MdnsSessionBrowser::retryPending()
{
    if (!m_current)
        return;
    const ResolveLedger::Round round = m_ledger.nextRound();
    // A name given up is not asked for again unless the plug-in reports it as seen once more.
    for (const QString &name : round.givenUp)
        m_pending.remove(name);
    for (const QString &name : round.again) {
        if (m_pending.contains(name) && m_mdns)
            m_mdns->resolve(name);
    }
    // Arms the next round only while the ledger still holds names, so the retries end by
    // themselves.
    armRetry();
}

void MdnsSessionBrowser::armRetry()
{
    // One timer serves all names. A name seen while it runs joins that wait, so its first retry
    // can come sooner than retryInterval.
    if (m_retryTimer || m_ledger.isEmpty())
        return;
    QPointer<MdnsSessionBrowser> guard(this);
    m_retryTimer = m_timers->singleShot(retryInterval, [guard] {
        if (!guard)
            return;
        // Emptied before the round, as armRetry would otherwise take the fired timer for a running
        // one and arm no other.
        guard->m_retryTimer.reset();
        guard->retryPending();
    });
}

} // namespace kestrovale
