#include "kestrovale/core/testing/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace kestrovale::testing {
namespace {

/// How often the condition is looked at when no event wakes the loop.
constexpr std::chrono::milliseconds recheckInterval(10);

} // namespace

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(limit, Qt::PreciseTimer);
    // `QCoreApplication::processEvents` with a time drops WaitForMoreEvents
    // and would spin; a loop of its own sleeps. The timer wakes it to look
    // again, and at the deadline at the latest.
    QEventLoop loop;
    QTimer recheck;
    recheck.setTimerType(Qt::PreciseTimer);
    recheck.start(recheckInterval);
    while (!deadline.hasExpired()) {
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Outside a running loop, deleteLater() from the test's own code
        // waits for this explicit turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    }
    return condition();
}

} // namespace kestrovale::testing
