#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/code_rendezvous_exchange.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace kestrovale {

/// The room messages of one rendezvous, for an exchange that waits for one
/// message type after another: a message that arrives before it is asked
/// for is held (up to `maxHeld`, later ones are dropped), so a quick screen
/// is not missed. One waiter at a time; it resumes from the event loop,
/// never inside the socket's signal that brought the message.
class CodeFlightQueue final : public QObject
{
public:
    static constexpr int maxHeld = 8;
    static constexpr std::chrono::seconds waitLimit{6};

    explicit CodeFlightQueue(std::shared_ptr<TimerSource> timers);
    ~CodeFlightQueue() override;

    /// One message from the room: the waiter's if it wants its type, else held.
    void push(CodeRoomMessage message);
    /// The room ended: the waiter and every later `next` without a held
    /// message of its type get nothing.
    void finish();

    /// The first held message of that type, else the next to arrive within
    /// `waitLimit`; none on the time-out or once the room has ended.
    QCoro::Task<std::optional<CodeRoomMessage>> next(QString type);

    qsizetype heldCount() const { return static_cast<qsizetype>(m_held.size()); }

private:
    using Answer = QueuedOneShot<std::optional<CodeRoomMessage>>;
    struct Waiter {
        QString type;
        std::shared_ptr<Answer> answer;
        TimerId timer = 0;
    };
    void endWait(std::optional<CodeRoomMessage> message);

    std::shared_ptr<TimerSource> m_timers;
    std::deque<CodeRoomMessage> m_held;
    std::optional<Waiter> m_waiter;
    bool m_finished = false;
};

} // namespace kestrovale
