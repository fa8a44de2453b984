/*
 * Keeps one current reporter in step with the user's consent and passes reports on to it. A change
 * of answer reaches `apply`, which queues an install or a withdrawal, and the queue runs these
 * steps one at a time. Turning off swaps the reporter before its step is queued, while turning on
 * swaps it only at the end of the step. Every queued step takes a shared pointer to the gate, so
 * the gate must already be owned by one when `attach`, `start` or `optOut` is called.
 */
#include "kestrovale/desktop_crash/desktop_crash_gate.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopCrashGate::DesktopCrashGate(std::shared_ptr<CrashThrottle> throttle,
                                   std::shared_ptr<DesktopCrashConsent> consent, Build build,
                                   Withdrawn withdrawn)
    : m_throttle(std::move(throttle)), m_consent(std::move(consent)), m_build(std::move(build)),
      m_withdrawn(std::move(withdrawn))
{
}

void DesktopCrashGate::attach()
{
    if (m_attached)
        return;
    m_attached = true;
    connect(m_consent.get(), &DesktopCrashConsent::answerChanged, this, &DesktopCrashGate::apply);
    apply();
}

void DesktopCrashGate::apply()
{
    // Never answered counts as no.
    const bool on = m_consent->reporting();
    // `m_applied` starts empty and so equals neither answer: the first call always goes through,
    // and a first answer of no still runs a withdrawal that clears what an earlier run left.
    if (m_applied == on)
        return;
    m_applied = on;
    // Yes and then no before the install has run gives generations 1 and 2; the install holds 1,
    // finds 2 and drops its reporter.
    const int generation = ++m_generation;
    if (on) {
        enqueue([this, generation] { return install(generation); });
        return;
    }
    std::shared_ptr<CrashReporter> old = m_current;
    // Swapped before the withdrawal is queued, so reports stop now, however many steps are
    // waiting. The old reporter lives on in the step.
    setCurrent(NullCrashReporter::shared());
    enqueue([this, old = std::move(old)] { return withdraw(old); });
}

void DesktopCrashGate::enqueue(StepChain::Step step)
{
    // Each step holds the gate, so that one under way finishes even when
    // the engine lets go of it.
    m_steps.append([self = shared_from_this(), step = std::move(step)] { return step(); });
}

QCoro::Task<void> DesktopCrashGate::install(int generation)
{
    const auto building = m_build();
    const std::shared_ptr<CrashReporter> reporter = co_await building;
    // Checked before the start, so a reporter whose answer is already out of date is never
    // started.
    if (!reporter || generation != m_generation)
        co_return;
    const auto starting = reporter->start();
    co_await starting;
    // Checked again because the answer can change while the start is suspended. A reporter that
    // has started by then must be opted out, not just let go.
    if (generation == m_generation) {
        setCurrent(reporter);
        co_return;
    }
    const auto opting = reporter->optOut();
    co_await opting;
}

QCoro::Task<void> DesktopCrashGate::withdraw(std::shared_ptr<CrashReporter> old)
{
    const auto opting = old->optOut();
    co_await opting;
    if (m_withdrawn) {
        const auto erasing = m_withdrawn();
        co_await erasing;
    }
}

void DesktopCrashGate::setCurrent(std::shared_ptr<CrashReporter> reporter)
{
    // Replacing the shared null reporter with itself stays silent, as on a first answer of no.
    if (m_current == reporter)
        return;
    m_current = std::move(reporter);
    Q_EMIT reporterChanged();
}

void DesktopCrashGate::report(CrashReport report)
{
    // Off spends no claim: the same failure may still go once reports are on.
    if (!m_current->isConfigured())
        return;
    detach(claimThenReport(std::move(report)), u"crash report"_s);
}

QCoro::Task<void> DesktopCrashGate::claimThenReport(CrashReport report)
{
    // This task runs detached and outside the queue, so it has to keep the gate alive itself.
    const std::shared_ptr<DesktopCrashGate> self = shared_from_this();
    const auto claiming = m_throttle->claim(report.fingerprint);
    if (!co_await claiming)
        co_return;
    // The answer may have turned false while the claim ran.
    m_current->report(std::move(report));
}

QCoro::Task<void> DesktopCrashGate::start()
{
    const auto done = InlineOneShot<bool>::make();
    enqueue([this, done]() -> QCoro::Task<void> {
        // Read when the step runs, not when it is queued, so an install queued earlier has already
        // put its reporter in place.
        const std::shared_ptr<CrashReporter> reporter = m_current;
        try {
            const auto starting = reporter->start();
            co_await starting;
        } catch (...) {
            // Swallowed like every step's failure; the caller still goes on.
        }
        // Stands outside the `try`, so the waiting caller is released after a failure too.
        done->complete(true);
    });
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> DesktopCrashGate::optOut()
{
    const auto done = InlineOneShot<bool>::make();
    enqueue([this, done]() -> QCoro::Task<void> {
        // Opts out the reporter in place but leaves it current, raises no generation and does not
        // run `m_withdrawn`.
        const std::shared_ptr<CrashReporter> reporter = m_current;
        try {
            const auto opting = reporter->optOut();
            co_await opting;
        } catch (...) {
            // Swallowed like every step's failure; the caller still goes on.
        }
        done->complete(true);
    });
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> DesktopCrashGate::settled()
{
    const auto settling = m_steps.settled();
    co_await settling;
}

} // namespace kestrovale
