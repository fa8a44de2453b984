#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace kestrovale::testing {

/// Holds the global pool's only thread until `release` (or the end of the
/// scope), so that work handed to a worker cannot finish early: a task
/// still running then shows the work went to a worker, not how fast it
/// was. The test fixture puts the pool's size back after the test.
class HeldWorkers
{
public:
    HeldWorkers()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // The gates outlive this object: the holding thread may still be
        // on its way out when the scope ends.
        QThreadPool::globalInstance()->start([started = m_started, gate = m_gate] {
            started->release();
            gate->acquire();
        });
        m_started->acquire();
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_gate->release();
        }
    }

private:
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};

} // namespace kestrovale::testing
