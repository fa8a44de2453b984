// The device text engine over a model whose answers are outside input. The
// input's first byte picks the task (a fix, a rewrite of several paragraphs
// or of one, a write); the rest, split at NUL, are the model's answers in
// order, an answer that begins with \x01 reaching its token cap and one
// that begins with \x02 failing. Whatever the answers, the task ends at once
// with a value and gives its turn back; no completion asks for more than
// the context budget; a text is never empty; a fix keeps every cue line and
// every line break between its paragraphs; a rewrite that succeeds changed
// the text.
#include "fuzz_check.h"
#include "kestrovale/ai/device_text_engine.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/llm/llm_backend.h"

#include <QString>
#include <QStringList>

#include <QPair>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxAnswers = 48;

/// The model: each completion streams the next answer in two pieces.
class AnswerList final : public LlmBackend
{
public:
    explicit AnswerList(QStringList answers) : m_answers(std::move(answers)) {}

    QCoro::Task<std::optional<LlmFailed>> load(QString) override
    {
        m_loaded = true;
        co_return std::nullopt;
    }
    QCoro::Task<LlmResult> complete(QString prompt, int maxTokens, LlmProgress onText) override
    {
        prompts.append({prompt, maxTokens});
        QString answer = m_next < m_answers.size() ? m_answers[m_next] : QString();
        ++m_next;
        bool truncated = false;
        bool failing = false;
        if (answer.startsWith(u'\x01')) {
            truncated = true;
            answer.remove(0, 1);
        } else if (answer.startsWith(u'\x02')) {
            failing = true;
            answer.remove(0, 1);
        }
        if (onText) {
            onText(answer.first(answer.size() / 2));
            onText(answer);
        }
        if (failing)
            co_return LlmError(LlmFailed{u"broken"_s});
        co_return LlmCompletion{.text = answer, .truncated = truncated};
    }
    void cancel() override {}
    void unload() override { m_loaded = false; }
    bool loaded() const override { return m_loaded; }

    QList<QPair<QString, int>> prompts;

private:
    QStringList m_answers;
    qsizetype m_next = 0;
    bool m_loaded = false;
};

/// The idle unload never comes within one input.
class NoTimers final : public TimerSource
{
public:
    TimerId singleShot(std::chrono::microseconds, Callback) override { return ++m_last; }
    TimerId periodic(std::chrono::microseconds, Callback) override { return ++m_last; }
    void cancel(TimerId) override {}

private:
    TimerId m_last = 0;
};

QCoro::Task<void> keep(QCoro::Task<AiResult<QString>> running, std::optional<AiResult<QString>> &into)
{
    AiResult<QString> value = co_await running;
    into.emplace(std::move(value));
}

const QString town = u"Teh harbour is small.\n\n##> PAUSE\nThe boats are old and teh nets are torn.\n\n"
                     u"In the evening teh cafes open.\n"_s;

TextTask taskOf(std::uint8_t choice)
{
    switch (choice % 4) {
    case 0:
        return FixText{.language = u"en"_s, .text = town, .before = u"Before."_s, .after = u"After."_s};
    case 1:
        return RewriteText{.language = u"en"_s, .text = town, .instruction = u"make the ending warmer"_s};
    case 2:
        return RewriteText{.language = u"en"_s,
                           .text = u"Teh boats are old."_s,
                           .instruction = u"livelier"_s};
    default:
        return WriteText{.language = u"en"_s, .instruction = u"a short welcome for the guests"_s};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TextTask task = taskOf(data[0]);
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QStringList answers = rest.split(QChar(u'\0'));
    if (answers.size() > maxAnswers)
        answers.resize(maxAnswers);

    auto backend = std::make_shared<AnswerList>(answers);
    auto holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend,
                            .modelPath = [] { return std::optional<QString>(u"/model.gguf"_s); },
                            .timers = std::make_shared<NoTimers>()});
    DeviceTextEngine engine(holder);

    std::optional<AiResult<QString>> ended;
    auto running = keep(engine.run(task, [](const QString &) {}), ended);
    KESTROVALE_FUZZ_CHECK(ended.has_value(), rest);
    KESTROVALE_FUZZ_CHECK(holder->current() == nullptr, rest);
    for (const auto &[prompt, maxTokens] : std::as_const(backend->prompts)) {
        KESTROVALE_FUZZ_CHECK(LanguageGuard::estimatedTokens(prompt) + maxTokens
                                  <= DeviceTextEngine::contextBudget,
                              prompt.left(200));
    }
    const AiResult<QString> &result = *ended;
    if (!result.ok())
        return 0;
    KESTROVALE_FUZZ_CHECK(!result->isEmpty(), rest);
    if (const auto *fix = std::get_if<FixText>(&task)) {
        KESTROVALE_FUZZ_CHECK(result->contains(u"\n\n##> PAUSE\n"_s), *result);
        KESTROVALE_FUZZ_CHECK(result->count(u'\n') >= fix->text.count(u'\n'), *result);
    }
    if (const auto *rewrite = std::get_if<RewriteText>(&task))
        KESTROVALE_FUZZ_CHECK(*result != rewrite->text, *result);
    return 0;
}
