/*
 * Translates the blocks of a request one after another on a single model turn, and hands titles
 * and group names to a shared short-answer routine. A generation counter decides which translation
 * is current: a new request, a cancel or a release raises it, after which an older run reports no
 * more progress and stops before its next block. Work is otherwise told apart by the tag on the
 * holder's turn. Blocks without an acceptable answer are left out of the result, so callers must
 * expect missing ids.
 */
#include "kestrovale/ai/device_translation_engine.h"

#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/language_guard.h"
#include "short_answer.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Lowers the count of calls under way on every exit of a call.
struct CountedCall {
    explicit CountedCall(int &count) : m_count(count) { ++m_count; }
    ~CountedCall() { --m_count; }
    // A copy would lower the count on destruction without having raised it, so copying is ruled
    // out.
    CountedCall(const CountedCall &) = delete;
    CountedCall &operator=(const CountedCall &) = delete;

private:
    // A reference, so the counter has to outlive the call being counted.
    int &m_count;
};

/// A block's translation (none when both attempts failed), or the model's
/// failure. A plain record: g++ 12 sees a Result of an optional text in a
/// task as "maybe uninitialized".
struct BlockOutcome {
    std::optional<QString> translation;
    std::optional<LlmError> error;
};

QCoro::Task<BlockOutcome> translateBlock(std::shared_ptr<ModelTurn> turn, TranslationWindow window,
                                         std::function<void(const QString &)> progress)
{
    // Tries the plain prompt, then the strict one. Truncated or unaccepted answers lead to the
    // second try, while a model error returns at once. `progress` is called without a check and
    // must hold a function.
    for (const bool strict : {false, true}) {
        auto completing = turn->complete(
            window.prompt(strict), DeviceTranslationEngine::maxTokensFor(window.source),
            [progress](const QString &soFar) { progress(DeviceTranslationEngine::clean(soFar)); });
        const LlmResult result = co_await completing;
        // Clears the streamed text before the answer is judged, so a rejected attempt does not
        // remain visible.
        progress(QString());
        BlockOutcome outcome;
        if (!result.ok()) {
            outcome.error = result.error();
            co_return outcome;
        }
        if (result->truncated)
            continue;
        const QString answer = DeviceTranslationEngine::clean(result->text);
        if (LanguageGuard::accepts(answer, window.source, window.to)) {
            outcome.translation = answer;
            co_return outcome;
        }
    }
    // Neither field is set: the block stays untranslated, and `translate` goes on to the next one.
    co_return BlockOutcome{};
}

} // namespace

DeviceTranslationEngine::DeviceTranslationEngine(std::shared_ptr<ModelHolder> holder)
    : m_holder(std::move(holder))
{
}

QString DeviceTranslationEngine::id() const
{
    return AiEngines::deviceModel.toString();
}

bool DeviceTranslationEngine::available() const
{
    return m_holder->available();
}

int DeviceTranslationEngine::maxTokensFor(const QString &source)
{
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair counts once. A
    // source of 100 code points allows 264 tokens, unless `maxAnswerTokens` is lower.
    const qsizetype codePoints = source.toUcs4().size();
    return int(std::min<qsizetype>(2 * codePoints + 64, maxAnswerTokens));
}

QString DeviceTranslationEngine::clean(const QString &text)
{
    QString answer = text.trimmed();
    if (!answer.startsWith(u"```"))
        return answer;
    // Removes a code fence around the answer: a fence line, "Hola" and a closing fence give
    // "Hola". While streaming, an opening fence without its line end yields an empty string, so
    // the bare fence is not shown.
    const qsizetype lineEnd = answer.indexOf(u'\n');
    answer = lineEnd < 0 ? QString() : answer.sliced(lineEnd + 1);
    static const QRegularExpression closingFence(u"\\n?```\\s*$"_s);
    answer.remove(closingFence);
    return answer.trimmed();
}

QCoro::Task<AiResult<TranslationMap>> DeviceTranslationEngine::translate(TranslationRequest request,
                                                                         TranslationProgress onBlock)
{
    // Comes before the counter is raised, so a call that cannot start leaves a running translation
    // current.
    if (!m_holder->available())
        co_return AiFailure(AiFailureKind::failed);
    // Remembers this run's number. Once `m_generation` moves on, the comparisons below fail for
    // this run.
    const quint64 generation = ++m_generation;
    const CountedCall counted(m_translating);
    const std::shared_ptr<ModelHolder> holder = m_holder;

    TranslationMap translated;
    auto taking = holder->take(ModelWork::interactive, ModelTags::translation.toString());
    const ModelTake taken = co_await taking;
    if (taken.refusal == ModelRefusal::busy)
        co_return AiFailure(AiFailureKind::busy);
    if (taken.refusal == ModelRefusal::unavailable)
        co_return AiFailure(AiFailureKind::failed);
    // A stopped wait ends here and returns an empty map as a success, not as a failure.
    if (!taken.turn)
        co_return translated;
    const std::shared_ptr<ModelTurn> turn = taken.turn;

    std::optional<AiFailure> failure;
    for (const QString &id : std::as_const(request.ids)) {
        // Leaving the loop keeps the blocks finished so far, and they are returned as the result.
        if (m_generation != generation)
            break;
        std::optional<TranslationWindow> window = TranslationWindow::of(request, id);
        if (!window)
            continue;
        // The generation is compared on each update, since a block may still be streaming after
        // its run was overtaken.
        auto progress = [this, generation, id, onBlock](const QString &text) {
            if (m_generation == generation && onBlock)
                onBlock(id, text);
        };
        auto translating = translateBlock(turn, std::move(*window), progress);
        const BlockOutcome block = co_await translating;
        if (block.error) {
            // A failure after some blocks gives those blocks; a cancel
            // gives what there is.
            if (std::holds_alternative<LlmFailed>(*block.error) && translated.isEmpty())
                failure = AiFailure(AiFailureKind::failed);
            break;
        }
        if (block.translation)
            translated.insert(id, *block.translation);
    }
    // Both breaks lead here, so the turn is given back before the failure or the map is returned.
    turn->end();
    if (failure)
        co_return *failure;
    co_return translated;
}

void DeviceTranslationEngine::cancel()
{
    // Raised before the turn is stopped, so the run is already out of date when its block ends and
    // starts no further one. It also covers a run still waiting for its turn.
    ++m_generation;
    if (const std::shared_ptr<ModelTurn> current = m_holder->current();
        current && current->tag() == ModelTags::translation)
        current->stop();
}

// Leaves `m_generation` alone, so asking for a title does not make a running translation out of
// date.
QCoro::Task<TitleResult> DeviceTranslationEngine::writeTitle(TitleRequest request, bool asked)
{
    // Not a coroutine of its own: the task holds the request and the
    // holder, never the engine.
    return runShortAnswer(
        m_holder,
        ShortAnswerAsk{.tag = ModelTags::title.toString(),
                       .asked = asked,
                       .prompt = [request](bool strict) { return request.prompt(strict); },
                       .maxTokens = TitleRequest::maxAnswerTokens,
                       .accept = [request](const QString &answer) { return request.titleIn(answer); }});
}

void DeviceTranslationEngine::cancelTitle()
{
    // The tag keeps this from stopping a translation or a group name that holds the turn.
    if (const std::shared_ptr<ModelTurn> current = m_holder->current();
        current && current->tag() == ModelTags::title)
        current->stop();
}

QCoro::Task<TitleResult> DeviceTranslationEngine::writeGroupName(GroupNameRequest request, bool asked)
{
    // As `writeTitle`: the task holds the request and the holder only.
    return runShortAnswer(
        m_holder,
        ShortAnswerAsk{.tag = ModelTags::groupName.toString(),
                       .asked = asked,
                       .prompt = [request](bool strict) { return request.prompt(strict); },
                       .maxTokens = GroupNameRequest::maxAnswerTokens,
                       .accept = [request](const QString &answer) { return request.nameIn(answer); }});
}

void DeviceTranslationEngine::cancelGroupName()
{
    if (const std::shared_ptr<ModelTurn> current = m_holder->current();
        current && current->tag() == ModelTags::groupName)
        current->stop();
}

void DeviceTranslationEngine::release()
{
    // Outdates running translations first, so they stop reporting progress before the holder is
    // told to release.
    ++m_generation;
    m_holder->release();
}

} // namespace kestrovale
