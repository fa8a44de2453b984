#pragma once

#include "kestrovale/connectivity/mdns_service_state.h"
#include "kestrovale/connectivity/serial_job_queue.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/engine/mdns_discovery.h"
#include "kestrovale/session/discovery_records.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// Keeps one service advertised through the host's mDNS plug-in: one job at
/// a time, a newer `advertise` or `stop` overtaking older work, a 2 s
/// settle before a registration may be stopped, and re-registration after
/// failures (2, 4, ... 128 s, at most 7 times until one stays up 60 s). A
/// refusal by the system's local-network policy is not retried.
class MdnsSessionAdvertiser final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds settlePeriod{2};
    static constexpr int maxRecoveries = 7;
    static constexpr std::chrono::seconds firstRecoveryDelay{2};
    static constexpr std::chrono::seconds stablePeriod{60};

    /// The plug-in may be null (then nothing is ever advertised); one freed
    /// while the advertiser lives counts as none from then on.
    MdnsSessionAdvertiser(MdnsDiscovery *mdns, std::shared_ptr<TimerSource> timers,
                          QObject *parent = nullptr);
    ~MdnsSessionAdvertiser() override;

    /// Completes when the registration job ran; fails when the plug-in
    /// could not start the registration. Overtaken by a later call, it
    /// does nothing and succeeds.
    QCoro::Task<Result<void, MdnsFailure>> advertise(TxtAttributes txt, QString instanceName, int port);
    /// Completes when the registration is gone.
    QCoro::Task<void> stop();

    MdnsStateCell &state() { return m_state; }
    const MdnsStateCell &state() const { return m_state; }

private:
    struct Advert {
        QString instanceName;
        int port = 0;
        TxtAttributes txt;
    };

    QCoro::Task<Result<void, MdnsFailure>> registerIfCurrent(quint64 generation, Advert advert);
    QCoro::Task<Result<void, MdnsFailure>> registerAdvert(Advert advert);
    QCoro::Task<void> stopRegistration();
    void established(int advertId);
    void failed(int advertId, const MdnsFailure &failure);
    void onError(const MdnsFailure &failure);
    void scheduleRecovery();
    void giveSettle();
    void cancel(std::optional<TimerId> &timer);

    /// The host's plug-in, which the host may free before this object is
    /// done: a plug-in that went counts as none.
    QPointer<MdnsDiscovery> m_mdns;
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    MdnsStateCell m_state;
    SerialJobQueue m_queue{m_timers};
    quint64 m_generation = 0;
    std::optional<Advert> m_advert;
    /// The plug-in's id of the current registration; its events are the
    /// ones followed.
    std::optional<int> m_registration;
    std::shared_ptr<InlineOneShot<bool>> m_settle;
    std::optional<TimerId> m_settleTimer;
    std::optional<TimerId> m_recoveryTimer;
    std::optional<TimerId> m_stableTimer;
    int m_attempts = 0;
};

} // namespace kestrovale
