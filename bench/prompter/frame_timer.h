#pragma once
// A frame's time on the wall clock and on its thread's CPU clock. On a
// shared machine the wall time of a frame includes the time other
// processes held its core; the thread's CPU time is what the frame itself
// took, though still slowed by caches and memory the others share.
#include <QElapsedTimer>

#include <time.h>

namespace kestrovale::bench {

class FrameTimer
{
public:
    void start()
    {
        m_cpuStartNs = threadCpuNs();
        m_wall.start();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return double(threadCpuNs() - m_cpuStartNs) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    QElapsedTimer m_wall;
    qint64 m_cpuStartNs = 0;
};

} // namespace kestrovale::bench
