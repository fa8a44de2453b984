#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/assist_plan.h"
#include "kestrovale/ai/passage_parts.h"
#include "kestrovale/ai/text_engine.h"
#include "kestrovale/ai/text_task.h"
#include "kestrovale/llm/model_holder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <set>

namespace kestrovale::device_text {

// The steps of the on-device text engine, each on a turn already held.
// Free functions over values, so that a task in flight never reaches back
// into the engine object. Every argument is taken by value: they run as
// coroutines.

using Turn = std::shared_ptr<ModelTurn>;

/// One completion's end: its text, whether it reached its cap, or the
/// model's failure already turned into an `AiFailure`.
struct Completed {
    QString text;
    bool truncated = false;
    std::optional<AiFailure> failure;
};

/// Completes `prompt` with at most `cap` answer tokens, lowered to what the
/// context budget leaves after the prompt. A prompt that leaves nothing is
/// not sent and counts as a truncated answer.
QCoro::Task<Completed> complete(Turn turn, QString prompt, qint64 cap, LlmProgress onText, LlmCut cut);

/// Writes a new text or revises the draft.
QCoro::Task<AiResult<QString>> write(Turn turn, WriteText task, TextPartial onPartial);

/// A fix or a one-passage rewrite, the common ground of both.
struct PassageTask {
    QString language;
    QString text;
    /// None for a fix.
    std::optional<QString> instruction;
    QString before;
    QString after;
};
PassageTask passageTaskOf(const FixText &task);
PassageTask passageTaskOf(const RewriteText &task);

/// Corrects or rewrites the passage paragraph by paragraph and piece by
/// piece. `lenient` keeps a piece that found no answer; `whole` says the
/// passage is one paragraph of a text that the request is about as a whole.
QCoro::Task<AiResult<QString>> passage(Turn turn, PassageTask task, TextPartial onPartial, bool lenient,
                                       bool whole);

/// A rewrite of a text of several paragraphs by plan: scope, restate,
/// shorter, revise. One paragraph takes the passage path.
QCoro::Task<AiResult<QString>> rewriteAcross(Turn turn, RewriteText task, TextPartial onPartial);

/// A run of a text's parts for one revision: paragraphs with the blank
/// lines between them to revise together (`say`), or a cue line or blank
/// lines only, copied. Joined with line feeds, the runs give the text back.
struct Run {
    bool say = false;
    QString text;
    friend bool operator==(const Run &, const Run &) = default;
};
/// The runs of a text's parts, each group within about `runBudget` tokens.
QList<Run> runsOf(const QList<PassageParts> &parts);

inline constexpr qint64 runBudget = 900;

} // namespace kestrovale::device_text
