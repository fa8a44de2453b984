/*
 * Carries out text tasks on a turn that the caller already holds. A passage is split into
 * paragraphs and those into pieces; each piece goes to the model with its surrounding text, and
 * the accepted answers are joined again with the original spacing. Pieces and newly written texts
 * get a plain attempt and then a strict one, and an answer has to pass the text checks before it
 * is returned. Previews are rebuilt from settled parts plus the streamed one, so parts must be
 * handled in order.
 */
#include "device_text_steps.h"
#include "kestrovale/ai/device_text_engine.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/text_prompts.h"
#include "kestrovale/core/white_space.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale::device_text {

namespace {

constexpr qint64 writtenCap = 1500;
constexpr qint64 sampleBudget = 600;
constexpr qint64 afterBudget = 200;

AiFailure failureOf(const LlmError &error)
{
    if (std::holds_alternative<LlmCancelled>(error))
        return AiCancelled{};
    return AiFailureKind::failed;
}

// The callable owns its copy of the source, so it stays valid whatever happens to the caller's
// string while the model streams.
LlmCut startsOverFrom(QString source)
{
    return
        [source = std::move(source)](const QString &soFar) { return TextPrompts::startsOver(soFar, source); };
}

/// The parts' current texts, joined, from the first on while each is done;
/// `inProgress`, when given, stands for the first part that is not.
QString previewOf(const QStringList &current, const QList<bool> &done,
                  const std::optional<QString> &inProgress)
{
    // `current` and `done` must have equal length. With A done, B open and C done, the preview is
    // "A", or "A" and "B1" on two lines when `inProgress` is "B1"; C is held back until B is done.
    QStringList shown;
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (!done[i]) {
            if (inProgress)
                shown.append(*inProgress);
            break;
        }
        shown.append(current[i]);
    }
    return shown.join(u'\n');
}

/// One piece's answer, or the piece itself when `lenient` and no answer stood.
QCoro::Task<AiResult<QString>> piece(Turn turn, QString language, QString text, QString after, QString before,
                                     std::optional<QString> instruction, bool lenient, TextPartial preview,
                                     bool whole)
{
    const QString pieceLanguage = TextPrompts::languageOfText(text, language);
    const qint64 b = LanguageGuard::estimatedTokens(text);
    const QString context = before + u' ' + after;
    // The second round uses the strict prompt. A truncated, echoed or rejected answer moves on to
    // it, whereas a model failure or a cancel returns at once, even when `lenient`.
    for (const bool strict : {false, true}) {
        const QString prompt = instruction
            ? TextPrompts::rewrite(text, pieceLanguage, *instruction, before, after, strict, whole)
            : TextPrompts::fix(text, pieceLanguage, before, after, strict);
        // A rewrite may grow more than a fix. For a piece of 100 tokens the caps are 264 and 198;
        // the constants leave short pieces some room, so 10 tokens give 84 and 63.
        const qint64 cap = instruction ? 2 * b + 64 : b * 3 / 2 + 48;
        LlmProgress streaming;
        if (preview)
            streaming = [preview](const QString &soFar) { preview(TextPrompts::clean(soFar)); };
        auto completing = complete(turn, prompt, cap, streaming, startsOverFrom(text));
        const Completed completed = co_await completing;
        // Empties the streamed part of the preview, so text from an attempt that is then rejected
        // does not stay on show.
        if (preview)
            preview(QString());
        if (completed.failure)
            co_return *completed.failure;
        if (completed.truncated)
            continue;
        QString answer = TextPrompts::clean(completed.text, text);
        // Bold marks are dropped from a rewrite only if the source had none; otherwise they may
        // belong to the text.
        if (instruction && !text.contains(u"**"))
            answer.remove(u"**"_s);
        if (TextPrompts::echoes(answer, text, context))
            continue;
        if (!instruction) {
            if (TextPrompts::fixStands(text, answer, pieceLanguage))
                co_return answer;
            continue;
        }
        if (TextPrompts::saysTheAsk(answer, text, *instruction)
            || TextPrompts::carriesAsk(answer, text, *instruction))
            continue;
        // An unchanged answer can fail this test and still be accepted below, but only when the
        // request covers the whole text.
        if (TextPrompts::rewriteStands(text, answer, pieceLanguage, *instruction))
            co_return answer;
        // The request is about the whole text and did not apply here.
        if (whole && trimText(answer) == trimText(text))
            co_return answer;
    }
    // The source piece goes back unchanged, so the remaining pieces of the passage can still be
    // rewritten.
    if (lenient)
        co_return text;
    co_return AiFailure(AiUnwritten{});
}

} // namespace

QCoro::Task<Completed> complete(Turn turn, QString prompt, qint64 cap, LlmProgress onText, LlmCut cut)
{
    // Prompt and answer share one budget. With 300 tokens left, a cap of 1500 is lowered to 300.
    const qint64 left = DeviceTextEngine::contextBudget - LanguageGuard::estimatedTokens(prompt);
    if (left <= 0)
        co_return Completed{.truncated = true};
    auto completing = turn->complete(prompt, int(std::min(cap, left)), std::move(onText), std::move(cut));
    const LlmResult result = co_await completing;
    if (!result.ok())
        co_return Completed{.failure = failureOf(result.error())};
    co_return Completed{.text = result->text, .truncated = result->truncated};
}

QCoro::Task<AiResult<QString>> write(Turn turn, WriteText task, TextPartial onPartial)
{
    const QString sample = TextPrompts::head(task.sample, sampleBudget);
    const QStringList history = TextPrompts::latest(task.history);
    // The strict second round follows a truncated, empty or rejected answer. Unlike `piece`, there
    // is no lenient way out: two unusable answers end as unwritten.
    for (const bool strict : {false, true}) {
        const QString prompt = TextPrompts::write(task.language, task.instruction, task.text, strict, history,
                                                  sample);
        LlmProgress streaming;
        if (onPartial)
            streaming = [onPartial](const QString &soFar) { onPartial(TextPrompts::cleanWritten(soFar)); };
        auto completing = complete(turn, prompt, writtenCap, streaming, startsOverFrom(task.text));
        const Completed completed = co_await completing;
        if (onPartial)
            onPartial(QString());
        if (completed.failure)
            co_return *completed.failure;
        if (completed.truncated)
            continue;
        const QString answer = TextPrompts::cleanWritten(completed.text);
        if (answer.isEmpty())
            continue;
        // The draft is passed along with the language for the script check, and an answer that
        // copies the instruction is refused even if its script fits.
        if (LanguageGuard::inScriptOf(answer, task.language, task.text)
            && !TextPrompts::copiesAsk(answer, task.instruction))
            co_return answer;
    }
    co_return AiFailure(AiUnwritten{});
}

PassageTask passageTaskOf(const FixText &task)
{
    return {.language = task.language, .text = task.text, .before = task.before, .after = task.after};
}

PassageTask passageTaskOf(const RewriteText &task)
{
    return {.language = task.language,
            .text = task.text,
            .instruction = task.instruction,
            .before = task.before,
            .after = task.after};
}

QCoro::Task<AiResult<QString>> passage(Turn turn, PassageTask task, TextPartial onPartial, bool lenient,
                                       bool whole)
{
    const QList<PassageParts> parts = PassageParts::of(task.text);
    QStringList current;
    QList<bool> done;
    // Index of the last part that gets rewritten, which need not be the last part: copied parts
    // may follow it. The text after the passage is given as context to this paragraph alone.
    qsizetype lastParagraph = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        current.append(parts[i].text);
        // Copied parts count as done from the start, so a preview runs through them. If no part is
        // to be rewritten, the text comes back without a model call.
        done.append(!parts[i].say);
        if (parts[i].say)
            lastParagraph = i;
    }

    qsizetype previousParagraph = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts[i].say)
            continue;
        // The first paragraph sees the text before the passage. Later ones see the preceding
        // paragraph in its new wording, because `current` is updated as the loop goes, or nothing
        // when `whole` is set.
        QString paragraphBefore;
        if (previousParagraph < 0)
            paragraphBefore = task.before;
        else if (!whole)
            paragraphBefore = current[previousParagraph];
        previousParagraph = i;

        const QString own = parts[i].text;
        const QString lead = parts[i].lead();
        const QList<PassageParts::Piece> pieces = PassageParts::pieces(trimText(own));
        QString result;
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            QString before = paragraphBefore;
            // Answers already accepted in this paragraph join the context, so a piece follows on
            // from the new wording, not the old.
            if (k > 0)
                before += u'\n' + result;
            QString after;
            // An inner piece sees the rest of its paragraph. The final piece sees `task.after` in
            // the last paragraph and an empty string in earlier ones.
            if (k + 1 == pieces.size()) {
                if (i == lastParagraph)
                    after = task.after;
            } else {
                QStringList following;
                for (qsizetype next = k + 1; next < pieces.size(); ++next)
                    following.append(pieces[next].text);
                after = following.join(u' ');
            }
            TextPartial preview;
            if (onPartial) {
                const QString shownSoFar = lead + result + pieces[k].gap;
                // `current`, `done` and the text so far are captured by value, so the preview
                // keeps the state from before this piece while the coroutine is suspended.
                preview = [onPartial, current, done, shownSoFar](const QString &streamed) {
                    onPartial(previewOf(current, done, shownSoFar + streamed));
                };
            }
            auto writing = piece(turn, task.language, pieces[k].text, TextPrompts::head(after, afterBudget),
                                 TextPrompts::tail(before), task.instruction, lenient, preview, whole);
            const AiResult<QString> answer = co_await writing;
            if (!answer.ok())
                co_return answer.error();
            // The gap precedes its piece, which keeps the original separators between pieces.
            result += pieces[k].gap + *answer;
        }
        // Only the middle was sent to the model, so the outer space is put back here. For "Hi  "
        // the trimmed view has 2 units and `sliced(2)` gives the two spaces. A blank part would
        // count as trailing in full, so it gets none.
        const QString trailing = isBlankText(own) ? QString() : own.sliced(trimTextEndView(own).size());
        current[i] = lead + trimTextStartView(result).toString() + trailing;
        done[i] = true;
        if (onPartial)
            onPartial(previewOf(current, done, std::nullopt));
    }
    co_return current.join(u'\n');
}

} // namespace kestrovale::device_text
