#pragma once
// Frames at the pace of the frame clock: each begins when it is due, and
// the time in between belongs to the event loop, as in the app, where work
// left for between frames runs while the clock waits for the next tick.
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrovale::bench {

inline constexpr qint64 frameUs = 16'667;

class FramePacer
{
public:
    /// With `drain`, the time between frames is as long as the work left
    /// for it, whatever the wall clock says: for counting instructions
    /// under a profiler, where every frame would be late.
    explicit FramePacer(bool drain) : m_drain(drain) { m_wall.start(); }

    /// Runs the event loop until frame `frame` is due (or, draining, until
    /// nothing is left to do) and gives how late the frame begins, in ms.
    double waitForFrame(int frame)
    {
        QEventLoop loop;
        if (m_drain) {
            while (loop.processEvents(QEventLoop::AllEvents)) {}
            return 0;
        }
        const qint64 dueNs = qint64(frame) * frameUs * 1000;
        const qint64 leftMs = (dueNs - m_wall.nsecsElapsed()) / 1'000'000;
        if (leftMs > 0) {
            QTimer due;
            due.setTimerType(Qt::PreciseTimer);
            due.setSingleShot(true);
            QObject::connect(&due, &QTimer::timeout, &loop, &QEventLoop::quit);
            due.start(int(leftMs));
            loop.exec();
        } else {
            loop.processEvents(QEventLoop::AllEvents);
        }
        // The timer wakes to the millisecond: the rest is waited out here.
        while (m_wall.nsecsElapsed() < dueNs) {}
        return double(m_wall.nsecsElapsed() - dueNs) / 1e6;
    }

private:
    bool m_drain;
    QElapsedTimer m_wall;
};

/// The value below which `q` of `sorted` lies (nearest rank).
inline double quantileOf(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    const size_t rank = size_t(std::ceil(q * double(sorted.size())));
    return sorted[std::min(sorted.size() - 1, std::max<size_t>(rank, 1) - 1)];
}

} // namespace kestrovale::bench
