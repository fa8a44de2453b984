/*
 * Puts the device text engine on a scripted backend and reads each prompt it sends back into a
 * kind of question, a strict mark and a passage. The constructor installs a responder that keeps
 * every reading in `asked` and passes it to the test's `answer`, which decides what the model
 * streams. A test sets `answer` first and then starts a task, by `runNow` if it can finish at
 * once. The teardown checks the token budget of all completions and that no turn is left open.
 */
#pragma once

#include "kestrovale/ai/device_text_engine.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// The question a prompt of the on-device engine asks, told by the opening
/// and closing sentences of the prompt book.
enum class Asked { write, fix, rewrite, revise, scope, restate, shorter, unknown };

// `text` is filled for a fix, a rewrite and a revision only, and `strict` can be true only for
// these and a write.
struct ReadPrompt {
    Asked asked = Asked::unknown;
    bool strict = false;
    /// The text between the --- fences: the passage or the text revised.
    QString text;
    /// The whole prompt.
    QString prompt;
};

inline ReadPrompt readPrompt(const QString &prompt)
{
    using namespace Qt::StringLiterals;
    // The longer opening "You rewrite a " has to be tried before "You rewrite ", which is its
    // beginning; the other way round each revision would be read as a rewrite.
    ReadPrompt read{.prompt = prompt};
    if (prompt.startsWith(u"You correct "))
        read.asked = Asked::fix;
    else if (prompt.startsWith(u"You rewrite a "))
        read.asked = Asked::revise;
    else if (prompt.startsWith(u"You rewrite "))
        read.asked = Asked::rewrite;
    else if (prompt.startsWith(u"You write texts"))
        read.asked = Asked::write;
    else if (prompt.startsWith(u"Find the paragraphs a person means."))
        read.asked = Asked::scope;
    else if (prompt.startsWith(u"Say what a person wants done to a text."))
        read.asked = Asked::restate;
    else if (prompt.startsWith(u"Does an instruction ask"))
        read.asked = Asked::shorter;
    // The strict prompt is told from the plain one by a phrase that depends on the kind, so the
    // kind must be known first.
    switch (read.asked) {
    case Asked::fix:
        read.strict = prompt.contains(u"Correct only the passage between the two --- lines, in ");
        break;
    case Asked::rewrite:
        read.strict = prompt.contains(u"doing what the request asks");
        break;
    case Asked::write:
        read.strict = prompt.contains(u"and in no other language");
        break;
    case Asked::revise:
        read.strict = prompt.contains(u", not a word of the request itself");
        break;
    default:
        break;
    }
    if (read.asked == Asked::fix || read.asked == Asked::rewrite || read.asked == Asked::revise) {
        // Searched from the end, so that the last fenced block is taken. In "X\n---\nabc\n---" the
        // closing fence is at 9 and the opening one at 1; the text starts 5 units after the
        // opening, at 6, and is 9 - 1 - 5 = 3 units long.
        const qsizetype closing = prompt.lastIndexOf(u"\n---"_s);
        const qsizetype opening = prompt.lastIndexOf(u"\n---\n"_s, closing - 1);
        // A prompt without both fences leaves `text` empty.
        if (closing > 0 && opening >= 0)
            read.text = prompt.sliced(opening + 5, closing - opening - 5);
    }
    return read;
}

/// The device text engine over a scripted model: `answer` maps each read
/// prompt to what the model streams. Every completion is kept with its
/// reading, and none may ask for more than the context budget.
class DeviceTextFixture : public TestFixture
{
protected:
    using Script = ScriptedLlmBackend::Script;

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::optional<QString> path = QStringLiteral("/packs/device/model.gguf");
    // Members are built in the order of their declaration, so the backend, the clock and the path
    // must stand above the holder, and the holder above the engine. The path is read anew at each
    // call, which lets a test change it later.
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend, .modelPath = [this] { return path; }, .timers = clock});
    DeviceTextEngine engine{holder};
    std::function<Script(const ReadPrompt &)> answer;
    QList<ReadPrompt> asked;

    DeviceTextFixture()
    {
        backend->setResponder([this](const QString &prompt) {
            const ReadPrompt read = readPrompt(prompt);
            // Kept before `answer` is looked at, so a prompt that nothing was scripted for is
            // counted as well.
            asked.append(read);
            if (!answer)
                return Script{.failure = QStringLiteral("nothing scripted")};
            return answer(read);
        });
    }

    void TearDown() override
    {
        // The estimated prompt and the tokens allowed for its answer share one budget, and this
        // holds for each completion of every test, whatever the test itself is about.
        for (const ScriptedLlmBackend::Completion &completion : backend->completions()) {
            EXPECT_LE(LanguageGuard::estimatedTokens(completion.prompt) + completion.maxTokens,
                      DeviceTextEngine::contextBudget)
                << completion.prompt.left(80).toStdString();
        }
        EXPECT_EQ(holder->current(), nullptr) << "every task ends its turn";
    }

    /// The model streams the text in two pieces.
    static Script says(const QString &text)
    {
        // An odd length puts the extra unit in the second piece: 5 units are sent as 2 and 3. An
        // empty text is sent as two empty pieces.
        const qsizetype half = text.size() / 2;
        return Script{.pieces = {text.first(half), text.sliced(half)}};
    }
    // The mark alone makes the answer cut off; the text may well be complete.
    static Script cutOff(const QString &text) { return Script{.pieces = {text}, .truncated = true}; }

    AiResult<QString> runNow(const TextTask &task, TextPartial onPartial = {})
    {
        Running<AiResult<QString>> running(engine.run(task, std::move(onPartial)));
        EXPECT_TRUE(running.done());
        // A task that is still waiting has no result to read, so a failure stands in for it. Tests
        // that hold a gate start the task through `Running` instead.
        if (!running.done())
            return AiFailure(AiFailureKind::failed);
        return running.result();
    }

    QList<Asked> kinds() const
    {
        QList<Asked> out;
        for (const ReadPrompt &read : asked)
            out.append(read.asked);
        return out;
    }
};

} // namespace kestrovale::testing
