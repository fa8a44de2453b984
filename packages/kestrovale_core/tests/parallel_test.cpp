/*
 * Exercises the parallel index loop: coverage of the range, the thread limit, progress while the
 * pool is busy, and the way errors come back. Callbacks may overlap, so what they share is atomic
 * or behind a mutex, except where the calling thread is expected to do all the work. The tests
 * read their counters right after the call, so they rely on no callback still running when it
 * returns or throws.
 */
#include "kestrovale/core/parallel.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace kestrovale;

TEST(ForEachIndexInParallel, CallsEveryIndexOnceForAnyCountAndThreads)
{
    const struct {
        qsizetype count;
        int threads;
    } cases[] = {{0, 4}, {1, 4}, {7, 1}, {1000, 4}, {1000, 0}, {3, 64}};
    for (const auto &c : cases) {
        // The counters start at zero, so a skipped index shows as 0 and one called twice as 2.
        std::vector<std::atomic<int>> calls(size_t(c.count));
        forEachIndexInParallel(c.count, c.threads, [&](qsizetype i) { ++calls[size_t(i)]; });
        for (qsizetype i = 0; i < c.count; ++i)
            EXPECT_EQ(calls[size_t(i)].load(), 1)
                << c.count << " items on " << c.threads << " threads, item " << i;
    }
}

TEST(ForEachIndexInParallel, NeverRunsOnMoreThreadsThanAllowed)
{
    QMutex mutex;
    QSet<QThread *> threads;
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    forEachIndexInParallel(400, 3, [&](qsizetype) {
        const int now = ++running;
        // Raises the peak to `now` unless it is already as high. A failed exchange reloads `seen`,
        // so the loop ends once the value is stored or another thread has stored a larger one.
        for (int seen = mostRunning.load(); now > seen && !mostRunning.compare_exchange_weak(seen, now);) {}
        {
            const QMutexLocker lock(&mutex);
            threads.insert(QThread::currentThread());
        }
        // Yielding while still counted in `running` gives other threads a chance to overlap with
        // this call.
        QThread::yieldCurrentThread();
        --running;
    });
    EXPECT_LE(mostRunning.load(), 3);
    EXPECT_LE(threads.size(), 3);
}

TEST(ForEachIndexInParallel, RunsEverythingItselfWhenThePoolIsBusy)
{
    // Every pool thread is taken by a task that waits for this test: a call
    // that waited for a free pool thread would never return.
    QThreadPool &pool = *QThreadPool::globalInstance();
    std::atomic<bool> release = false;
    std::atomic<int> started = 0;
    const int busy = pool.maxThreadCount();
    for (int t = 0; t < busy; ++t) {
        pool.start([&] {
            ++started;
            while (!release.load())
                QThread::yieldCurrentThread();
        });
    }
    // Until every task has started, a pool thread could still be free and the test would prove
    // nothing.
    while (started.load() < busy)
        QThread::yieldCurrentThread();
    QSet<QThread *> threads;
    forEachIndexInParallel(50, 8, [&](qsizetype) { threads.insert(QThread::currentThread()); });
    // The release must come before the wait, or both sides would wait forever. The wait keeps the
    // locals alive for the tasks that refer to them.
    release = true;
    pool.waitForDone();
    EXPECT_EQ(threads, QSet<QThread *>{QThread::currentThread()});
}

TEST(ForEachIndexInParallel, AThrownErrorStopsTheRestAndReachesTheCaller)
{
    // On one thread nothing after the failing index runs.
    std::vector<qsizetype> called;
    EXPECT_THROW(forEachIndexInParallel(100, 1,
                                        [&](qsizetype i) {
                                            called.push_back(i);
                                            if (i == 10)
                                                throw std::runtime_error("lost");
                                        }),
                 std::runtime_error);
    // Indexes 0 to 10 make eleven calls, the failing one included.
    EXPECT_EQ(called.size(), 11u);

    // On several, the error arrives once no call runs any more.
    std::atomic<int> running = 0;
    // Counts down in the destructor, so a call that throws is taken off the count as well.
    struct Running {
        std::atomic<int> &count;
        explicit Running(std::atomic<int> &c) : count(c) { ++count; }
        ~Running() { --count; }
    };
    EXPECT_THROW(forEachIndexInParallel(10000, 4,
                                        [&](qsizetype i) {
                                            const Running guard(running);
                                            if (i == 10)
                                                throw std::runtime_error("lost");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0);
}
