#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/crash/desktop_fault_error.h"
#include "kestrovale/crash/minimal_crash_sender.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <optional>

namespace kestrovale {

/// The crash report of one engine fault that is a defect of the app, as the
/// fault reporter files it: kept in hand until the user decides, or handed
/// straight to the crash reporter while reports are on.
struct ReportInHand {
    DesktopFaultError error;
    /// Where the fault was filed, as `currentStackTrace` writes it.
    QString stackTrace;
    /// "engine_" and the fault's kind.
    QString where;
    /// Among them "surface", "cause" and "model_on_device".
    CrashPairs tags;
    QStringList fingerprint;

    /// The value of a tag, or none.
    std::optional<QString> tag(QStringView name) const;
    /// Equal fingerprints and equal "surface", "cause" and "model_on_device"
    /// tags: the failure on screen is the one this report tells of.
    bool isSameFailureAs(const ReportInHand &other) const;
};

/// What became of a filed report.
enum class FailureFiling {
    offered,    ///< kept in hand and offered to the user
    reported,   ///< handed to the crash reporter
    throttled,  ///< the throttle refuses its fingerprint now
    overBudget, ///< the run's reports are spent
    dropped,    ///< neither sent nor offered
};
constexpr auto enumNamesOf(FailureFiling)
{
    return enumNameList(u"FailureFiling", {u"offered", u"reported", u"throttled", u"overBudget", u"dropped"});
}

/// Where the crash reports of engine faults go.
class EngineFaultFiling
{
public:
    virtual ~EngineFaultFiling() = default;

    /// Files the report of a fault that is a defect; `seen` tells whether
    /// the user saw the failure. Never fails into the caller.
    virtual QCoro::Task<FailureFiling> file(ReportInHand report, bool seen) = 0;
    /// A fault on the surface ("desktop", "dictation", ...) was explained by
    /// a circumstance of the user: a report offered there is no longer wanted.
    virtual void noteNotADefect(const QString &surface) = 0;
};

} // namespace kestrovale
