/*
 * Stores drafts one at a time in a coroutine and keeps just the newest of those that arrive while
 * a store runs. A draft moves from m_waiting to m_inFlight and, when refused, back again, where
 * the timer, retryNow or the next submit picks it up.
 */
#include "kestrovale/editor_model/script_saver.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

ScriptSaver::ScriptSaver(StoreScript store, std::shared_ptr<TimerSource> timers,
                         std::chrono::milliseconds retryDelay)
    : m_store(std::move(store)), m_timers(std::move(timers)), m_retryDelay(retryDelay)
{
}

ScriptSaver::~ScriptSaver()
{
    // The timer's callback holds a bare this, so it must not outlive the saver.
    if (m_retryTimer)
        m_timers->cancel(*m_retryTimer);
}

void ScriptSaver::submit(Script draft)
{
    m_waiting = std::move(draft);
    startIfFree();
    Q_EMIT stateChanged();
}

void ScriptSaver::retryNow()
{
    startIfFree();
}

std::optional<Script> ScriptSaver::unstored() const
{
    // A waiting draft is newer than the one in flight, so it is asked for first.
    return m_waiting ? m_waiting : m_inFlight;
}

void ScriptSaver::startIfFree()
{
    if (m_inFlight || !m_waiting)
        return;
    // A run started before the delay is over takes the timer's place; left alone, it would fire
    // once more.
    if (m_retryTimer)
        m_timers->cancel(*std::exchange(m_retryTimer, std::nullopt));
    detach(run(), u"a script save"_s);
}

QCoro::Task<void> ScriptSaver::run()
{
    // Held by the coroutine itself, so it can still be asked after the saver is destroyed.
    const std::weak_ptr<bool> alive = m_alive;
    while (m_waiting) {
        m_inFlight = std::exchange(m_waiting, std::nullopt);
        const Script draft = *m_inFlight;
        const StoreScript store = m_store;
        const SaveOutcome outcome = co_await store(draft);
        if (alive.expired())
            co_return;
        m_inFlight.reset();
        if (outcome) {
            m_failure.reset();
            m_lastStored = draft;
            // A listener may let the saver go once it hears it is idle.
            Q_EMIT stored(draft);
            if (alive.expired())
                co_return;
            Q_EMIT stateChanged();
            if (alive.expired())
                co_return;
            // A draft that came during the store goes next, without the retry delay.
            continue;
        }
        // The refused draft waits again unless a newer one came meanwhile.
        if (!m_waiting)
            m_waiting = draft;
        m_failure = outcome.error().reason;
        m_retryTimer = m_timers->singleShot(m_retryDelay, [this] {
            m_retryTimer.reset();
            startIfFree();
        });
        Q_EMIT refused(draft, outcome.error().reason);
        Q_EMIT stateChanged();
        co_return;
    }
}

} // namespace kestrovale
