#include "kestrovale/core/parallel.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>

namespace kestrovale {

int backgroundThreadCount()
{
    return std::max(QThread::idealThreadCount() - 1, 1);
}

void forEachIndexInParallel(qsizetype count, int threads, const std::function<void(qsizetype)> &work)
{
    std::atomic<qsizetype> next = 0;
    QMutex failureMutex;
    std::exception_ptr failure;
    const auto drain = [&] {
        try {
            for (qsizetype i = next.fetch_add(1); i < count; i = next.fetch_add(1))
                work(i);
        } catch (...) {
            next.store(count);
            const QMutexLocker lock(&failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    QSemaphore finished;
    int helpers = 0;
    const qsizetype wanted = std::min<qsizetype>(std::max(threads, 1), count) - 1;
    while (helpers < wanted && QThreadPool::globalInstance()->tryStart([&] {
        drain();
        finished.release();
    }))
        ++helpers;
    drain();
    finished.acquire(helpers);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kestrovale
