#include "kestrovale/speech/worker_thread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>

#include <pthread.h>

#include <exception>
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
    qCritical().noquote() << "[speech] uncaught exception on a loop without a worker:" << text;
}

/// How long the end of the application waits for workers still running.
constexpr int kLingeringWaitMs = 30'000;

/// The workers kept past their owners. Never destroyed: it may be reached
/// from destructors that run while the process ends.
struct Lingering {
    QMutex mutex;
    std::vector<std::unique_ptr<WorkerThread>> threads;
    bool waitsAtAppEnd = false;

    static Lingering &instance()
    {
        static auto *const kept = new Lingering;
        return *kept;
    }

    static void waitForAll()
    {
        Lingering &kept = instance();
        std::vector<std::unique_ptr<WorkerThread>> all;
        {
            QMutexLocker lock(&kept.mutex);
            all = std::exchange(kept.threads, {});
            kept.waitsAtAppEnd = false;
        }
        const QDeadlineTimer deadline(kLingeringWaitMs);
        for (auto &thread : all) {
            // One stuck for good is left to the end of the process.
            if (!thread->wait(deadline))
                (void)thread.release();
        }
    }
};

} // namespace

void keepUntilEnded(std::unique_ptr<WorkerThread> thread)
{
    if (!thread)
        return;
    if (!QCoreApplication::instance()) {
        const QDeadlineTimer deadline(kLingeringWaitMs);
        if (!thread->wait(deadline))
            (void)thread.release();
        return;
    }
    Lingering &kept = Lingering::instance();
    QMutexLocker lock(&kept.mutex);
    std::erase_if(kept.threads, [](const auto &held) { return held->isFinished(); });
    kept.threads.push_back(std::move(thread));
    if (!kept.waitsAtAppEnd) {
        qAddPostRoutine(&Lingering::waitForAll);
        kept.waitsAtAppEnd = true;
    }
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
}

WorkerThread::~WorkerThread()
{
    quit();
    wait();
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
}

} // namespace kestrovale
