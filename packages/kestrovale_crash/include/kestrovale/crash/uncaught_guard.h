#pragma once

#include "kestrovale/crash/crash_error.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/expected_conditions.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace kestrovale {

/// One frame of an event's stack trace.
struct CrashFrame {
    std::optional<QString> module;
    std::optional<QString> package;
    std::optional<QString> fileName;
    std::optional<QString> function;
    std::optional<QString> absolutePath;
    /// Marked as the app's own code.
    bool inApp = false;
};

struct CrashException {
    QString type;
    QString value;
    /// Outermost call first, the failing call last.
    QList<CrashFrame> frames;
};

/// An event a crash client is about to send.
struct CrashEvent {
    QList<CrashException> exceptions;
    /// The error the event is about, when known.
    std::optional<CrashError> error;
};

/// ["uncaught", type] or ["uncaught", type, place]: the type of the first
/// exception (else of the error, else "unknown"), and the innermost frame
/// of our packages ("kestrovale..."; else the innermost of the app's own
/// code) as module, package or file name, ":" and function.
QStringList uncaughtFingerprint(const CrashEvent &event);

/// Sits before the throttle for uncaught errors: drops expected
/// conditions, lets at most `cap` uncaught reports through in a run and
/// each fingerprint once per run, and claims the rest on the throttle.
class UncaughtGuard
{
public:
    static constexpr int mainEngineCap = 10;
    static constexpr int secondaryEngineCap = 5;

    UncaughtGuard(int cap, std::shared_ptr<CrashThrottle> throttle,
                  std::shared_ptr<const ExpectedConditions> conditions);

    /// Whether the event may be sent. A report the app filed itself
    /// (`reported`, already claimed) always may.
    QCoro::Task<bool> keep(CrashEvent event, bool reported);

private:
    int m_cap;
    int m_kept = 0;
    int m_claiming = 0;
    QSet<QString> m_seen;
    std::shared_ptr<CrashThrottle> m_throttle;
    std::shared_ptr<const ExpectedConditions> m_conditions;
};

} // namespace kestrovale
