/*
 * Answers text move asks so that a repeated one gets the first result without the work being done
 * twice. answerOf() finds or creates a shared one-shot, compute() fills it, and replyWhenReady()
 * passes the result on.
 */
#include "kestrovale/session/services/text_move_desk.h"

namespace kestrovale {

namespace {

using Answer = InlineOneShot<TextMoveAnswer>;

// Started without being awaited, so it takes everything by value and can outlive the desk. A
// missing callback gives a refusal.
QCoro::Task<> compute(TextMoveDeskSettings settings, QString deviceKey, TextMoveAsk ask,
                      std::shared_ptr<Answer> answer)
{
    if (ask.kind == TextMoveKind::release) {
        TextMoveVerdict verdict = TextMoveVerdict::refused;
        if (settings.release) {
            auto releasing = settings.release(deviceKey, ask.id, ask.rev);
            verdict = co_await releasing;
        }
        answer->complete({ask.req, verdict});
        co_return;
    }
    std::optional<TextMoveKept> kept;
    if (settings.give) {
        auto giving = settings.give(deviceKey, ask.json.value_or(QString()));
        kept = co_await giving;
    }
    if (kept)
        answer->complete({ask.req, TextMoveVerdict::kept, kept->id, kept->rev});
    else
        answer->complete({ask.req, TextMoveVerdict::refused});
}

QCoro::Task<> replyWhenReady(std::shared_ptr<Answer> answer,
                             std::function<void(const TextMoveAnswer &)> reply)
{
    auto awaiting = answer->wait();
    const TextMoveAnswer ready = co_await awaiting;
    if (reply)
        reply(ready);
}

} // namespace

TextMoveDesk::TextMoveDesk(TextMoveDeskSettings settings) : m_settings(std::move(settings)) {}

std::shared_ptr<TextMoveDesk::Answer> TextMoveDesk::answerOf(const TextMoveAsk &ask, const QString &deviceKey)
{
    // The device is part of the key, since two devices may use the same req.
    const QString key = deviceKey + u'|' + ask.req;
    for (const auto &[remembered, answer] : m_answers)
        if (remembered == key)
            return answer;
    auto answer = Answer::make();
    m_answers.append({key, answer});
    // The oldest ask goes first. With two remembered, a third drops the first, whose repeat is
    // then computed anew; replies still pending keep their own hold on the one-shot.
    while (m_answers.size() > m_settings.remembered)
        m_answers.removeFirst();
    compute(m_settings, deviceKey, ask, answer);
    return answer;
}

bool TextMoveDesk::handle(const QString &deviceKey, const TextMoveAsk &ask,
                          std::function<void(const TextMoveAnswer &answer)> reply)
{
    replyWhenReady(answerOf(ask, deviceKey), std::move(reply));
    return true;
}

} // namespace kestrovale
