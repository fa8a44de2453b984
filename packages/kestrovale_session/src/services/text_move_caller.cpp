/*
 * Sends a text move ask and suspends the caller until an answer, a timeout, a lost link, a newer
 * ask with the same req or destruction settles it. m_waiting holds one entry per req, and it is
 * removed before its reply completes, since the resumed caller may call back in.
 */
#include "kestrovale/session/services/text_move_caller.h"

#include <vector>

namespace kestrovale {

TextMoveCaller::TextMoveCaller(std::shared_ptr<TimerSource> timers, std::chrono::microseconds patience)
    : m_timers(std::move(timers)), m_patience(patience)
{
}

TextMoveCaller::~TextMoveCaller()
{
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[req, ask] : waiting)
        finish(ask, std::nullopt);
}

void TextMoveCaller::finish(Waiting waiting, std::optional<TextMoveAnswer> answer)
{
    m_timers->cancel(waiting.timer);
    waiting.reply->complete({true, std::move(answer)});
}

QCoro::Task<TextMoveReply> TextMoveCaller::ask(const QString &deviceKey,
                                               const std::function<void(const SessionMessage &)> &send,
                                               const TextMoveAsk &ask)
{
    // The newer ask takes over the req; the older caller resumes without an answer.
    if (auto older = m_waiting.extract(ask.req))
        finish(std::move(older.mapped()), std::nullopt);
    const QString req = ask.req;
    const auto reply = InlineOneShot<TextMoveReply>::make();
    const TimerId timer = m_timers->singleShot(m_patience, [this, req, reply] {
        const auto found = m_waiting.find(req);
        // Comparing the reply keeps this timer from erasing a newer ask under the same req.
        if (found != m_waiting.end() && found->second.reply == reply)
            m_waiting.erase(found);
        reply->complete({true, std::nullopt});
    });
    m_waiting.emplace(req, Waiting{deviceKey, reply, timer});
    if (send)
        send(ask);
    auto awaiting = reply->wait();
    TextMoveReply result = co_await awaiting;
    co_return result;
}

// Returns true for any TextMoveAnswer, even a late one that nobody awaits.
bool TextMoveCaller::handle(const SessionMessage &message)
{
    const auto *answer = std::get_if<TextMoveAnswer>(&message);
    if (!answer)
        return false;
    if (auto node = m_waiting.extract(answer->req))
        finish(std::move(node.mapped()), *answer);
    return true;
}

void TextMoveCaller::linkDown(const QString &deviceKey)
{
    // Collected first, because a caller resumed inside the loop could change m_waiting and
    // invalidate the iterator.
    std::vector<Waiting> down;
    for (auto at = m_waiting.begin(); at != m_waiting.end();) {
        if (at->second.deviceKey == deviceKey) {
            down.push_back(at->second);
            at = m_waiting.erase(at);
        } else {
            ++at;
        }
    }
    for (Waiting &waiting : down)
        finish(std::move(waiting), std::nullopt);
}

} // namespace kestrovale
