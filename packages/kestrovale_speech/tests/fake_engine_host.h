#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/speech/tone_speech_engine.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kestrovale::testing {

/// A lease that writes down what the engine sends through it and delivers
/// what the test puts on its output.
class FakeLease final : public ModelLease
{
public:
    FakeLease(qint64 number, std::shared_ptr<MonotonicClock> clock, std::shared_ptr<QStringList> log)
        : m_number(number), m_clock(std::move(clock)), m_log(std::move(log))
    {
    }

    QString modelId() const override { return QStringLiteral("pack"); }
    qint64 number() const override { return m_number; }
    bool reused() const override { return false; }
    qint64 waitedMs() const override { return 0; }

    void listen(Listener listener) override { m_listener = std::move(listener); }
    void closeOutput() override { m_closed = true; }
    bool isOutputClosed() const override { return m_closed; }

    void send(ToneCommand command) override
    {
        if (m_released)
            return;
        if (const auto *input = std::get_if<ToneInput>(&command))
            write(QStringLiteral("input %1 %2").arg(input->sampleRate).arg(input->channels));
        else if (std::holds_alternative<ToneFlush>(command))
            write(QStringLiteral("flush"));
        else if (std::holds_alternative<ToneReset>(command))
            write(QStringLiteral("reset"));
        else
            write(QStringLiteral("command %1").arg(command.index()));
    }
    void sendAudio(QByteArray &&pcm, qint64 channels, qint64 sampleRate) override
    {
        if (m_released || m_stalled)
            return;
        const ToneAudio audio = m_ledger.post(std::move(pcm), channels, m_clock->nowMicroseconds(),
                                              sampleRate);
        write(QStringLiteral("audio %1 %2us").arg(audio.seq).arg(audio.durationUs));
    }
    void wantFocus(std::optional<VoiceFocusSetup> setup) override
    {
        write(setup ? QStringLiteral("focus on") : QStringLiteral("focus off"));
    }
    void release(bool reusable) override
    {
        if (m_released)
            return;
        m_released = true;
        m_closed = true;
        m_listener = nullptr;
        write(reusable ? QStringLiteral("release reusable") : QStringLiteral("release discard"));
    }
    bool isReleased() const override { return m_released; }
    bool isGone() const override { return false; }
    bool isStalled() const override { return m_stalled; }
    qint64 audioInFlightUs() const override { return m_ledger.inFlight(); }

    /// Puts an item on the output, as the host would.
    void deliver(const LeaseItem &item)
    {
        if (std::holds_alternative<WorkerStalled>(item))
            m_stalled = true;
        if (!m_closed && m_listener)
            m_listener(item);
    }
    /// A worker reply.
    template <typename Reply>
    requires std::is_constructible_v<ToneReply, Reply>
    void reply(Reply value) { deliver(LeaseItem(ToneReply(std::move(value)))); }

private:
    void write(const QString &line) { m_log->append(QStringLiteral("lease %1: ").arg(m_number) + line); }

    qint64 m_number;
    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<QStringList> m_log;
    Listener m_listener;
    ToneAudioLedger m_ledger;
    bool m_closed = false;
    bool m_released = false;
    bool m_stalled = false;
};

class FakeLeaseRequest final : public EngineLeaseRequest
{
public:
    FakeLeaseRequest(SpeechModelSpec spec_, ToneLoad load_, ToneSessionPlan plan_,
                     std::function<void()> overdue_, std::optional<std::chrono::microseconds> patience_)
        : spec(std::move(spec_)), load(std::move(load_)), plan(std::move(plan_)),
          overdue(std::move(overdue_)), patience(patience_)
    {
    }

    void onSettled(std::function<void(const LeaseOutcome &)> callback) override
    {
        if (outcome)
            callback(*outcome);
        else
            callbacks.push_back(std::move(callback));
    }
    void cancel() override
    {
        cancelled = true;
        if (outcome) {
            if (*outcome)
                outcome->value()->release(true);
            return;
        }
        settle(LeaseOutcome(LeaseFailure(RequestCancelled{})));
    }
    void settle(LeaseOutcome answer)
    {
        if (outcome)
            return;
        outcome = std::move(answer);
        for (auto &callback : std::exchange(callbacks, {}))
            callback(*outcome);
    }

    SpeechModelSpec spec;
    ToneLoad load;
    ToneSessionPlan plan;
    std::function<void()> overdue;
    std::optional<std::chrono::microseconds> patience;
    std::optional<LeaseOutcome> outcome;
    std::vector<std::function<void(const LeaseOutcome &)>> callbacks;
    bool cancelled = false;
};

/// A host whose requests the test answers.
class FakeEngineHost final : public EngineModelHost
{
public:
    explicit FakeEngineHost(std::shared_ptr<MonotonicClock> clock_) : clock(std::move(clock_)) {}

    std::shared_ptr<EngineLeaseRequest> request(const SpeechModelSpec &spec, const ToneLoad &load,
                                                const ToneSessionPlan &plan, std::function<void()> overdue,
                                                std::optional<std::chrono::microseconds> patience) override
    {
        auto made = std::make_shared<FakeLeaseRequest>(spec, load, plan, std::move(overdue), patience);
        requests.push_back(made);
        log->append(QStringLiteral("request"));
        return made;
    }

    /// Grants the latest request with a new lease.
    std::shared_ptr<FakeLease> grant()
    {
        auto lease = std::make_shared<FakeLease>(qint64(leases.size()) + 1, clock, log);
        leases.push_back(lease);
        requests.back()->settle(LeaseOutcome(std::shared_ptr<ModelLease>(lease)));
        return lease;
    }
    void fail(LeaseFailure failure) { requests.back()->settle(LeaseOutcome(std::move(failure))); }

    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::vector<std::shared_ptr<FakeLeaseRequest>> requests;
    std::vector<std::shared_ptr<FakeLease>> leases;
};

} // namespace kestrovale::testing
