#include "kestrovale/core/timer_source.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <limits>

namespace kestrovale {
namespace {

// Qt's timers count milliseconds: a delay rounds up, so a timer never fires early.
int millisecondsOf(std::chrono::microseconds duration)
{
    const qint64 ms = (qMax<qint64>(duration.count(), 0) + 999) / 1000;
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

class QtTimerSource final : public TimerSource
{
public:
    TimerId singleShot(std::chrono::microseconds delay, Callback callback) override
    {
        return start(delay, std::move(callback), true);
    }

    TimerId periodic(std::chrono::microseconds interval, Callback callback) override
    {
        return start(interval, std::move(callback), false);
    }

    void cancel(TimerId id) override
    {
        Entry entry;
        {
            QMutexLocker lock(&m_mutex);
            entry = m_timers.take(id);
        }
        if (!entry.cancelled)
            return;
        entry.cancelled->store(true);
        // Deleted on its own thread, which also stops it there.
        if (entry.timer)
            entry.timer->deleteLater();
    }

private:
    struct Entry {
        QPointer<QTimer> timer;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    TimerId start(std::chrono::microseconds duration, Callback callback, bool once)
    {
        auto *timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(once);
        timer->setInterval(millisecondsOf(duration));
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        TimerId id;
        {
            QMutexLocker lock(&m_mutex);
            id = ++m_lastId;
            m_timers.insert(id, Entry{timer, cancelled});
        }
        QObject::connect(timer, &QTimer::timeout, timer,
                         [this, id, once, cancelled, timer, callback = std::move(callback)] {
                             if (cancelled->load())
                                 return;
                             if (once) {
                                 {
                                     QMutexLocker lock(&m_mutex);
                                     m_timers.remove(id);
                                 }
                                 timer->deleteLater();
                             }
                             callback();
                         });
        timer->start();
        return id;
    }

    QMutex m_mutex;
    QHash<TimerId, Entry> m_timers;
    TimerId m_lastId = 0;
};

} // namespace

std::shared_ptr<TimerSource> TimerSource::system()
{
    static const std::shared_ptr<TimerSource> instance = std::make_shared<QtTimerSource>();
    return instance;
}

} // namespace kestrovale
