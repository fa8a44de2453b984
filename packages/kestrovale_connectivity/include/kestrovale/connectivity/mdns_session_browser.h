#pragma once

#include "kestrovale/connectivity/mdns_service_state.h"
#include "kestrovale/connectivity/resolve_ledger.h"
#include "kestrovale/connectivity/serial_job_queue.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/engine/mdns_discovery.h"
#include "kestrovale/session/discovered_host.h"
#include "kestrovale/session/sighting_table.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// The host for a resolved service: its addresses in dial order, its TXT
/// "name" (else the instance name); none without a usable address.
std::optional<DiscoveredHost> discoveredHostFor(const MdnsService &service);

/// Browses the system's service type through the host's mDNS plug-in and
/// publishes the visible hosts, one per device and service. A found
/// service is asked to resolve at most 5 times, at least 2 s apart unless
/// a resolve failure comes earlier, and then dropped until found again.
class MdnsSessionBrowser final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds retryInterval{2};

    /// The plug-in may be null (then `start` fails); one freed while the
    /// browser lives counts as none from then on.
    MdnsSessionBrowser(MdnsDiscovery *mdns, std::shared_ptr<TimerSource> timers, QObject *parent = nullptr);
    ~MdnsSessionBrowser() override;

    /// Starts browsing anew, forgetting what an earlier browse showed
    /// without publishing an empty list; completes when browsing runs and
    /// fails when the plug-in could not start it.
    QCoro::Task<Result<void, MdnsFailure>> start();

    /// The visible hosts now.
    QList<DiscoveredHost> hosts() const { return m_table.hosts(); }
    MdnsStateCell &state() { return m_state; }
    const MdnsStateCell &state() const { return m_state; }

Q_SIGNALS:
    /// Every change of the visible hosts, with all of them.
    void hostsChanged(const QList<kestrovale::DiscoveredHost> &hosts);

private:
    QCoro::Task<Result<void, MdnsFailure>> startBrowsing();
    void stopBrowsing();
    void seen(const QString &instanceName);
    void resolved(const MdnsService &service);
    void lost(const QString &instanceName);
    void browsingFailed(const MdnsFailure &failure);
    void retryPending();
    void armRetry();

    /// The host's plug-in, which the host may free before this object is
    /// done: a plug-in that went counts as none.
    QPointer<MdnsDiscovery> m_mdns;
    std::shared_ptr<TimerSource> m_timers;
    MdnsStateCell m_state;
    SerialJobQueue m_queue{m_timers};
    /// Events of the plug-in are followed from the start of a browse on.
    bool m_following = false;
    /// Set once the plug-in took the browse.
    bool m_current = false;
    SightingTable m_table;
    /// Found, not yet resolved: the names whose resolve is awaited.
    QSet<QString> m_pending;
    ResolveLedger m_ledger;
    std::optional<TimerId> m_retryTimer;
};

} // namespace kestrovale
