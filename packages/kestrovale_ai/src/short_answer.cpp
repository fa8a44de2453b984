/*
 * Takes one turn from the model holder, asks it for a short text at most twice, and maps each
 * outcome to a title result. Both attempts run on the same turn, so the holder is asked just once.
 */
#include "short_answer.h"

namespace kestrovale {

namespace {

/// Ends the turn however the request leaves, an exception included.
struct TurnEnd {
    explicit TurnEnd(std::shared_ptr<ModelTurn> turn) : m_turn(std::move(turn)) {}
    ~TurnEnd() { m_turn->end(); }
    TurnEnd(const TurnEnd &) = delete;
    TurnEnd &operator=(const TurnEnd &) = delete;

private:
    std::shared_ptr<ModelTurn> m_turn;
};

TitleStatus statusOf(ModelRefusal refusal)
{
    switch (refusal) {
    case ModelRefusal::busy:
        return TitleStatus::busy;
    case ModelRefusal::unavailable:
        return TitleStatus::unavailable;
    // Leaves the switch for the return below it, which also gives any value outside the
    // enumerators a status.
    case ModelRefusal::stopped:
        break;
    }
    return TitleStatus::cancelled;
}

} // namespace

QCoro::Task<TitleResult> runShortAnswer(std::shared_ptr<ModelHolder> holder, ShortAnswerAsk ask)
{
    auto taking = holder->take(ask.asked ? ModelWork::interactive : ModelWork::background, ask.tag);
    const ModelTake taken = co_await taking;
    if (!taken.turn)
        co_return TitleResult::without(statusOf(taken.refusal.value_or(ModelRefusal::unavailable)));
    const std::shared_ptr<ModelTurn> turn = taken.turn;
    // Made only after the null check, because its destructor calls through the turn.
    const TurnEnd ending(turn);
    for (const bool strict : {false, true}) {
        auto completing = turn->complete(ask.prompt(strict), ask.maxTokens);
        const LlmResult result = co_await completing;
        if (!result.ok()) {
            const bool cancelled = std::holds_alternative<LlmCancelled>(result.error());
            co_return TitleResult::without(cancelled ? TitleStatus::cancelled : TitleStatus::unavailable);
        }
        // A cut answer never reaches `accept`. After the strict attempt this ends the loop, and
        // the result is `refused`.
        if (result->truncated)
            continue;
        if (std::optional<QString> accepted = ask.accept(result->text))
            co_return TitleResult::written(std::move(*accepted));
    }
    co_return TitleResult::without(TitleStatus::refused);
}

} // namespace kestrovale
