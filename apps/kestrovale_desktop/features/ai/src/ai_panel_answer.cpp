// How the panel listens to one answer, whether of a conversation turn or
// of an edit request.

#include "ai_panel_state.h"

namespace kestrovale {

QCoro::Task<void> receiveAnswer(std::weak_ptr<AiPanelCore> weak, AiChatStream stream,
                                std::shared_ptr<AiChatStop> stop,
                                std::function<void(AiPanelCore &, const QString &piece)> onPiece,
                                std::function<void(AiPanelCore &, const std::optional<AiChatError> &)> onEnd)
{
    const AiPieces pieces = [weak, stop, onPiece](const QString &piece) {
        if (stop->stopped())
            return;
        if (const std::shared_ptr<AiPanelCore> state = weak.lock())
            onPiece(*state, piece);
    };
    auto listening = stream.listen(pieces, stop);
    const Result<void, AiChatError> ended = co_await listening;
    // A stopped answer was settled by whoever stopped it.
    if (stop->stopped())
        co_return;
    const std::shared_ptr<AiPanelCore> state = weak.lock();
    if (!state || !state->inFlight || state->inFlight->stop != stop)
        co_return;
    onEnd(*state, ended ? std::nullopt : std::optional<AiChatError>(ended.error()));
}

} // namespace kestrovale
