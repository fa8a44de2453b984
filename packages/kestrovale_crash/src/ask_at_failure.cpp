/*
 * Decides what becomes of an engine fault's crash report: refused, dropped, handed to the crash
 * reporter, or held until the user answers. Without a configured reporter, `file` may put one
 * report in hand; `offer` and `offersFor` show it, and `answerWith` takes it out and may send it.
 * Both sending paths add to the same per-run count. The coroutines can outlive the object, so
 * members are touched after an await only once a QPointer shows it is still there.
 */
#include "kestrovale/crash/ask_at_failure.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

AskAtFailure::AskAtFailure(AskAtFailureSettings settings) : m_settings(std::move(settings))
{
    if (m_settings.consent)
        connect(m_settings.consent.get(), &DesktopCrashConsent::answerChanged, this,
                &AskAtFailure::followConsent);
}

void AskAtFailure::followConsent()
{
    // Answered elsewhere (the settings, the consent card): the question the
    // report in hand stood for is settled.
    if (m_inHand && m_settings.consent->answered()) {
        m_inHand.reset();
        Q_EMIT changed();
    }
}

QCoro::Task<FailureFiling> AskAtFailure::file(ReportInHand report, bool seen)
{
    if (seen) {
        if (const std::optional<QString> surface = report.tag(u"surface")) {
            // Noted before the throttle is asked, so even a throttled report replaces the
            // surface's latest failure, which `offersFor` compares with the one in hand.
            m_latestBySurface.insert(*surface, report);
            if (m_inHand)
                Q_EMIT changed();
        }
    }
    const QPointer<AskAtFailure> self(this);
    const std::shared_ptr<CrashThrottle> throttle = m_settings.throttle;
    if (throttle) {
        const auto asking = throttle->allows(report.fingerprint);
        const bool allowed = co_await asking;
        if (!allowed)
            co_return FailureFiling::throttled;
    }
    if (!self)
        co_return FailureFiling::dropped;
    // Checked after the await, since other calls may have raised the count meanwhile; nothing
    // suspends between here and the increment.
    if (m_reportsThisRun >= mostReportsPerRun)
        co_return FailureFiling::overBudget;
    if (!m_settings.reporter || !m_settings.reporter->isConfigured()) {
        const bool answered = m_settings.consent && m_settings.consent->answered();
        // `m_offeredThisRun` is never reset here, so a second defect is dropped even after the
        // first offer was answered.
        if (answered || !m_settings.askable || !seen || m_offeredThisRun)
            co_return FailureFiling::dropped;
        m_offeredThisRun = true;
        m_inHand = std::move(report);
        Q_EMIT changed();
        co_return FailureFiling::offered;
    }
    ++m_reportsThisRun;
    m_settings.reporter->report(CrashReport{.errorText = report.error.text(),
                                            .stackTrace = report.stackTrace,
                                            .device = {},
                                            .fingerprint = report.fingerprint,
                                            .tags = report.tags,
                                            .where = report.where});
    co_return FailureFiling::reported;
}

void AskAtFailure::noteNotADefect(const QString &surface)
{
    // The report in hand stays, but `offersFor` no longer matches it on this surface.
    if (m_latestBySurface.remove(surface) > 0)
        Q_EMIT changed();
}

std::optional<ReportInHand> AskAtFailure::offer() const
{
    if (m_settings.consent && m_settings.consent->answered())
        return std::nullopt;
    return m_inHand;
}

bool AskAtFailure::offersFor(const QString &cause, const QStringList &surfaces) const
{
    const std::optional<ReportInHand> offered = offer();
    // A report without a "cause" tag matches no cause, not even an empty one, as an empty optional
    // differs from every string.
    if (!offered || offered->tag(u"cause") != cause)
        return false;
    for (const QString &surface : surfaces) {
        const auto latest = m_latestBySurface.constFind(surface);
        if (latest != m_latestBySurface.cend() && latest->isSameFailureAs(*offered))
            return true;
    }
    return false;
}

QCoro::Task<bool> AskAtFailure::answerWith(CrashAnswer answer)
{
    std::optional<ReportInHand> report = offer();
    if (!report)
        co_return false;
    // Emptied before the first suspension, so a second answer finds no offer and cannot send the
    // report again.
    m_inHand.reset();
    if (answer == CrashAnswer::never) {
        if (m_settings.consent)
            m_settings.consent->setReporting(false);
        Q_EMIT changed();
        co_return false;
    }
    if (answer == CrashAnswer::always && m_settings.consent)
        m_settings.consent->setReporting(true);
    Q_EMIT changed();
    // Comes after the consent is stored, so "always" holds even when this report cannot go.
    if (m_reportsThisRun >= mostReportsPerRun || !m_settings.sendOnce)
        co_return false;
    const std::shared_ptr<CrashThrottle> throttle = m_settings.throttle;
    const QStringList fingerprint = report->fingerprint;
    const QPointer<AskAtFailure> self(this);
    if (throttle) {
        const auto claiming = throttle->claim(fingerprint);
        const bool claimed = co_await claiming;
        if (!claimed)
            co_return false;
    }
    if (!self)
        co_return false;
    // Counts attempts: a send that fails does not give its place back.
    ++m_reportsThisRun;
    // The send may outlive this object: it holds its own copy of what it needs.
    const std::function<QCoro::Task<bool>(ReportInHand)> sendOnce = m_settings.sendOnce;
    bool sent = false;
    // A handler cannot contain `co_await`, so the exception is kept until the claim is released,
    // then rethrown.
    std::exception_ptr raised;
    try {
        const auto sending = sendOnce(std::move(*report));
        sent = co_await sending;
    } catch (...) {
        raised = std::current_exception();
    }
    if ((raised || !sent) && throttle) {
        // So that the same failure can be sent later.
        const auto releasing = throttle->release(fingerprint);
        co_await releasing;
    }
    if (raised)
        std::rethrow_exception(raised);
    co_return sent;
}

} // namespace kestrovale
