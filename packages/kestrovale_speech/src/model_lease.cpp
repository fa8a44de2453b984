#include "host_private.h"

namespace kestrovale {

namespace {

const QString kCannotKeepUp = QStringLiteral("cannot keep up");
const QString kNotRunning = QStringLiteral("Tessmere is not running");

} // namespace

HostLease::HostLease(SpeechModelHost::Private *host, Resident *resident, qint64 number, bool reused,
                     qint64 waitedMs, const ToneSessionPlan &plan)
    : m_host(host), m_resident(resident), m_modelId(resident->spec.id), m_number(number), m_reused(reused),
      m_waitedMs(waitedMs), m_live(plan.guardStale), m_dictation(plan.dictation), m_wanted(plan.focus),
      m_inFlight(plan.focus), m_pendingFocus(0), m_everWanted(plan.focus.has_value())
{
    m_steadyFrom = now() + m_host->policy.settleDelay.count();
}

HostLease::~HostLease()
{
    // A lease dropped without a release gives its worker back.
    release(true);
}

qint64 HostLease::now() const
{
    return m_host ? m_host->now() : 0;
}

void HostLease::put(LeaseItem item)
{
    if (m_outputClosed || m_released)
        return;
    m_waitingItems.push_back(std::move(item));
    drain();
}

void HostLease::drain()
{
    // A listener that causes more output only queues it: the outer drain
    // delivers it after the item being handled, so the order holds.
    if (m_draining)
        return;
    m_draining = true;
    while (!m_waitingItems.empty() && !m_outputClosed && !m_released && m_listener) {
        LeaseItem next = std::move(m_waitingItems.front());
        m_waitingItems.pop_front();
        const Listener listener = m_listener;
        listener(next);
    }
    m_draining = false;
}

void HostLease::listen(Listener listener)
{
    m_listener = std::move(listener);
    drain();
}

void HostLease::closeOutput()
{
    m_outputClosed = true;
    m_waitingItems.clear();
}

void HostLease::send(ToneCommand command)
{
    if (m_released || m_gone || !m_host || !m_resident)
        return;
    if (std::holds_alternative<ToneReset>(command))
        unsettle();
    m_host->sendToWorker(m_resident, std::move(command));
}

void HostLease::sendAudio(QByteArray &&pcm, qint64 channels, qint64 sampleRate)
{
    if (m_released || m_gone || m_stalled || !m_host || !m_resident || channels <= 0 || sampleRate <= 0)
        return;
    ToneAudio audio = m_ledger.post(std::move(pcm), channels, now(), sampleRate);
    m_host->sendToWorker(m_resident, std::move(audio));
    backlogWatch();
}

void HostLease::release(bool reusable)
{
    if (m_released)
        return;
    m_released = true;
    closeOutput();
    if (m_gone || !m_host || !m_resident)
        return;
    Resident *resident = std::exchange(m_resident, nullptr);
    m_host->releaseLease(resident, this, reusable);
}

void HostLease::deliver(ToneReply &&reply)
{
    if (const auto *applied = std::get_if<FocusApplied>(&reply)) {
        focusApplied(*applied);
        return;
    }
    if (const auto *skip = std::get_if<ToneSkipped>(&reply)) {
        skipped(*skip);
        return;
    }
    if (const auto *consumed = std::get_if<ToneConsumed>(&reply)) {
        m_ledger.consumed(consumed->seq);
        backlogWatch();
        if (consumed->durationUs > 0) {
            busyWatch(*consumed);
            loadWatch(*consumed);
        }
    }
    put(LeaseItem(std::move(reply)));
}

void HostLease::deliverFault(WorkerFault &&fault)
{
    put(LeaseItem(std::move(fault)));
}

void HostLease::workerGone()
{
    if (m_gone)
        return;
    m_gone = true;
    m_resident = nullptr;
    if (!m_released)
        put(LeaseItem(WorkerGone{}));
}

void HostLease::hostGone()
{
    workerGone();
    m_host = nullptr;
}

std::optional<VoiceFocusSetup> HostLease::focusToKeep() const
{
    return m_pendingFocus ? m_inFlight : m_applied;
}

// ---- Watches ---------------------------------------------------------------------

bool HostLease::guarded() const
{
    if (!m_live)
        return false;
    if (m_applied)
        return !m_focusTripped;
    return !m_dictation && !m_modelTripped && !m_pendingFocus;
}

bool HostLease::steady() const
{
    return !m_pendingFocus && m_host && m_host->loadsSettled() && now() >= m_steadyFrom;
}

void HostLease::unsettle()
{
    if (!m_host)
        return;
    m_steadyFrom = now() + m_host->policy.settleDelay.count();
    m_loadWorkUs = m_loadFocusUs = m_loadAudioUs = 0;
    m_fresh = true;
    m_busySamples.clear();
    m_workSum = m_focusSum = m_audioSum = 0;
    m_firstSampleUs.reset();
    m_busySinceUs.reset();
    m_backlogSinceUs.reset();
}

void HostLease::busyWatch(const ToneConsumed &consumed)
{
    if (!guarded())
        return;
    if (!steady()) {
        if (!m_busySamples.empty())
            unsettle();
        return;
    }
    const HostPolicy &policy = m_host->policy;
    const qint64 at = now();
    m_busySamples.push_back({at, consumed.workUs, consumed.focusUs, consumed.durationUs});
    m_workSum += consumed.workUs;
    m_focusSum += consumed.focusUs;
    m_audioSum += consumed.durationUs;
    if (!m_firstSampleUs)
        m_firstSampleUs = at;
    while (!m_busySamples.empty() && m_busySamples.front().atUs < at - policy.busyWindow.count()) {
        const BusySample &old = m_busySamples.front();
        m_workSum -= old.workUs;
        m_focusSum -= old.focusUs;
        m_audioSum -= old.audioUs;
        m_busySamples.pop_front();
    }
    if (at - *m_firstSampleUs < policy.busyWindow.count() || m_audioSum <= 0)
        return;
    // The focus stage runs beside the recogniser, so focused work overlaps.
    const qint64 work = consumed.focused ? qMax(m_workSum, m_focusSum) : m_workSum + m_focusSum;
    if (double(work) < policy.busyRatio * double(m_audioSum)) {
        m_busySinceUs.reset();
        return;
    }
    if (!m_busySinceUs)
        m_busySinceUs = at;
    const bool before = m_host->q->trippedBefore(m_modelId, m_applied.has_value());
    const qint64 limit = before ? policy.busyRetripAfter.count() : policy.busyTripAfter.count();
    if (at - *m_busySinceUs >= limit)
        trip(QStringLiteral("busy"));
}

void HostLease::loadWatch(const ToneConsumed &consumed)
{
    if (!m_live)
        return;
    if (!steady()) {
        m_loadWorkUs = m_loadFocusUs = m_loadAudioUs = 0;
        m_fresh = true;
        return;
    }
    m_loadWorkUs += consumed.workUs;
    m_loadFocusUs += consumed.focusUs;
    m_loadAudioUs += consumed.durationUs;
    if (m_loadAudioUs < 1'000'000)
        return;
    const WorkerLoad load{m_loadWorkUs, m_loadFocusUs, m_loadAudioUs, m_fresh, consumed.focused};
    m_fresh = false;
    m_loadWorkUs = m_loadFocusUs = m_loadAudioUs = 0;
    put(LeaseItem(load));
}

void HostLease::backlogWatch()
{
    if (!m_host)
        return;
    const HostPolicy &policy = m_host->policy;
    const qint64 inFlight = m_ledger.inFlight();
    if (inFlight > policy.stallBacklog.count()) {
        if (m_stalled)
            return;
        m_stalled = true;
        if (m_resident)
            m_resident->broken = true;
        m_host->note(HostEventKind::stalled, m_modelId);
        put(LeaseItem(WorkerStalled{}));
        return;
    }
    if (guarded() && steady() && inFlight > policy.backlogLimit.count()) {
        if (!m_backlogSinceUs)
            m_backlogSinceUs = now();
        if (now() - *m_backlogSinceUs >= policy.backlogTripAfter.count())
            trip(QStringLiteral("backlog"));
        return;
    }
    m_backlogSinceUs.reset();
}

void HostLease::skipped(const ToneSkipped &skip)
{
    const AudioSkipped audio = AudioSkipped::of(skip);
    if (m_host)
        m_host->note(HostEventKind::audioSkipped, m_modelId, std::nullopt, audio.ms);
    put(LeaseItem(audio));
    if (!m_host || !guarded() || !steady())
        return;
    const HostPolicy &policy = m_host->policy;
    const qint64 at = now();
    m_skipTimes.push_back(at);
    while (!m_skipTimes.empty() && m_skipTimes.front() < at - policy.skipWindow.count())
        m_skipTimes.pop_front();
    if (qsizetype(m_skipTimes.size()) >= policy.skipRunsToTrip)
        trip(QStringLiteral("skips"));
}

void HostLease::trip(const QString &reason)
{
    if (!m_applied) {
        if (m_modelTripped)
            return;
        m_modelTripped = true;
        m_host->modelTripped.insert(m_modelId);
        m_host->note(HostEventKind::modelTooSlow, m_modelId, reason);
        put(LeaseItem(ModelTooSlow{}));
        return;
    }
    if (m_focusTripped)
        return;
    m_focusTripped = true;
    m_failureReason = kCannotKeepUp;
    m_host->focusTripped.insert(m_modelId);
    m_host->note(HostEventKind::focusTooSlow, m_modelId, reason);
    put(LeaseItem(FocusTooSlow{}));
    pumpFocus();
    report();
}

// ---- Voice focus -----------------------------------------------------------------

std::optional<VoiceFocusSetup> HostLease::focusTarget() const
{
    if (m_focusTripped)
        return std::nullopt;
    // A setup the worker could not start is not asked for again.
    if (m_failedSetup && m_wanted == m_failedSetup)
        return std::nullopt;
    return m_wanted;
}

void HostLease::wantFocus(std::optional<VoiceFocusSetup> setup)
{
    if (m_released || m_gone || setup == m_wanted)
        return;
    m_wanted = setup;
    if (!setup)
        m_focusTripped = false;
    if (!m_focusTripped) {
        m_failedSetup.reset();
        m_failureReason.reset();
    }
    if (setup)
        m_everWanted = true;
    pumpFocus();
    report();
}

void HostLease::pumpFocus()
{
    if (m_pendingFocus || m_released || m_gone || !m_host || !m_resident)
        return;
    const std::optional<VoiceFocusSetup> target = focusTarget();
    if (target == m_applied)
        return;
    unsettle();
    m_focusCounter += 1;
    m_pendingFocus = m_focusCounter;
    m_inFlight = target;
    m_host->sendToWorker(m_resident, ToneSetFocus{m_focusCounter, target});
    m_host->note(HostEventKind::focusSent, m_modelId, target ? QStringLiteral("on") : QStringLiteral("off"));
}

void HostLease::focusApplied(const FocusApplied &applied)
{
    if (m_host)
        m_host->note(HostEventKind::focusApplied, m_modelId,
                     applied.running ? QStringLiteral("on") : QStringLiteral("off"), std::nullopt,
                     std::nullopt, applied.denoisers);
    unsettle();
    const QString reason = applied.reason.value_or(kNotRunning);
    if (m_pendingFocus && applied.id == *m_pendingFocus) {
        m_pendingFocus.reset();
        if (applied.running) {
            m_applied = m_inFlight;
        } else {
            m_applied.reset();
            if (m_inFlight) {
                m_failedSetup = m_inFlight;
                m_failureReason = reason;
            }
        }
    } else if (!applied.running && m_applied) {
        // The running stage broke.
        m_failedSetup = std::exchange(m_applied, std::nullopt);
        m_failureReason = reason;
    }
    pumpFocus();
    report();
}

void HostLease::report()
{
    std::optional<VoiceFocusReport> next;
    if (m_focusTripped) {
        if (m_wanted)
            next = VoiceFocusFailed{kCannotKeepUp};
        else if (m_everWanted)
            next = VoiceFocusOff{};
    } else if (m_pendingFocus || focusTarget() != m_applied) {
        next = VoiceFocusApplying{focusTarget().has_value()};
    } else if (!m_applied) {
        if (m_failureReason)
            next = VoiceFocusFailed{*m_failureReason};
        else if (m_everWanted)
            next = VoiceFocusOff{};
    } else {
        next = VoiceFocusRunning{};
    }
    if (!next || (m_lastReport && same(*m_lastReport, *next)))
        return;
    m_lastReport = next;
    put(LeaseItem(*next));
}

} // namespace kestrovale
