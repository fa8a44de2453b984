#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/crash/crash_reporter.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/report_in_hand.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The user's answer on the report card.
enum class CrashAnswer { always, once, never };
constexpr auto enumNamesOf(CrashAnswer)
{
    return enumNameList(u"CrashAnswer", {u"always", u"once", u"never"});
}

/// What an `AskAtFailure` works with.
struct AskAtFailureSettings {
    /// The app's crash reporter (the gate): whether reports are on, and
    /// where a report goes while they are.
    std::shared_ptr<CrashReporter> reporter;
    std::shared_ptr<CrashThrottle> throttle;
    /// The stored answer and its changes.
    std::shared_ptr<DesktopCrashConsent> consent;
    /// Sends one report the user agreed to; true when the service took it.
    std::function<QCoro::Task<bool>(ReportInHand report)> sendOnce;
    /// Whether failures may be offered to the user at all.
    bool askable = true;
};

/// Decides what becomes of the report of an engine fault. While crash
/// reports are on it goes to the reporter; while they were never answered,
/// the first failure of the run that the user saw is kept in hand and
/// offered ("Send report"), and the user's answer on the report card sends
/// it once, turns reports on or refuses them. At most one report is offered
/// a run, and at most `mostReportsPerRun` leave, reported or sent once.
/// Tells `changed` whenever what is offered may have changed; the screens
/// that show failures rebuild then.
class AskAtFailure final : public QObject, public EngineFaultFiling
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"AskAtFailure";
    static constexpr int mostReportsPerRun = 8;

    explicit AskAtFailure(AskAtFailureSettings settings);

    /// Notes a seen failure as its surface's latest, then, unless the
    /// throttle refuses the fingerprint or the run's reports are spent:
    /// with reports on, hands it to the reporter; with them never answered,
    /// keeps the first seen failure of the run in hand; else drops it.
    QCoro::Task<FailureFiling> file(ReportInHand report, bool seen) override;
    /// Forgets the surface's latest failure.
    void noteNotADefect(const QString &surface) override;

    /// The report in hand while crash reports were never answered.
    std::optional<ReportInHand> offer() const;
    /// Whether the offer is for this cause (a wire name, "deaf") and one of
    /// the surfaces' latest failures is the offered one.
    bool offersFor(const QString &cause, const QStringList &surfaces) const;
    /// Answers the offer: `never` refuses crash reports and sends nothing;
    /// `always` turns them on and sends it, as `once` does alone (leaving
    /// them unanswered). True only when the report was sent. A send that
    /// fails, or raises, gives its throttle claim back; what it raised is
    /// passed on.
    QCoro::Task<bool> answerWith(CrashAnswer answer);

    /// Reports reported or sent once in this run.
    int reportsThisRun() const { return m_reportsThisRun; }
    bool offeredThisRun() const { return m_offeredThisRun; }

Q_SIGNALS:
    void changed();

private:
    void followConsent();

    AskAtFailureSettings m_settings;
    std::optional<ReportInHand> m_inHand;
    bool m_offeredThisRun = false;
    int m_reportsThisRun = 0;
    QHash<QString, ReportInHand> m_latestBySurface;
};

} // namespace kestrovale
