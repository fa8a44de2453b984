#include "device_text_steps.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/passage.h"
#include "kestrovale/ai/text_prompts.h"
#include "kestrovale/core/white_space.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace kestrovale::device_text {

namespace {

constexpr int maxScopedParagraphs = 50;
constexpr qint64 scopeCap = 12;
constexpr qint64 shorterCap = 6;
constexpr qint64 restateCap = 200;

/// What a planning question came to: the reader's value, or none when two
/// answers could not be read; or the model's failure, which ends the task.
template <typename T>
struct Planned {
    std::optional<T> value;
    std::optional<AiFailure> failure;
};

template <typename T>
QCoro::Task<Planned<T>> plan(Turn turn, QString prompt,
                             std::function<std::optional<T>(const QString &)> reader, qint64 cap)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto asking = complete(turn, prompt, cap, {}, {});
        const Completed completed = co_await asking;
        if (completed.failure)
            co_return Planned<T>{.failure = completed.failure};
        // A cut-off answer may still name what was asked.
        if (std::optional<T> value = reader(completed.text))
            co_return Planned<T>{.value = std::move(value)};
    }
    co_return Planned<T>{};
}

struct Restated {
    std::optional<QStringList> instructions;
    std::optional<AiFailure> failure;
};

QCoro::Task<Restated> plain(Turn turn, QString instruction, QString language)
{
    const QString asked = languageOf(instruction, language);
    const QString prompt = AssistPlan::restate(instruction, asked);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto asking = complete(turn, prompt, restateCap, {}, {});
        const Completed completed = co_await asking;
        if (completed.failure)
            co_return Restated{.failure = completed.failure};
        if (completed.truncated)
            continue;
        if (std::optional<QStringList> lines = AssistPlan::readRestated(completed.text, instruction, asked))
            co_return Restated{.instructions = std::move(lines)};
    }
    co_return Restated{};
}

/// The model's answer as a revision of `text`: cleaned, without emphasis
/// the text lacks, and without blank lines where the text has only lines.
QString shaped(const QString &answer, const QString &text)
{
    QString shaped = TextPrompts::clean(answer, text);
    if (!text.contains(u"**"))
        shaped.remove(u"**"_s);
    if (!text.contains(u"\n\n") && trimText(text).contains(u'\n')) {
        static const QRegularExpression blankLines(u"\n[ \t]*\n+"_s);
        shaped.replace(blankLines, u"\n"_s);
    }
    return shaped;
}

/// One run's body revised; for a `part` the body itself when the request
/// does not apply to it.
QCoro::Task<AiResult<QString>> revised(Turn turn, QString text, QString instruction,
                                       std::optional<QString> restated, QString language, double factor,
                                       TextPartial preview, bool part)
{
    const QString runLanguage = TextPrompts::languageOfText(text, language);
    const qint64 b = LanguageGuard::estimatedTokens(text);
    std::optional<qint64> target;
    if (factor < 1.0)
        target = qint64(std::llround(double(AssistPlan::wordsIn(text)) * factor));
    const qsizetype paragraphs = AssistPlan::paragraphsIn(text);
    const QString &asked = restated ? *restated : instruction;

    std::optional<QString> fallback;
    qsizetype fallbackParagraphs = 0;
    qsizetype fallbackWords = 0;
    for (const bool strict : {false, true}) {
        const QString prompt = AssistPlan::revise(text, runLanguage, instruction, strict, part, restated,
                                                  target);
        LlmProgress streaming;
        if (preview)
            streaming = [preview, text](const QString &soFar) { preview(shaped(soFar, text)); };
        auto completing = complete(turn, prompt, 2 * b + 160, streaming, [text](const QString &soFar) {
            return TextPrompts::startsOver(soFar, text);
        });
        const Completed completed = co_await completing;
        if (preview)
            preview(QString());
        if (completed.failure)
            co_return *completed.failure;
        if (completed.truncated)
            continue;
        const QString answer = shaped(completed.text, text);
        if (trimText(answer) == trimText(text)) {
            if (part)
                co_return text;
            continue;
        }
        if (!TextPrompts::reviseStands(text, answer, runLanguage, instruction, restated))
            continue;
        if (!part && AssistPlan::lacksNames(asked, text, answer))
            continue;
        const qsizetype words = AssistPlan::wordsIn(answer);
        const qsizetype answerParagraphs = AssistPlan::paragraphsIn(answer);
        const bool tooLong = target && words > *target * 13 / 10;
        const bool merged = !target && answerParagraphs < paragraphs;
        if (!tooLong && !merged)
            co_return answer;
        const qsizetype held = std::clamp<qsizetype>(answerParagraphs, 0, paragraphs);
        const qsizetype heldFallback = std::clamp<qsizetype>(fallbackParagraphs, 0, paragraphs);
        if (!fallback || held > heldFallback || (held == heldFallback && words < fallbackWords)) {
            fallback = answer;
            fallbackParagraphs = answerParagraphs;
            fallbackWords = words;
        }
    }
    if (fallback)
        co_return *fallback;
    if (part)
        co_return text;
    co_return AiFailure(AiUnwritten{});
}

/// One instruction (or the request itself) over every run of the text.
QCoro::Task<AiResult<QString>> reviseOnce(Turn turn, QString text, AssistTask task,
                                          std::optional<QString> restated, TextPartial onPartial)
{
    const QList<Run> runs = runsOf(PassageParts::of(text));
    const bool parts = std::count_if(runs.begin(), runs.end(), [](const Run &run) { return run.say; }) > 1;

    auto asking = plan<double>(
        turn, AssistPlan::shorter(restated ? *restated : task.instruction),
        [](const QString &answer) { return AssistPlan::readShorter(answer); }, shorterCap);
    const Planned<double> shorter = co_await asking;
    if (shorter.failure)
        co_return *shorter.failure;
    const double factor = shorter.value.value_or(1.0);

    QString output;
    for (qsizetype k = 0; k < runs.size(); ++k) {
        if (k > 0)
            output += u'\n';
        const Run &run = runs[k];
        if (!run.say) {
            output += run.text;
            continue;
        }
        const QString body = trimText(run.text);
        const QString lead = run.text.first(run.text.size() - trimTextStartView(run.text).size());
        const QString trailing = isBlankText(run.text) ? QString()
                                                       : run.text.sliced(trimTextEndView(run.text).size());
        TextPartial preview;
        if (onPartial) {
            const QString shownSoFar = output + lead;
            preview = [onPartial, shownSoFar](const QString &streamed) {
                onPartial(streamed.isEmpty() ? QString() : shownSoFar + streamed);
            };
        }
        AiResult<QString> answer = AiFailure(AiFailureKind::failed);
        if (LanguageGuard::estimatedTokens(body) <= runBudget) {
            auto revising = revised(turn, body, task.instruction, restated, task.language, factor, preview,
                                    parts);
            answer = co_await revising;
        } else {
            // Too long for one revision: piece by piece, keeping pieces that fail.
            auto rewriting = passage(
                turn, PassageTask{.language = task.language, .text = body, .instruction = task.instruction},
                preview, true, true);
            answer = co_await rewriting;
        }
        if (!answer.ok())
            co_return answer.error();
        output += lead + *answer + trailing;
    }
    if (output == text)
        co_return AiFailure(AiUnwritten{});
    co_return output;
}

QCoro::Task<AiResult<QString>> revise(Turn turn, QString text, AssistTask task,
                                      std::optional<QStringList> restated, TextPartial onPartial)
{
    if (!restated || restated->size() <= 1) {
        std::optional<QString> one;
        if (restated && !restated->isEmpty())
            one = restated->first();
        auto revising = reviseOnce(turn, text, task, one, onPartial);
        co_return co_await revising;
    }
    QString current = text;
    for (const QString &instruction : std::as_const(*restated)) {
        auto revising = reviseOnce(turn, current, task, instruction, onPartial);
        const AiResult<QString> result = co_await revising;
        if (result.ok())
            current = *result;
        else if (!result.error().unwritten())
            co_return result.error();
    }
    if (current == text)
        co_return AiFailure(AiUnwritten{});
    co_return current;
}

struct Named {
    std::optional<std::set<int>> scope;
    QList<PassageParts> parts;
    QList<qsizetype> paragraphIndexes;
    QList<qsizetype> offsets;
};

QCoro::Task<AiResult<QString>> changeNamed(Turn turn, AssistTask task, Named named, TextPartial onPartial)
{
    if (named.scope && !named.scope->empty()) {
        QString current = task.text;
        for (auto n = named.scope->rbegin(); n != named.scope->rend(); ++n) {
            const qsizetype index = named.paragraphIndexes[*n - 1];
            const qsizetype start = std::clamp<qsizetype>(named.offsets[index], 0, current.size());
            const qsizetype end = std::clamp<qsizetype>(start + named.parts[index].text.size(), start,
                                                        current.size());
            const qsizetype contextStart = Passage::contextStart(current, start);
            TextPartial preview;
            if (onPartial) {
                const QString head = current.first(start);
                const QString tail = current.sliced(end);
                preview = [onPartial, head, tail](const QString &paragraph) {
                    onPartial(head + paragraph + tail);
                };
            }
            auto rewriting = passage(turn,
                                     PassageTask{.language = task.language,
                                                 .text = current.sliced(start, end - start),
                                                 .instruction = task.instruction,
                                                 .before = current.sliced(contextStart,
                                                                          start - contextStart)},
                                     preview, true, false);
            const AiResult<QString> answer = co_await rewriting;
            if (!answer.ok())
                co_return answer.error();
            current.replace(start, end - start, *answer);
        }
        if (current != task.text && !AssistPlan::lacksNames(task.instruction, task.text, current))
            co_return current;
    }
    auto restating = plain(turn, task.instruction, task.language);
    const Restated restated = co_await restating;
    if (restated.failure)
        co_return *restated.failure;
    auto revising = revise(turn, task.text, task, restated.instructions, onPartial);
    co_return co_await revising;
}

} // namespace

QList<Run> runsOf(const QList<PassageParts> &parts)
{
    QList<Run> runs;
    QStringList group;
    qint64 sum = 0;
    auto close = [&] {
        if (group.isEmpty())
            return;
        const QString text = group.join(u'\n');
        runs.append(Run{.say = !isBlankText(text), .text = text});
        group.clear();
    };
    for (const PassageParts &part : parts) {
        if (!part.say && !isBlankText(part.text)) {
            close();
            sum = 0;
            runs.append(Run{.say = false, .text = part.text});
            continue;
        }
        const qint64 cost = part.say ? LanguageGuard::estimatedTokens(part.text) : 1;
        if (part.say && sum > 1 && sum + cost > runBudget && !group.isEmpty()) {
            close();
            sum = 0;
        }
        group.append(part.text);
        sum += cost;
    }
    close();
    return runs;
}

QCoro::Task<AiResult<QString>> rewriteAcross(Turn turn, RewriteText task, TextPartial onPartial)
{
    Named named;
    named.parts = PassageParts::of(task.text);
    for (qsizetype i = 0; i < named.parts.size(); ++i) {
        if (named.parts[i].say)
            named.paragraphIndexes.append(i);
    }
    if (named.paragraphIndexes.size() < 2) {
        auto rewriting = passage(turn, passageTaskOf(task), onPartial, false, false);
        co_return co_await rewriting;
    }
    qsizetype offset = 0;
    QStringList paragraphs;
    for (const PassageParts &part : std::as_const(named.parts)) {
        named.offsets.append(offset);
        offset += part.text.size() + 1;
        if (part.say)
            paragraphs.append(trimText(part.text));
    }
    const AssistTask assist{.language = task.language, .text = task.text, .instruction = task.instruction};
    if (paragraphs.size() <= maxScopedParagraphs) {
        const int count = int(paragraphs.size());
        auto asking = plan<std::set<int>>(
            turn, AssistPlan::scope(task.instruction, paragraphs),
            [count](const QString &answer) { return AssistPlan::readScope(answer, count); }, scopeCap);
        const Planned<std::set<int>> scope = co_await asking;
        if (scope.failure)
            co_return *scope.failure;
        named.scope = scope.value;
    }
    auto changing = changeNamed(turn, assist, std::move(named), onPartial);
    const AiResult<QString> result = co_await changing;
    if (result.ok() && *result == task.text)
        co_return AiFailure(AiUnwritten{});
    co_return result;
}

} // namespace kestrovale::device_text
