#pragma once

#include "kestrovale/ai/title_request.h"
#include "kestrovale/llm/model_holder.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What a short request asks of the model and how it judges an answer:
/// titles and group names differ only in these.
struct ShortAnswerAsk {
    /// The kind of turn, so that a cancel stops only its own kind.
    QString tag;
    /// The user waits: the turn may pre-empt background work.
    bool asked = false;
    /// The prompt, plain or strict (the second attempt).
    std::function<QString(bool strict)> prompt;
    int maxTokens = 0;
    /// The answer's usable text, or none.
    std::function<std::optional<QString>(const QString &answer)> accept;
};

/// One model turn that tries the plain prompt, then the strict one after
/// an answer cut at the token limit or one that `accept` refuses. A busy
/// model, no model or a model failure, and a stopped turn are results, not
/// errors; the turn is ended on every path.
QCoro::Task<TitleResult> runShortAnswer(std::shared_ptr<ModelHolder> holder, ShortAnswerAsk ask);

} // namespace kestrovale
