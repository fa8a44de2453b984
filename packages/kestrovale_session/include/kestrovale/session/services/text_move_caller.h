#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrovale {

/// What one move ask came to: whether it went out, and the answer if one
/// came.
struct TextMoveReply {
    bool sent = false;
    std::optional<TextMoveAnswer> answer;
    friend bool operator==(const TextMoveReply &, const TextMoveReply &) = default;
};

/// Sends move asks to linked devices and waits for each answer, matched by
/// request id, at most 8 s. Runs on the owner's event loop.
class TextMoveCaller final
{
public:
    explicit TextMoveCaller(std::shared_ptr<TimerSource> timers = TimerSource::system(),
                            std::chrono::microseconds patience = std::chrono::seconds(8));
    /// Settles every waiting ask with no answer.
    ~TextMoveCaller();
    TextMoveCaller(const TextMoveCaller &) = delete;
    TextMoveCaller &operator=(const TextMoveCaller &) = delete;

    /// Sends `ask` with `send` and waits for its answer. An older ask with
    /// the same request id stops waiting (sent, no answer).
    QCoro::Task<TextMoveReply> ask(const QString &deviceKey,
                                   const std::function<void(const SessionMessage &)> &send,
                                   const TextMoveAsk &ask);
    /// Takes a "textMoveAns" to the ask it answers; true for every answer,
    /// awaited or not, false for any other message.
    bool handle(const SessionMessage &message);
    /// The device's link went down: its waiting asks end at once.
    void linkDown(const QString &deviceKey);

private:
    struct Waiting {
        QString deviceKey;
        std::shared_ptr<InlineOneShot<TextMoveReply>> reply;
        TimerId timer = 0;
    };

    void finish(Waiting waiting, std::optional<TextMoveAnswer> answer);

    std::shared_ptr<TimerSource> m_timers;
    std::chrono::microseconds m_patience;
    std::map<QString, Waiting> m_waiting;
};

} // namespace kestrovale
