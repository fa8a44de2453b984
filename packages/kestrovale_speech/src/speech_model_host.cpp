#include "host_private.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMetaMethod>
#include <QTimer>

#include <algorithm>

namespace kestrovale {

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

/// A new worker has this long to hand over its inbox; a portless worker
/// asked to quit is given up after the same time.
constexpr microseconds kPortDeadline = seconds(5);

constexpr qint64 kMegabyte = 1'000'000;

QString quitReasonOfRelease(bool reusable)
{
    return reusable ? QStringLiteral("broken") : QStringLiteral("discard");
}

} // namespace

HostPolicy HostPolicy::desktop()
{
    HostPolicy policy;
    policy.maxResidents = 2;
    return policy;
}

QString hostEventKindName(HostEventKind kind)
{
    // clang-format off
    static const char *const names[] = {
        "spawned", "loadSent", "ready", "loadFailed", "granted", "released", "quitSent", "killed",
        "exited", "overdue", "refused", "overBudget", "parked", "audioSkipped", "modelTooSlow",
        "focusTooSlow", "stalled", "focusSent", "focusApplied", "focusKept", "focusDropped",
    };
    // clang-format on
    return QString::fromLatin1(names[int(kind)]);
}

QString HostEvent::toString() const
{
    QStringList parts{hostEventKindName(kind), modelId};
    if (reason)
        parts << *reason;
    if (ms)
        parts << QString::number(*ms) + QStringLiteral("ms");
    if (reused)
        parts << (*reused ? QStringLiteral("reused") : QStringLiteral("loaded"));
    if (denoisers)
        parts << QStringLiteral("denoisers ") + QString::number(*denoisers);
    return parts.join(QLatin1Char(' '));
}

QString toString(const LeaseFailure &failure)
{
    return std::visit([](const auto &value) { return value.toString(); }, failure);
}

ToneWorkerEntry recogniserWorkerEntry(ToneWorkerEnvironment environment)
{
    return [environment = std::move(environment)](Inbox<ToneWorkerReport> replies) {
        return toneWorkerMain(std::move(replies), environment);
    };
}

std::optional<qint64> kernelMemAvailableBytes()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "MemAvailable:   12345678 kB"
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            return std::nullopt;
        bool ok = false;
        const qint64 value = fields[1].toLongLong(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        const bool kilobytes = fields.size() >= 3 && fields[2] == "kB";
        return kilobytes ? value * 1024 : value;
    }
    return std::nullopt;
}

// ---- ModelRequest ------------------------------------------------------------

ModelRequest::ModelRequest(std::shared_ptr<State> state) : m_state(std::move(state)) {}
ModelRequest::~ModelRequest() = default;

QString ModelRequest::modelId() const
{
    return m_state->spec.id;
}

QCoro::Task<LeaseOutcome> ModelRequest::lease() const
{
    const std::shared_ptr<State> state = m_state;
    // A copy: returning the stored outcome itself would move it out of the
    // request, leaving an empty lease for the next caller.
    if (state->outcome) {
        LeaseOutcome settled = *state->outcome;
        co_return settled;
    }
    auto waiting = state->shot->wait();
    co_return co_await waiting;
}

std::optional<LeaseOutcome> ModelRequest::outcome() const
{
    return m_state->outcome;
}

void ModelRequest::onSettled(std::function<void(const LeaseOutcome &)> callback)
{
    if (m_state->outcome) {
        callback(*m_state->outcome);
        return;
    }
    m_state->settled.push_back(std::move(callback));
}

void ModelRequest::cancel()
{
    if (const auto lease = m_state->granted.lock()) {
        lease->release(true);
        return;
    }
    if (m_state->done)
        return;
    if (m_state->host) {
        m_state->host->cancel(m_state);
        return;
    }
    m_state->done = true;
    m_state->outcome = LeaseOutcome(LeaseFailure(RequestCancelled{}));
    m_state->shot->complete(*m_state->outcome);
}

bool ModelRequest::isDone() const
{
    return m_state->done;
}
bool ModelRequest::isBound() const
{
    return m_state->bound != nullptr;
}
RequestBlocker ModelRequest::blocker() const
{
    return m_state->blocker;
}
bool ModelRequest::isOverBudget() const
{
    return m_state->overBudget;
}

// ---- The host ------------------------------------------------------------------

SpeechModelHost::SpeechModelHost(SpeechModelHostSettings settings) : d(std::make_unique<Private>())
{
    d->q = this;
    d->policy = settings.policy;
    d->entry = std::move(settings.entry);
    d->clock = std::move(settings.clock);
    d->timers = std::move(settings.timers);
    d->memAvailable = std::move(settings.memAvailable);
    d->lastLoadEventUs = d->now() - d->policy.settleDelay.count();
}

SpeechModelHost::~SpeechModelHost()
{
    // Nothing reaches the engines any more: requests end as cancelled,
    // leases as gone.
    for (const auto &request : std::exchange(d->waiting, {})) {
        if (request->patienceTimer)
            d->timers->cancel(*request->patienceTimer);
        request->host = nullptr;
        request->bound = nullptr;
        if (!request->done) {
            request->done = true;
            request->outcome = LeaseOutcome(LeaseFailure(RequestCancelled{}));
            request->shot->complete(*request->outcome);
        }
    }
    std::vector<std::unique_ptr<Resident>> all = std::move(d->residents);
    d->residents.clear();
    for (auto &resident : d->ended)
        all.push_back(std::move(resident));
    d->ended.clear();
    for (const auto &resident : all) {
        d->cancelTimer(resident.get());
        if (resident->pending)
            resident->pending->host = nullptr;
        if (resident->lease) {
            HostLease *lease = std::exchange(resident->lease, nullptr);
            lease->hostGone();
        }
        if (resident->port)
            resident->port->close();
        if (resident->sendPort && !resident->gone)
            resident->sendPort->post(ToneQuit{});
        if (resident->thread) {
            // A load that waits on the probe of an untrusted pack gives up
            // at once; the quit would only be read after it.
            resident->thread->requestInterruption();
            resident->thread->quit();
        }
    }
    // A worker inside a call of the speech library (a load or a decode)
    // cannot be cut short: past a moment it runs on by itself until that
    // returns, and the application's end waits for it.
    const QDeadlineTimer moment(2000);
    for (auto &resident : all) {
        if (resident->thread && !resident->thread->wait(moment))
            keepUntilEnded(std::move(resident->thread));
    }
}

std::shared_ptr<ModelRequest> SpeechModelHost::request(const SpeechModelSpec &spec, const ToneLoad &load,
                                                       const ToneSessionPlan &plan,
                                                       std::function<void()> overdue,
                                                       std::optional<std::chrono::microseconds> patience)
{
    auto state = std::make_shared<ModelRequest::State>();
    state->host = d.get();
    state->spec = spec;
    state->load = load;
    state->plan = plan;
    state->overdue = std::move(overdue);
    state->createdUs = d->now();
    state->patience = patience.value_or(d->policy.patience);
    // Waiters resume from a context of the request's own, so that an answer
    // given while the host goes still reaches them.
    state->context = std::make_unique<QObject>();
    state->shot = QueuedOneShot<LeaseOutcome>::make(state->context.get());
    d->waiting.push_back(state);
    const std::weak_ptr<ModelRequest::State> weak = state;
    state->patienceTimer = d->timers->singleShot(state->patience, [this, weak] {
        if (const auto request = weak.lock()) {
            request->patienceTimer.reset();
            d->patienceOver(request);
        }
    });
    d->pump();
    return std::make_shared<ModelRequest>(state);
}

bool SpeechModelHost::hasActiveResident(const QString &packId) const
{
    return std::any_of(d->residents.begin(), d->residents.end(), [&](const auto &resident) {
        return resident->spec.id == packId && resident->state != ResidentState::leaked;
    });
}

void SpeechModelHost::evictIdle(const QString &reason, const QString &packId)
{
    const std::vector<Resident *> snapshot = [&] {
        std::vector<Resident *> list;
        for (const auto &resident : d->residents)
            list.push_back(resident.get());
        return list;
    }();
    for (Resident *resident : snapshot) {
        if (!d->alive(resident) || resident->state != ResidentState::idle || resident->quitting)
            continue;
        if (!packId.isEmpty() && resident->spec.id != packId)
            continue;
        d->askQuit(resident, reason);
    }
    d->pump();
}

void SpeechModelHost::evictAllIdle(const QString &reason)
{
    evictIdle(reason, QString());
}

void SpeechModelHost::focusSetupChanged(const std::optional<VoiceFocusSetup> &setup)
{
    for (const auto &resident : d->residents) {
        if (resident->keptFocus && resident->keptFocus != setup)
            d->dropFocus(resident.get(), QStringLiteral("setup"));
    }
}

bool SpeechModelHost::trippedBefore(const QString &packId, bool focus) const
{
    return focus ? d->focusTripped.contains(packId) : d->modelTripped.contains(packId);
}

const HostPolicy &SpeechModelHost::policy() const
{
    return d->policy;
}

QList<ResidentSnapshot> SpeechModelHost::residents() const
{
    QList<ResidentSnapshot> list;
    for (const auto &resident : d->residents)
        list.append({resident->spec.id, resident->state, resident->leaseCounter, resident->broken,
                     resident->keptFocus.has_value()});
    return list;
}

int SpeechModelHost::liveWorkerThreads() const
{
    return d->liveThreads();
}

int SpeechModelHost::waitingRequestCount() const
{
    return int(d->waiting.size());
}

// ---- Private: bookkeeping -------------------------------------------------------

void SpeechModelHost::Private::note(HostEventKind kind, const QString &modelId, std::optional<QString> reason,
                                    std::optional<qint64> ms, std::optional<bool> reused,
                                    std::optional<qint64> denoisers)
{
    // Built only while someone listens.
    if (!q->isSignalConnected(QMetaMethod::fromSignal(&SpeechModelHost::hostEvent)))
        return;
    Q_EMIT q->hostEvent(HostEvent{kind, modelId, std::move(reason), ms, reused, denoisers});
}

bool SpeechModelHost::Private::alive(const Resident *resident) const
{
    return std::any_of(residents.begin(), residents.end(),
                       [resident](const auto &held) { return held.get() == resident; });
}

void SpeechModelHost::Private::startTimer(Resident *resident, microseconds delay, std::function<void()> fire)
{
    cancelTimer(resident);
    resident->timer = timers->singleShot(delay, [resident, fire = std::move(fire)] {
        resident->timer.reset();
        fire();
    });
}

void SpeechModelHost::Private::cancelTimer(Resident *resident)
{
    if (resident->timer)
        timers->cancel(*std::exchange(resident->timer, std::nullopt));
}

void SpeechModelHost::Private::sendToWorker(Resident *resident, ToneCommand command)
{
    if (resident->quitting || !resident->sendPort)
        return;
    resident->sendPort->post(std::move(command));
}

void SpeechModelHost::Private::bind(const std::shared_ptr<ModelRequest::State> &request, Resident *resident)
{
    request->bound = resident;
    // A bound request waits for its load without a limit.
    if (request->patienceTimer)
        timers->cancel(*std::exchange(request->patienceTimer, std::nullopt));
}

std::shared_ptr<ModelRequest::State> SpeechModelHost::Private::firstWaitingServedBy(
    const Resident *resident) const
{
    for (const auto &request : waiting) {
        if (!request->done && !request->bound && request->spec.id == resident->spec.id
            && resident->serves(request->load))
            return request;
    }
    return nullptr;
}

void SpeechModelHost::Private::withdraw(const ModelRequest::State *request)
{
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [request](const auto &held) { return held.get() == request; }),
                  waiting.end());
}

void SpeechModelHost::Private::complete(const std::shared_ptr<ModelRequest::State> &request,
                                        LeaseOutcome outcome)
{
    request->done = true;
    if (request->patienceTimer)
        timers->cancel(*std::exchange(request->patienceTimer, std::nullopt));
    withdraw(request.get());
    request->outcome = outcome;
    request->shot->complete(outcome);
    for (const auto &callback : std::exchange(request->settled, {}))
        callback(outcome);
}

void SpeechModelHost::Private::fail(const std::shared_ptr<ModelRequest::State> &request, LeaseFailure failure)
{
    if (request->done)
        return;
    complete(request, LeaseOutcome(std::move(failure)));
}

void SpeechModelHost::Private::cancel(const std::shared_ptr<ModelRequest::State> &request)
{
    if (request->done)
        return;
    if (Resident *resident = request->bound; resident && alive(resident) && resident->pending == request)
        resident->pending.reset();
    request->bound = nullptr;
    fail(request, RequestCancelled{});
    pump();
}

void SpeechModelHost::Private::patienceOver(const std::shared_ptr<ModelRequest::State> &request)
{
    if (request->done || request->bound)
        return;
    switch (request->blocker) {
    case RequestBlocker::holder:
        note(HostEventKind::refused, request->spec.id, QStringLiteral("busy"));
        fail(request, ModelBusy{request->spec.id});
        return;
    case RequestBlocker::slot:
        note(HostEventKind::refused, request->spec.id, QStringLiteral("slot"));
        fail(request, ModelBusy{request->spec.id});
        return;
    case RequestBlocker::room:
        // Past the patience a request may go beyond the resident limit, but
        // never beyond the ceiling of live threads: leaked workers still
        // hold their memory.
        if (liveThreads() >= threadCeiling()) {
            note(HostEventKind::refused, request->spec.id, QStringLiteral("room"));
            fail(request, ModelBusy{request->spec.id});
            return;
        }
        request->overBudget = true;
        note(HostEventKind::overBudget, request->spec.id);
        pump();
        return;
    }
}

// ---- Private: the pump ------------------------------------------------------------

void SpeechModelHost::Private::pump()
{
    if (pumping) {
        pumpAgain = true;
        return;
    }
    pumping = true;
    do {
        pumpAgain = false;
        const auto snapshot = waiting;
        for (const auto &request : snapshot) {
            if (!request->done && !request->bound)
                serve(request);
        }
    } while (pumpAgain);
    pumping = false;
}

void SpeechModelHost::Private::serve(const std::shared_ptr<ModelRequest::State> &request)
{
    Resident *resident = nullptr;
    for (const auto &held : residents) {
        if (held->spec.id == request->spec.id && held->state != ResidentState::leaked) {
            resident = held.get();
            break;
        }
    }
    if (!resident) {
        if (loadingSlot) {
            request->blocker = RequestBlocker::slot;
            return;
        }
        if (!request->overBudget && !makeRoom()) {
            request->blocker = RequestBlocker::room;
            return;
        }
        if (liveThreads() >= threadCeiling()) {
            request->blocker = RequestBlocker::room;
            if (request->overBudget) {
                note(HostEventKind::refused, request->spec.id, QStringLiteral("room"));
                fail(request, ModelBusy{request->spec.id});
            }
            return;
        }
        start(request);
        return;
    }
    if (resident->state == ResidentState::idle) {
        if (resident->serves(request->load)) {
            grant(resident, request, true);
        } else {
            askQuit(resident, resident->broken ? QStringLiteral("broken") : QStringLiteral("reload"));
            request->blocker = RequestBlocker::holder;
        }
        return;
    }
    if ((resident->state == ResidentState::spawning || resident->state == ResidentState::loading)
        && !resident->pending && !resident->quitting && resident->serves(request->load)) {
        resident->pending = request;
        bind(request, resident);
        return;
    }
    request->blocker = RequestBlocker::holder;
}

bool SpeechModelHost::Private::makeRoom()
{
    bool waitForExits = false;
    const std::vector<Resident *> snapshot = [&] {
        std::vector<Resident *> list;
        for (const auto &resident : residents)
            list.push_back(resident.get());
        return list;
    }();
    for (Resident *resident : snapshot) {
        if (resident->state == ResidentState::idle && !resident->quitting)
            askQuit(resident, QStringLiteral("handover"));
    }
    for (const auto &resident : residents) {
        if (resident->state == ResidentState::idle || resident->state == ResidentState::stopping)
            waitForExits = true;
    }
    // A new pack starts only after the idle residents have gone.
    if (waitForExits)
        return false;
    const auto held = std::count_if(residents.begin(), residents.end(), [](const auto &resident) {
        return resident->state != ResidentState::leaked;
    });
    return held + 1 <= policy.maxResidents;
}

void SpeechModelHost::Private::start(const std::shared_ptr<ModelRequest::State> &request)
{
    const qint64 needed = request->spec.admissionPeakBytes();
    if (const std::optional<qint64> available = memAvailable ? memAvailable() : std::nullopt;
        available && needed > *available) {
        note(HostEventKind::refused, request->spec.id, QStringLiteral("memory"));
        fail(request,
             ModelLoadFailed{QStringLiteral("Not enough memory to load the speech model: it needs "
                                            "%1 MB, %2 MB are available")
                                 .arg((needed + kMegabyte - 1) / kMegabyte)
                                 .arg(*available / kMegabyte),
                             true});
        return;
    }

    auto owned = std::make_unique<Resident>();
    Resident *resident = owned.get();
    resident->spec = request->spec;
    resident->load = request->load;
    resident->createdUs = now();
    resident->pending = request;
    bind(request, resident);
    residents.push_back(std::move(owned));
    loadingSlot = resident;
    lastLoadEventUs = now();
    note(HostEventKind::spawned, resident->spec.id);

    resident->port = std::make_unique<InboxReceiver<ToneWorkerReport>>(
        [this, resident](ToneWorkerReport &&report) { onReport(resident, std::move(report)); });
    startTimer(resident, kPortDeadline, [this, resident] {
        if (!resident->sendPort && !resident->gone)
            portOverdue(resident);
    });
    const Inbox<ToneWorkerReport> replies = resident->port->address();
    resident->thread = spawnWorker<ToneWorkerReport>(QStringLiteral("speech-") + resident->spec.id, replies,
                                                     [entry = entry, replies] { return entry(replies); });
}

// ---- Private: the worker's messages ------------------------------------------------

void SpeechModelHost::Private::onReport(Resident *resident, ToneWorkerReport &&report)
{
    if (resident->gone)
        return;
    if (std::holds_alternative<WorkerEnded>(report)) {
        exited(resident);
        return;
    }
    if (auto *inbox = std::get_if<Inbox<ToneCommand>>(&report)) {
        if (resident->sendPort)
            return;
        resident->sendPort = *inbox;
        cancelTimer(resident);
        portArrived(resident);
        return;
    }
    if (auto *fault = std::get_if<WorkerFault>(&report)) {
        if (resident->state == ResidentState::loading) {
            loadFailure(resident, QStringLiteral("Speech worker crashed: ") + fault->error);
            return;
        }
        markBroken(resident);
        if (!resident->endingLease && !resident->quitting && resident->lease)
            resident->lease->deliverFault(std::move(*fault));
        return;
    }
    onReply(resident, std::move(std::get<ToneReply>(report)));
}

void SpeechModelHost::Private::onReply(Resident *resident, ToneReply &&reply)
{
    if (std::holds_alternative<ToneReady>(reply) && resident->state == ResidentState::loading) {
        ready(resident);
        return;
    }
    if (const auto *error = std::get_if<ToneError>(&reply);
        error && resident->state == ResidentState::loading) {
        loadFailure(resident, error->message);
        return;
    }
    if (const auto *end = std::get_if<ToneEnded>(&reply)) {
        if (resident->endingLease && end->session == *resident->endingLease) {
            resident->endingLease.reset();
            if (end->keptFocus && resident->state == ResidentState::idle && !resident->quitting)
                keepFocus(resident, *end->keptFocus);
        }
        return;
    }
    if (std::holds_alternative<ToneError>(reply))
        markBroken(resident);
    // Nothing of an ended session reaches the next lease.
    if (resident->endingLease || resident->quitting || !resident->lease)
        return;
    resident->lease->deliver(std::move(reply));
}

void SpeechModelHost::Private::markBroken(Resident *resident)
{
    resident->broken = true;
    if (resident->state == ResidentState::idle) {
        askQuit(resident, QStringLiteral("broken"));
        pump();
    }
}

void SpeechModelHost::Private::keepFocus(Resident *resident, const VoiceFocusSetup &setup)
{
    resident->keptFocus = setup;
    note(HostEventKind::focusKept, resident->spec.id, std::nullopt, std::nullopt, std::nullopt, 1);
    // One warm stage at a time: each holds a denoiser's memory.
    for (const auto &other : residents) {
        if (other.get() != resident && other->keptFocus)
            dropFocus(other.get(), QStringLiteral("newer"));
    }
}

void SpeechModelHost::Private::dropFocus(Resident *resident, const QString &reason)
{
    resident->keptFocus.reset();
    sendToWorker(resident, ToneDropFocus{});
    note(HostEventKind::focusDropped, resident->spec.id, reason);
}

void SpeechModelHost::Private::portArrived(Resident *resident)
{
    if (resident->quitting) {
        resident->sendPort->post(ToneQuit{});
        if (resident->state == ResidentState::stopping)
            startTimer(resident, policy.quitDeadline, [this, resident] { quitOverdue(resident); });
        return;
    }
    if (!resident->pending && !firstWaitingServedBy(resident)) {
        askQuit(resident, QStringLiteral("cancelled"));
        return;
    }
    resident->state = ResidentState::loading;
    resident->loadSent = true;
    sendToWorker(resident, resident->load);
    note(HostEventKind::loadSent, resident->spec.id);
}

void SpeechModelHost::Private::ready(Resident *resident)
{
    if (loadingSlot == resident)
        loadingSlot = nullptr;
    lastLoadEventUs = now();
    note(HostEventKind::ready, resident->spec.id, std::nullopt, (now() - resident->createdUs) / 1000);
    if (!resident->quitting) {
        std::shared_ptr<ModelRequest::State> request = std::exchange(resident->pending, nullptr);
        if (request && request->done)
            request.reset();
        if (!request)
            request = firstWaitingServedBy(resident);
        // Loaded for this request (or while it waited): not a reuse.
        if (request)
            grant(resident, request, false);
        else
            becomeIdle(resident);
    }
    pump();
}

void SpeechModelHost::Private::loadFailure(Resident *resident, const QString &message)
{
    if (loadingSlot == resident)
        loadingSlot = nullptr;
    lastLoadEventUs = now();
    resident->broken = true;
    note(HostEventKind::loadFailed, resident->spec.id, message);
    askQuit(resident, QStringLiteral("load_failed"));
    if (const auto request = std::exchange(resident->pending, nullptr)) {
        request->bound = nullptr;
        fail(request, ModelLoadFailed{message});
    }
    pump();
}

void SpeechModelHost::Private::grant(Resident *resident, const std::shared_ptr<ModelRequest::State> &request,
                                     bool reused)
{
    const qint64 waitedMs = (now() - request->createdUs) / 1000;
    resident->leaseCounter += 1;
    cancelTimer(resident);
    resident->keptFocus.reset();
    resident->state = ResidentState::leased;
    resident->overdue = request->overdue;
    auto lease = std::make_shared<HostLease>(this, resident, resident->leaseCounter, reused, waitedMs,
                                             request->plan);
    resident->lease = lease.get();

    ToneBegin begin = beginOf(request->plan, resident->leaseCounter);
    begin.staleAfterUs = request->plan.guardStale && !request->plan.dictation ? policy.liveStaleAfter.count()
                                                                              : 0;
    sendToWorker(resident, std::move(begin));

    request->bound = nullptr;
    request->granted = lease;
    complete(request, LeaseOutcome(std::shared_ptr<ModelLease>(lease)));
    note(HostEventKind::granted, resident->spec.id, std::nullopt, waitedMs, reused);
}

void SpeechModelHost::Private::becomeIdle(Resident *resident)
{
    resident->state = ResidentState::idle;
    startTimer(resident, policy.idleGrace, [this, resident] {
        if (resident->state != ResidentState::idle)
            return;
        askQuit(resident, QStringLiteral("grace"));
        pump();
    });
}

void SpeechModelHost::Private::releaseLease(Resident *resident, HostLease *lease, bool reusable)
{
    if (resident->lease != lease)
        return;
    resident->lease = nullptr;
    resident->endingLease = lease->number();
    const bool keep = reusable && !resident->broken && !lease->focusTripped()
        && lease->focusToKeep().has_value();
    sendToWorker(resident, ToneEnd{lease->number(), keep});
    note(HostEventKind::released, resident->spec.id,
         reusable ? QStringLiteral("reusable") : QStringLiteral("discard"));
    if (reusable && !resident->broken) {
        if (const auto next = firstWaitingServedBy(resident))
            grant(resident, next, true);
        else
            becomeIdle(resident);
    } else {
        askQuit(resident, quitReasonOfRelease(reusable));
    }
    pump();
}

void SpeechModelHost::Private::askQuit(Resident *resident, const QString &reason)
{
    if (resident->quitting)
        return;
    note(HostEventKind::quitSent, resident->spec.id, reason);
    resident->quitting = true;
    resident->keptFocus.reset();
    cancelTimer(resident);
    resident->state = ResidentState::stopping;
    resident->quitAskedUs = now();
    if (!resident->sendPort) {
        startTimer(resident, kPortDeadline, [this, resident] {
            if (!resident->sendPort && !resident->gone)
                portOverdue(resident);
        });
        return;
    }
    resident->sendPort->post(ToneQuit{});
    startTimer(resident, policy.quitDeadline, [this, resident] { quitOverdue(resident); });
}

void SpeechModelHost::Private::portOverdue(Resident *resident)
{
    // Linux cannot end a thread from outside: the worker is left running as
    // leaked, and quits at once should its inbox still come.
    resident->quitting = true;
    if (!resident->quitAskedUs)
        resident->quitAskedUs = now();
    resident->state = ResidentState::leaked;
    note(HostEventKind::overdue, resident->spec.id, QStringLiteral("port"));
    if (loadingSlot == resident) {
        loadingSlot = nullptr;
        lastLoadEventUs = now();
    }
    if (const auto request = std::exchange(resident->pending, nullptr)) {
        request->bound = nullptr;
        fail(request, ModelLoadFailed{QStringLiteral("The speech worker did not start")});
    }
    pump();
}

void SpeechModelHost::Private::quitOverdue(Resident *resident)
{
    if (resident->gone)
        return;
    resident->state = ResidentState::leaked;
    note(HostEventKind::overdue, resident->spec.id, std::nullopt,
         resident->quitAskedUs ? std::optional<qint64>((now() - *resident->quitAskedUs) / 1000)
                               : std::nullopt);
    if (resident->overdue)
        resident->overdue();
    pump();
}

void SpeechModelHost::Private::exited(Resident *resident)
{
    resident->gone = true;
    cancelTimer(resident);
    resident->port->close();
    const QString modelId = resident->spec.id;
    auto it = std::find_if(residents.begin(), residents.end(),
                           [resident](const auto &held) { return held.get() == resident; });
    if (it != residents.end()) {
        ended.push_back(std::move(*it));
        residents.erase(it);
        // The port's handler is running this; the record goes on a later turn.
        QTimer::singleShot(0, q, [this] { ended.clear(); });
    }
    if (loadingSlot == resident) {
        loadingSlot = nullptr;
        lastLoadEventUs = now();
    }
    note(HostEventKind::exited, modelId, std::nullopt,
         resident->quitAskedUs ? std::optional<qint64>((now() - *resident->quitAskedUs) / 1000)
                               : std::nullopt);
    if (const auto request = std::exchange(resident->pending, nullptr)) {
        request->bound = nullptr;
        fail(request, ModelLoadFailed{QStringLiteral("The speech worker exited")});
    }
    if (HostLease *lease = std::exchange(resident->lease, nullptr))
        lease->workerGone();
    Q_EMIT q->residentExited(modelId);
    pump();
}

} // namespace kestrovale
