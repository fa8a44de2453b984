/*
 * Hands the messages of one room to a coroutine that asks for one type at a time. A push either
 * completes the current waiter or joins the held list, and next searches that list before it
 * waits. A wait ends through endWait: on a match, on the time-out or on finish.
 */
#include "code_flight_queue.h"

#include <algorithm>

namespace kestrovale {

CodeFlightQueue::CodeFlightQueue(std::shared_ptr<TimerSource> timers) : m_timers(std::move(timers)) {}

CodeFlightQueue::~CodeFlightQueue()
{
    if (m_waiter)
        m_timers->cancel(m_waiter->timer);
}

void CodeFlightQueue::push(CodeRoomMessage message)
{
    if (m_finished)
        return;
    if (m_waiter && message.type() == m_waiter->type) {
        endWait(std::move(message));
        return;
    }
    if (std::ssize(m_held) < maxHeld)
        m_held.push_back(std::move(message));
}

void CodeFlightQueue::finish()
{
    m_finished = true;
    if (m_waiter)
        endWait(std::nullopt);
}

void CodeFlightQueue::endWait(std::optional<CodeRoomMessage> message)
{
    // Emptying m_waiter before the answer completes leaves the queue free for the next wait.
    const Waiter waiter = *std::exchange(m_waiter, std::nullopt);
    m_timers->cancel(waiter.timer);
    waiter.answer->complete(std::move(message));
}

QCoro::Task<std::optional<CodeRoomMessage>> CodeFlightQueue::next(QString type)
{
    const auto held = std::find_if(m_held.begin(), m_held.end(), [&type](const CodeRoomMessage &message) {
        return message.type() == type;
    });
    if (held != m_held.end()) {
        CodeRoomMessage message = std::move(*held);
        m_held.erase(held);
        co_return message;
    }
    // A second call during a wait gets nothing at once, so the first waiter keeps its place.
    if (m_finished || m_waiter)
        co_return std::nullopt;
    const std::shared_ptr<Answer> answer = Answer::make(this);
    const TimerId timer = m_timers->singleShot(waitLimit, [this] {
        if (m_waiter)
            endWait(std::nullopt);
    });
    m_waiter = Waiter{.type = std::move(type), .answer = answer, .timer = timer};
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
