#include "kestrovale/core/worker_thread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QWaitCondition>

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

namespace kestrovale {

namespace {

struct FaultScope {
    const std::function<void(WorkerFault)> *onFault = nullptr;
    QString threadName;
};
thread_local FaultScope t_faultScope;

QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void reportFault(std::exception_ptr error)
{
    const QString text = exceptionText(error);
    if (t_faultScope.onFault) {
        (*t_faultScope.onFault)(
            WorkerFault{text, QStringLiteral("in worker thread \"%1\"").arg(t_faultScope.threadName)});
        return;
    }
    qCritical().noquote() << "[worker] uncaught exception on a loop without a worker:" << text;
}

/// How long the end of the application waits for workers still running.
constexpr int kAppEndWaitMs = 30'000;

/// Moves the threads that have ended from `threads` to `ended`.
void takeEnded(std::vector<std::unique_ptr<WorkerThread>> &threads,
               std::vector<std::unique_ptr<WorkerThread>> &ended)
{
    const auto done = std::stable_partition(threads.begin(), threads.end(),
                                            [](const auto &thread) { return !thread->isFinished(); });
    std::move(done, threads.end(), std::back_inserter(ended));
    threads.erase(done, threads.end());
}

/// Every worker thread of the process. Never destroyed: destructors that run
/// while the process ends may still reach it.
struct Workers {
    QMutex mutex;
    QWaitCondition oneEnded;
    /// Constructed and not yet destroyed.
    std::vector<WorkerThread *> made;
    /// Those whose owners went before they ended.
    std::vector<std::unique_ptr<WorkerThread>> kept;
    bool stopsAtAppEnd = false;

    static Workers &instance()
    {
        static auto *const workers = new Workers;
        return *workers;
    }

    /// Called with the mutex held.
    void stopAtAppEnd()
    {
        if (stopsAtAppEnd || !QCoreApplication::instance())
            return;
        qAddPostRoutine(&Workers::stopAll);
        stopsAtAppEnd = true;
    }

    /// The application object goes: the libraries the workers call (speech,
    /// language model) are torn down soon after, so every worker is asked to
    /// stop and waited for.
    static void stopAll()
    {
        Workers &workers = instance();
        std::vector<std::unique_ptr<WorkerThread>> ended; // destroyed once the lock is let go
        {
            QMutexLocker lock(&workers.mutex);
            workers.stopsAtAppEnd = false;
            const QDeadlineTimer deadline(kAppEndWaitMs);
            while (true) {
                // Asked every round: a worker's end may start and stop others.
                bool running = false;
                for (WorkerThread *thread : workers.made) {
                    thread->requestInterruption();
                    thread->quit();
                    running = running || thread->isRunning();
                }
                if (!running || deadline.hasExpired())
                    break;
                // Woken as each worker's run ends; its thread is done a moment later.
                workers.oneEnded.wait(&workers.mutex, QDeadlineTimer(10));
            }
            // One stuck for good in a library call is left to the end of the process.
            takeEnded(workers.kept, ended);
        }
    }
};

} // namespace

void keepUntilEnded(std::unique_ptr<WorkerThread> thread)
{
    if (!thread)
        return;
    if (!QCoreApplication::instance()) {
        // The application object is gone: so will the library be, soon.
        if (!thread->wait(QDeadlineTimer(kAppEndWaitMs)))
            (void)thread.release();
        return;
    }
    Workers &workers = Workers::instance();
    std::vector<std::unique_ptr<WorkerThread>> ended; // destroyed once the lock is let go
    QMutexLocker lock(&workers.mutex);
    takeEnded(workers.kept, ended);
    workers.kept.push_back(std::move(thread));
}

void detail::runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        reportFault(std::current_exception());
    }
}

QByteArray osThreadName(const QString &fullName)
{
    constexpr qsizetype limit = 15;
    QByteArray name = fullName.toUtf8();
    if (name.size() <= limit)
        return name;
    qsizetype cut = limit;
    // Back off over continuation bytes so the cut never splits a character.
    while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.left(cut);
}

WorkerThread::WorkerThread(QString fullName, Entry entry, std::function<void(WorkerFault)> onFault,
                           std::function<void()> onEnded)
    : m_fullName(std::move(fullName)), m_entry(std::move(entry)), m_onFault(std::move(onFault)),
      m_onEnded(std::move(onEnded))
{
    setObjectName(m_fullName);
    Workers &workers = Workers::instance();
    QMutexLocker lock(&workers.mutex);
    workers.made.push_back(this);
    workers.stopAtAppEnd();
}

WorkerThread::~WorkerThread()
{
    quit();
    wait();
    Workers &workers = Workers::instance();
    QMutexLocker lock(&workers.mutex);
    std::erase(workers.made, this);
}

QByteArray WorkerThread::osName() const
{
    QMutexLocker lock(&m_nameMutex);
    return m_osName;
}

void WorkerThread::quitCurrent()
{
    if (QThread *thread = QThread::currentThread())
        thread->quit();
}

void WorkerThread::run()
{
    const QByteArray name = osThreadName(m_fullName);
    // Qt names the thread from objectName itself, silently cut by the
    // kernel; set the cut name explicitly so the two never disagree.
    if (pthread_setname_np(pthread_self(), name.constData()) == 0) {
        QMutexLocker lock(&m_nameMutex);
        m_osName = name;
    }
    t_faultScope = {&m_onFault, m_fullName};
    {
        std::shared_ptr<void> kept;
        detail::runGuarded([&] { kept = m_entry(); });
        exec();
        // Whatever the entry made goes on this thread, before the end is told.
        detail::runGuarded([&] { kept.reset(); });
        m_entry = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    t_faultScope = {};
    if (m_onEnded)
        m_onEnded();
    Workers &workers = Workers::instance();
    QMutexLocker lock(&workers.mutex);
    workers.oneEnded.wakeAll();
}

} // namespace kestrovale
