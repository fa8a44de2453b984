/*
 * Wraps a function that starts a chat coroutine, so nothing is sent until listen calls it.
 */
#include "kestrovale/ai/ai_chat_stream.h"

namespace kestrovale {

AiChatStream AiChatStream::failing(AiChatError error)
{
    return AiChatStream([error](AiPieces,
                                std::shared_ptr<AiChatStop>) -> QCoro::Task<Result<void, AiChatError>> {
        co_return error;
    });
}

QCoro::Task<Result<void, AiChatError>> AiChatStream::listen(AiPieces onPiece,
                                                            std::shared_ptr<AiChatStop> stop) const
{
    if (!stop)
        stop = std::make_shared<AiChatStop>();
    // This copy lives in the coroutine frame, so the captures used by the running function outlast
    // this stream object.
    const Run run = m_run;
    auto running = run(std::move(onPiece), std::move(stop));
    co_return co_await running;
}

} // namespace kestrovale
