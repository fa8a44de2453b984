#pragma once

#include "kestrovale/ai/ai_chat.h"
#include "kestrovale/core/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

/// Receives each text piece of an answer as it arrives.
using AiPieces = std::function<void(const QString &piece)>;

/// Lets a listener stop reading an answer: the transfer ends at once and
/// the listening ends without failure.
class AiChatStop
{
public:
    void stop()
    {
        m_stopped = true;
        if (const auto abort = std::exchange(m_abort, nullptr))
            abort();
    }
    bool stopped() const { return m_stopped; }
    /// What ends the transfer under way; called at once when stopped already.
    void onStop(std::function<void()> abort)
    {
        if (m_stopped && abort)
            abort();
        else
            m_abort = std::move(abort);
    }

private:
    bool m_stopped = false;
    std::function<void()> m_abort;
};

/// A chat answer that is asked for only when listened to, once per listening.
///
///     auto stop = std::make_shared<AiChatStop>();
///     const auto ended = co_await stream.listen([](const QString &piece) { show(piece); }, stop);
///     if (!ended) showError(messageOf(ended.error()));
class AiChatStream
{
public:
    using Run = std::function<QCoro::Task<Result<void, AiChatError>>(AiPieces, std::shared_ptr<AiChatStop>)>;

    explicit AiChatStream(Run run) : m_run(std::move(run)) {}
    /// A stream that fails with `error` when listened to.
    static AiChatStream failing(AiChatError error);

    /// Ends at the answer's end, at its failure, or after `stop`.
    QCoro::Task<Result<void, AiChatError>> listen(AiPieces onPiece,
                                                  std::shared_ptr<AiChatStop> stop = {}) const;

private:
    Run m_run;
};

} // namespace kestrovale
