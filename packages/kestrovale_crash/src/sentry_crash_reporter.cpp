/*
 * Gates crash reports on a started flag and the user's permission, then sends them without making
 * the caller wait. report adds the fixed tags, device and breadcrumbs and goes through send, while
 * reportUncaught goes through keepThenSend, where the shared guard may refuse the error. start
 * also sends the native notes of earlier runs, and optOut stops new reports and erases the stored
 * folders. Calls made before start are dropped.
 */
#include "kestrovale/crash/sentry_crash_reporter.h"

#include "kestrovale/crash/native_crash_notes.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <coroutine>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// Runs a task to its end without anyone waiting; a failure is dropped, as
/// crash reporting never raises into the app.
struct Unwaited {
    // Never suspending at the start runs the body at once, and never suspending at the end lets
    // the frame free itself, so the empty return object can be thrown away.
    struct promise_type {
        Unwaited get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
};

// The task is taken by value and so lives in this coroutine's frame until it has finished.
Unwaited runUnwaited(QCoro::Task<void> task)
{
    co_await task;
}

} // namespace

// The guard and the breadcrumbs read m_settings and not the moved-from parameter, so m_settings
// has to be initialised before them.
SentryCrashReporter::SentryCrashReporter(SentryCrashSettings settings)
    : m_settings(std::move(settings)),
      m_guard(std::make_shared<UncaughtGuard>(m_settings.uncaughtCap, m_settings.throttle,
                                              std::make_shared<const ExpectedConditions>())),
      m_breadcrumbs(m_settings.wallClock ? m_settings.wallClock : WallClock::system())
{
    if (!m_settings.makeSender) {
        m_settings.makeSender = [](const std::optional<QString> &release) {
            return std::make_unique<MinimalCrashSender>(builtInCrashDsn(), release);
        };
    }
}

QCoro::Task<void> SentryCrashReporter::start()
{
    if (m_started)
        co_return;
    // Set before the wait, so that a second start returns at once and reports are accepted while
    // old notes are still being sent.
    m_started = true;
    if (!m_settings.nativeDatabasePath)
        co_return;
    const auto sending = sendNativeCrashNotes(NativeCrashDelivery{.folder = *m_settings.nativeDatabasePath,
                                                                  .throttle = m_settings.throttle,
                                                                  .makeSender = m_settings.makeSender,
                                                                  .ownModules = m_settings.ownModules,
                                                                  .device = m_settings.device});
    co_await sending;
}

void SentryCrashReporter::report(CrashReport report)
{
    if (!m_started)
        return;
    // The engine's fixed tags come first, then the report's own.
    CrashPairs tags = m_settings.tags;
    tags.append(report.tags);
    report.tags = tags;
    // A device the report brings along wins over the configured one.
    if (report.device.isEmpty())
        report.device = m_settings.device;
    report.breadcrumbs = m_breadcrumbs.kept();
    runUnwaited(send(std::move(report)));
}

void SentryCrashReporter::leaveBreadcrumb(std::optional<CrashBreadcrumb> breadcrumb)
{
    if (m_started)
        m_breadcrumbs.leave(std::move(breadcrumb));
}

// Only the type and the place are taken: the error text is the type again and the exception value
// stays empty, so no message text leaves with the report.
void SentryCrashReporter::reportUncaught(QString type, QString where)
{
    // Asked now as well as before the send, so that a refused error spends
    // no claim of the throttle.
    if (!m_started || (m_settings.stillAllowed && !m_settings.stillAllowed()))
        return;
    CrashEvent event;
    event.exceptions.append(CrashException{.type = type, .value = {}, .frames = {}});
    CrashReport report;
    report.errorType = type;
    report.errorText = type;
    // Computed here because the event is moved into keepThenSend below.
    report.fingerprint = uncaughtFingerprint(event);
    report.tags = m_settings.tags;
    report.tags.append({u"where"_s, where});
    report.where = where;
    report.device = m_settings.device;
    report.breadcrumbs = m_breadcrumbs.kept();
    runUnwaited(keepThenSend(std::move(event), std::move(report)));
}

QCoro::Task<void> SentryCrashReporter::keepThenSend(CrashEvent event, CrashReport report)
{
    // Everything the send needs is taken before the first wait: the
    // reporter may be gone when the guard answers.
    const std::shared_ptr<UncaughtGuard> guard = m_guard;
    const std::function<bool()> stillAllowed = m_settings.stillAllowed;
    const std::unique_ptr<MinimalCrashSender> sender = m_settings.makeSender(m_settings.release);
    const auto keeping = guard->keep(std::move(event), false);
    if (!co_await keeping)
        co_return;
    // Permission may have been withdrawn while the guard was answering, so it is asked again right
    // before the send.
    if (stillAllowed && !stillAllowed())
        co_return;
    const auto sending = sender->send(std::move(report));
    co_await sending;
}

// Members are read only before the wait; the sender and the task live in the coroutine's own
// frame.
QCoro::Task<void> SentryCrashReporter::send(CrashReport report)
{
    if (m_settings.stillAllowed && !m_settings.stillAllowed())
        co_return;
    const std::unique_ptr<MinimalCrashSender> sender = m_settings.makeSender(m_settings.release);
    const auto sending = sender->send(std::move(report));
    co_await sending;
}

QCoro::Task<void> SentryCrashReporter::optOut()
{
    // Cleared before the erasing starts, so that no new report or breadcrumb is taken while the
    // folders are going away. A send already under way is not cancelled here.
    m_started = false;
    m_breadcrumbs.clear();
    const auto erasing = eraseStoredState(m_settings.cacheDirectories);
    co_await erasing;
}

QCoro::Task<void> SentryCrashReporter::eraseStoredState(QStringList folders)
{
    // Deleting whole folders can block, so it runs on a pool thread with its own copy of the list.
    const auto erasing = QtConcurrent::run([folders] {
        for (const QString &folder : folders)
            QDir(folder).removeRecursively();
    });
    co_await erasing;
}

} // namespace kestrovale
