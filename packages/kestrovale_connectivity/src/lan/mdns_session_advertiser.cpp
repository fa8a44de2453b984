/*
 * Keeps one mDNS advert registered and brings it back after failures. Calls to advertise and stop
 * raise a generation number at once and then queue their work, so registrations and withdrawals go
 * through m_queue while outdated jobs can recognise themselves. Events from the plug-in are
 * matched by advert id and move the state; a failure other than a refusal arms a recovery timer,
 * which queues the same advert again. Coroutines check a shared alive flag after a wait, and timer
 * callbacks hold a guarded pointer.
 */
#include "kestrovale/connectivity/mdns_session_advertiser.h"

#include "kestrovale/engine/detach.h"

#include <QDebug>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

MdnsSessionAdvertiser::MdnsSessionAdvertiser(MdnsDiscovery *mdns, std::shared_ptr<TimerSource> timers,
                                             QObject *parent)
    : QObject(parent), m_mdns(mdns), m_timers(std::move(timers))
{
    if (!m_mdns)
        return;
    connect(m_mdns, &MdnsDiscovery::advertEstablished, this,
            [this](int advertId, const QString &) { established(advertId); });
    connect(m_mdns, &MdnsDiscovery::advertFailed, this, &MdnsSessionAdvertiser::failed);
}

// The alive flag falls first because completing the settle wakes a waiting stopRegistration, which
// must find it false and return before it reads a member.
MdnsSessionAdvertiser::~MdnsSessionAdvertiser()
{
    *m_alive = false;
    m_queue.close();
    for (std::optional<TimerId> *timer : {&m_settleTimer, &m_recoveryTimer, &m_stableTimer})
        cancel(*timer);
    if (m_registration && m_mdns)
        m_mdns->withdraw(*m_registration);
    // A job waiting for the settle ends without touching this object.
    if (const std::shared_ptr<InlineOneShot<bool>> pending = std::exchange(m_settle, nullptr))
        pending->complete(true);
}

QCoro::Task<Result<void, MdnsFailure>> MdnsSessionAdvertiser::advertise(TxtAttributes txt,
                                                                        QString instanceName, int port)
{
    Advert advert{.instanceName = std::move(instanceName), .port = port, .txt = std::move(txt)};
    // Raised before queueing, so a job still waiting in the queue is outdated at once. If advert A
    // gets generation 1 and B gets 2 before A's job runs, A's job ends without registering and
    // still reports success; B's job registers.
    const quint64 generation = ++m_generation;
    m_advert = advert;
    m_attempts = 0;
    cancel(m_recoveryTimer);
    cancel(m_stableTimer);
    return m_queue.run([this, generation, advert] { return registerIfCurrent(generation, advert); });
}

QCoro::Task<void> MdnsSessionAdvertiser::stop()
{
    ++m_generation;
    // With no stored advert, scheduleRecovery has nothing to bring back, even if a late failure
    // arrives before the queued withdrawal runs.
    m_advert.reset();
    cancel(m_recoveryTimer);
    cancel(m_stableTimer);
    return m_queue.run([this] { return stopRegistration(); });
}

QCoro::Task<Result<void, MdnsFailure>> MdnsSessionAdvertiser::registerIfCurrent(quint64 generation,
                                                                                Advert advert)
{
    if (generation != m_generation)
        co_return Result<void, MdnsFailure>();
    co_return co_await registerAdvert(std::move(advert));
}

QCoro::Task<Result<void, MdnsFailure>> MdnsSessionAdvertiser::registerAdvert(Advert advert)
{
    // The coroutine holds its own share of the flag, since the object may be gone when the wait
    // below returns.
    const std::shared_ptr<bool> alive = m_alive;
    co_await stopRegistration();
    if (!*alive)
        co_return Result<void, MdnsFailure>();
    cancel(m_recoveryTimer);
    if (!m_mdns)
        co_return Result<void, MdnsFailure>(
            MdnsFailure{MdnsFailureKind::unavailable, u"no mDNS plug-in"_s, {}});

    MdnsAdvert request{.serviceType = kDiscoveryServiceType.toString(),
                       .instanceName = advert.instanceName,
                       .port = advert.port,
                       .txt = {}};
    for (const TxtAttribute &attribute : advert.txt)
        request.txt.append({attribute.key, attribute.value});
    m_state.set(MdnsServiceState::starting);
    // Until it settled (2 s, an error or its end) the registration is not
    // stopped: the responder would see a start and a stop overlap.
    m_settle = InlineOneShot<bool>::make();
    QPointer<MdnsSessionAdvertiser> guard(this);
    m_settleTimer = m_timers->singleShot(settlePeriod, [guard] {
        if (!guard)
            return;
        guard->m_settleTimer.reset();
        guard->giveSettle();
    });
    // The plug-in never reports from inside this call, so following its
    // events from here on misses none.
    const Result<int, MdnsFailure> started = m_mdns->advertise(request);
    if (!started) {
        cancel(m_settleTimer);
        giveSettle();
        onError(started.error());
        co_return Result<void, MdnsFailure>(started.error());
    }
    // From here on, established and failed accept events that carry this id. Success means only
    // that the plug-in took the request; the running state comes with advertEstablished.
    m_registration = *started;
    co_return Result<void, MdnsFailure>();
}

QCoro::Task<void> MdnsSessionAdvertiser::stopRegistration()
{
    const std::shared_ptr<bool> alive = m_alive;
    // Only a live registration is waited for. After a failed start there is no id, so the
    // withdrawal goes ahead. The local pointer keeps the one-shot alive during the wait.
    if (const std::shared_ptr<InlineOneShot<bool>> pending = m_settle; pending && m_registration) {
        auto settled = pending->wait();
        co_await settled;
        if (!*alive)
            co_return;
    }
    cancel(m_settleTimer);
    cancel(m_stableTimer);
    m_settle.reset();
    // The id is cleared before the withdrawal, so an event the plug-in still sends for the old
    // advert no longer matches.
    const std::optional<int> registration = std::exchange(m_registration, std::nullopt);
    if (registration && m_mdns)
        m_mdns->withdraw(*registration); // answers at once; nothing to wait for
    m_state.set(MdnsServiceState::stopped);
}

void MdnsSessionAdvertiser::established(int advertId)
{
    // An empty m_registration equals no id, so events that arrive between two registrations are
    // dropped.
    if (advertId != m_registration)
        return;
    m_state.set(MdnsServiceState::running);
    cancel(m_stableTimer);
    QPointer<MdnsSessionAdvertiser> guard(this);
    // The retry count is cleared only after the advert has stayed up for stablePeriod. Clearing it
    // at once would let an advert that comes up and soon fails again retry without end.
    m_stableTimer = m_timers->singleShot(stablePeriod, [guard] {
        if (!guard)
            return;
        guard->m_stableTimer.reset();
        guard->m_attempts = 0;
    });
}

void MdnsSessionAdvertiser::failed(int advertId, const MdnsFailure &failure)
{
    if (advertId != m_registration)
        return;
    // A rename: the advert goes on under the new name.
    if (failure.kind == MdnsFailureKind::nameExists) {
        qDebug().noquote() << u"[mdns] name already exists, advertised as"_s << failure.details;
        return;
    }
    // An error settles the registration early, so a queued stop need not wait out the rest of
    // settlePeriod.
    cancel(m_settleTimer);
    giveSettle();
    onError(failure);
}

void MdnsSessionAdvertiser::onError(const MdnsFailure &failure)
{
    m_state.fail(failure);
    // A refusal by system policy is not retried; a new call to advertise is what tries again.
    if (m_state.value() != MdnsServiceState::refused)
        scheduleRecovery();
}

void MdnsSessionAdvertiser::scheduleRecovery()
{
    cancel(m_stableTimer);
    // One timer at a time, and at most maxRecoveries tries until the count is cleared by a new
    // advertise or a stable run.
    if (!m_advert || m_recoveryTimer || m_attempts >= maxRecoveries)
        return;
    // The wait doubles with each try: m_attempts of 0, 1 and 2 give one, two and four times
    // firstRecoveryDelay.
    const std::chrono::seconds wait = firstRecoveryDelay * (1 << m_attempts);
    ++m_attempts;
    const quint64 generation = m_generation;
    const Advert advert = *m_advert;
    QPointer<MdnsSessionAdvertiser> guard(this);
    m_recoveryTimer = m_timers->singleShot(wait, [guard, generation, advert] {
        if (!guard)
            return;
        guard->m_recoveryTimer.reset();
        if (generation != guard->m_generation)
            return;
        MdnsSessionAdvertiser *self = guard.data();
        // Its failure is already in the state, and schedules the next try.
        detach(self->m_queue.run([self, generation, advert]() -> QCoro::Task<Result<void, MdnsFailure>> {
            // Checked a second time because advertise or stop may have been called while this job
            // waited in the queue.
            if (generation != self->m_generation)
                co_return Result<void, MdnsFailure>();
            co_return co_await self->registerAdvert(advert);
        }),
               u"[mdns] recovery"_s);
    });
}

void MdnsSessionAdvertiser::giveSettle()
{
    if (m_settle)
        m_settle->complete(true);
}

// Empties the slot before cancelling, so a repeated call does nothing and scheduleRecovery sees
// the slot as free.
void MdnsSessionAdvertiser::cancel(std::optional<TimerId> &timer)
{
    if (timer)
        m_timers->cancel(*std::exchange(timer, std::nullopt));
}

} // namespace kestrovale
