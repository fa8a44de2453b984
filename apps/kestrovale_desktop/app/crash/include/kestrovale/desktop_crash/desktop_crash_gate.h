#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/crash/crash_reporter.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/engine/step_chain.h"

#include <QObject>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The app's crash reporter in the main engine: holds the null reporter
/// while crash reports are off and a real one while they are on, and swaps
/// them as the consent's answer changes. Installs and withdrawals run one
/// after the other in a queue; each applied answer raises a generation, and
/// an install whose generation is no longer current is dropped (or opted
/// out when already started), so the last answer wins however the steps
/// interleave with new answers. Off takes effect at once: no report goes
/// out from the moment the answer turns false.
///
///     auto gate = std::make_shared<DesktopCrashGate>(throttle, consent, build, withdrawn);
///     gate->attach();
class DesktopCrashGate final : public QObject,
                               public CrashReporter,
                               public std::enable_shared_from_this<DesktopCrashGate>
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopCrashGate";

    /// Makes the reporter to install.
    using Build = std::function<QCoro::Task<std::shared_ptr<CrashReporter>>()>;
    /// Runs after each withdrawal (erases what the reporter left on disk).
    using Withdrawn = std::function<QCoro::Task<void>()>;

    DesktopCrashGate(std::shared_ptr<CrashThrottle> throttle, std::shared_ptr<DesktopCrashConsent> consent,
                     Build build, Withdrawn withdrawn);

    /// Applies the stored answer now and after every change; once.
    void attach();

    /// While configured, the fingerprint is first claimed on the throttle
    /// (a refused claim drops the report); while off nothing is claimed.
    void report(CrashReport report) override;
    QCoro::Task<void> start() override;
    QCoro::Task<void> optOut() override;
    bool isConfigured() const override { return m_current->isConfigured(); }

    const std::shared_ptr<CrashReporter> &current() const { return m_current; }
    int generation() const { return m_generation; }
    const std::shared_ptr<CrashThrottle> &throttle() const { return m_throttle; }
    /// Ends once every step queued so far has run.
    QCoro::Task<void> settled();

Q_SIGNALS:
    /// The current reporter changed.
    void reporterChanged();

private:
    void apply();
    void enqueue(StepChain::Step step);
    QCoro::Task<void> install(int generation);
    QCoro::Task<void> withdraw(std::shared_ptr<CrashReporter> old);
    QCoro::Task<void> claimThenReport(CrashReport report);
    void setCurrent(std::shared_ptr<CrashReporter> reporter);

    std::shared_ptr<CrashThrottle> m_throttle;
    std::shared_ptr<DesktopCrashConsent> m_consent;
    Build m_build;
    Withdrawn m_withdrawn;
    std::shared_ptr<CrashReporter> m_current = NullCrashReporter::shared();
    std::optional<bool> m_applied;
    int m_generation = 0;
    StepChain m_steps{QStringLiteral("crash gate steps")};
    bool m_attached = false;
};

} // namespace kestrovale
