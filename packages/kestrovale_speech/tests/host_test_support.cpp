#include "host_test_support.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/speech_test_support.h"
#include "worker_loop_support.h"

namespace kestrovale::testing {

QString describe(const LeaseItem &item)
{
    return std::visit(
        [](const auto &value) -> QString {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, ToneReply>)
                return describe(value);
            else if constexpr (std::is_same_v<V, WorkerFault>)
                return QStringLiteral("Fault ") + value.error;
            else if constexpr (std::is_same_v<V, WorkerGone>)
                return QStringLiteral("WorkerGone");
            else if constexpr (std::is_same_v<V, ModelTooSlow>)
                return QStringLiteral("ModelTooSlow");
            else if constexpr (std::is_same_v<V, FocusTooSlow>)
                return QStringLiteral("FocusTooSlow");
            else if constexpr (std::is_same_v<V, WorkerStalled>)
                return QStringLiteral("WorkerStalled");
            else if constexpr (std::is_same_v<V, AudioSkipped>)
                return QStringLiteral("AudioSkipped %1").arg(value.ms);
            else if constexpr (std::is_same_v<V, WorkerLoad>)
                return QStringLiteral("WorkerLoad %1/%2/%3%4%5")
                    .arg(value.workUs)
                    .arg(value.focusUs)
                    .arg(value.audioUs)
                    .arg(value.fresh ? QStringLiteral(" fresh") : QString())
                    .arg(value.focused ? QStringLiteral(" focused") : QString());
            else
                return std::visit(
                    [](const auto &report) -> QString {
                        using R = std::decay_t<decltype(report)>;
                        if constexpr (std::is_same_v<R, VoiceFocusApplying>)
                            return report.on ? QStringLiteral("FocusApplying on")
                                             : QStringLiteral("FocusApplying off");
                        else if constexpr (std::is_same_v<R, VoiceFocusRunning>)
                            return QStringLiteral("FocusRunning");
                        else if constexpr (std::is_same_v<R, VoiceFocusFailed>)
                            return QStringLiteral("FocusFailed ") + report.reason;
                        else if constexpr (std::is_same_v<R, VoiceFocusOff>)
                            return QStringLiteral("FocusOff");
                        else
                            return QStringLiteral("FocusDetached");
                    },
                    value);
        },
        item);
}

HostBench::HostBench(HostPolicy policy, std::function<std::optional<qint64>()> memory)
{
    host = std::make_unique<SpeechModelHost>(SpeechModelHostSettings{
        .policy = policy,
        .entry = workers.entry(),
        .clock = clock,
        .timers = clock,
        .memAvailable = std::move(memory),
    });
    QObject::connect(host.get(), &SpeechModelHost::hostEvent, [this](const HostEvent &event) {
        events << event.toString();
        if (event.kind == HostEventKind::spawned)
            ++spawned;
    });
    QObject::connect(host.get(), &ResidentModelHost::residentExited,
                     [this](const QString &id) { exits << id; });
}

HostBench::~HostBench()
{
    host.reset();
    settleEvents();
}

std::shared_ptr<ModelRequest> HostBench::ask(const QString &id, std::optional<ToneLoad> load,
                                             ToneSessionPlan plan,
                                             std::optional<std::chrono::microseconds> patience)
{
    auto request = host->request(hostSpec(id), load.value_or(hostLoad(id)), plan, {}, patience);
    sync();
    return request;
}

std::shared_ptr<ModelLease> HostBench::leaseOf(const std::shared_ptr<ModelRequest> &request)
{
    const auto outcome = request->outcome();
    if (!outcome || !outcome->ok())
        return nullptr;
    std::shared_ptr<ModelLease> lease = outcome->value();
    const ModelLease *key = lease.get();
    lease->listen([this, key](const LeaseItem &item) {
        const QString line = describe(item);
        if (line != QStringLiteral("Level"))
            outputs[key] << line;
    });
    return lease;
}

void HostBench::advance(std::chrono::microseconds by)
{
    clock->advance(by);
    sync();
}

bool HostBench::waitGone(const QString &id)
{
    const bool gone = waitUntil([&] {
        const auto list = host->residents();
        return std::none_of(list.begin(), list.end(),
                            [&](const ResidentSnapshot &r) { return r.modelId == id; });
    });
    sync();
    return gone;
}

void HostBench::sync()
{
    settleEvents();
    // Workers start on threads of their own; wait for every one the host started.
    // A start can lead to another once it has run (an exit admits what waits).
    for (int round = 0; round < 4; ++round)
        workers.waitStarted(spawned);
}

std::optional<ResidentState> HostBench::stateOf(const QString &id) const
{
    for (const ResidentSnapshot &resident : host->residents()) {
        if (resident.modelId == id)
            return resident.state;
    }
    return std::nullopt;
}

} // namespace kestrovale::testing
