/*
 * Runs LocalLlmBackend against the fixture model, first alone and then behind a ModelHolder. Loads
 * and completions are tasks that finish later, so each is wrapped in a Running and awaited with a
 * generous limit. The first group covers the growth of the text, repeatability, the token cap,
 * cancelling and overlapping loads. The second covers what the holder makes of a broken file and
 * of idle time, which a virtual clock measures while the model itself is real.
 */
#include "kestrovale/llm/local_llm_backend.h"

#include "llama_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/llm/model_holder.h"
#include "kestrovale/llm/testing/running_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString fixture = QStringLiteral(KESTROVALE_LLM_FIXTURE);
const QString story = u"Tell me a story about a lighthouse."_s;
/// The library's threads share the machine with the rest of a CI run: a
/// few dozen tokens can take seconds there.
constexpr auto completionLimit = 120s;

class LocalLlmBackendTest : public TestFixture
{
protected:
    // The reference points into `running`, so the caller has to keep that alive for as long as it
    // uses the result.
    template <typename T>
    static const T &finish(Running<T> &running)
    {
        EXPECT_TRUE(waitUntil([&] { return running.done(); }, completionLimit));
        return running.result();
    }

    void loadFixture()
    {
        Running<std::optional<LlmFailed>> loading(backend->load(fixture));
        ASSERT_EQ(finish(loading), std::nullopt);
        ASSERT_TRUE(backend->loaded());
    }

    // Returns a copy, because the Running that holds the result ends with this call.
    LlmResult completeNow(const QString &prompt, int maxTokens, LlmProgress onText = {})
    {
        Running<LlmResult> completing(backend->complete(prompt, maxTokens, std::move(onText)));
        return finish(completing);
    }

    std::shared_ptr<LocalLlmBackend> backend = std::make_shared<LocalLlmBackend>();
};

TEST_F(LocalLlmBackendTest, TheTextOnlyGrowsInWholeCharacters)
{
    // Loading is left to each test, because one of them needs a backend without a model.
    loadFixture();
    QStringList seen;
    const LlmResult result = completeNow(story, 24, [&](const QString &text) { seen << text; });
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    ASSERT_FALSE(seen.isEmpty());
    QString before;
    for (const QString &text : seen) {
        EXPECT_TRUE(text.startsWith(before)) << text.toStdString();
        EXPECT_GT(text.size(), before.size());
        // A character outside the basic plane takes two UTF-16 units. Had the text been cut
        // between them, it would be invalid here and would not survive the round trip through
        // UTF-8.
        EXPECT_TRUE(text.isValidUtf16());
        EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
        before = text;
    }
    // The final text may go on past the last piece heard, but it may not contradict it.
    EXPECT_TRUE(result->text.startsWith(seen.last()));
}

TEST_F(LocalLlmBackendTest, OnePromptGivesTheSameTextTwice)
{
    loadFixture();
    const LlmResult first = completeNow(story, 16);
    const LlmResult second = completeNow(story, 16);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(first->text.isEmpty());
    EXPECT_EQ(*first, *second) << "nothing of the first completion is left in the context";
}

TEST_F(LocalLlmBackendTest, ACapOfEightTokensIsTruncated)
{
    loadFixture();
    const LlmResult result = completeNow(story, 8);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->truncated);
}

TEST_F(LocalLlmBackendTest, ACancelAfterTheSecondPieceAnswersCancelled)
{
    loadFixture();
    int pieces = 0;
    // The cap of 512 lies far beyond the second piece, so that the cancel and not the cap ends the
    // completion. The cancel comes from inside the callback, while the completion is under way.
    const LlmResult result = completeNow(story, 512, [&](const QString &) {
        if (++pieces == 2)
            backend->cancel();
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), LlmError{LlmCancelled{}});
    EXPECT_EQ(pieces, 2) << "no text is heard once cancelled";
    EXPECT_TRUE(completeNow(story, 4).ok()) << "the next completion runs";
}

TEST_F(LocalLlmBackendTest, CompletingWithoutAModelFails)
{
    const LlmResult result = completeNow(story, 8);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), LlmError{LlmFailed{u"no model loaded"_s}});
}

TEST_F(LocalLlmBackendTest, ALoadAskedWhileAnotherRunsAnswersForItsOwnPath)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(u"missing.gguf"_s);

    // Both loads are asked for before either is awaited. Each must answer for its own path, while
    // the state left behind is that of the later request: nothing is loaded, although the fixture
    // was loadable.
    Running<std::optional<LlmFailed>> model(backend->load(fixture));
    Running<std::optional<LlmFailed>> absent(backend->load(missing));
    EXPECT_EQ(finish(model), std::nullopt);
    EXPECT_NE(finish(absent), std::nullopt);
    EXPECT_FALSE(backend->loaded());

    // And the other way round: the model asked for last is the one loaded.
    Running<std::optional<LlmFailed>> absentAgain(backend->load(missing));
    Running<std::optional<LlmFailed>> modelAgain(backend->load(fixture));
    EXPECT_NE(finish(absentAgain), std::nullopt);
    EXPECT_EQ(finish(modelAgain), std::nullopt);
    EXPECT_TRUE(backend->loaded());
}

// The holder is declared last because its settings use the backend, the clock and the path. The
// path is read through a lambda at the time of asking, so a test can change it after the holder
// exists.
class LocalModelHolderTest : public LocalLlmBackendTest
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::optional<QString> path = fixture;
    ModelHolder holder{
        ModelHolderSettings{.backend = backend, .modelPath = [this] { return path; }, .timers = clock}};
};

TEST_F(LocalModelHolderTest, ACutFileIsUnavailable)
{
    QFile whole(fixture);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QTemporaryDir folder;
    QFile cut(folder.filePath(u"cut.gguf"_s));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.first(bytes.size() / 2));
    cut.close();
    // From here on the holder is given the cut file.
    path = cut.fileName();

    Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
    EXPECT_EQ(finish(taking).refusal, ModelRefusal::unavailable);
    EXPECT_FALSE(backend->loaded());
}

TEST_F(LocalModelHolderTest, TheIdleUnloadFreesTheModel)
{
    // Models are compared with a starting count, so any that were alive before do not disturb the
    // test.
    const int before = llama::liveModels();
    Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
    const std::shared_ptr<ModelTurn> turn = finish(taking).turn;
    ASSERT_TRUE(turn);
    EXPECT_EQ(llama::liveModels(), before + 1);
    Running<LlmResult> completing(turn->complete(story, 8));
    EXPECT_TRUE(finish(completing).ok());
    turn->end();

    // 119 + 1 seconds make the 120 of the idle limit: one second short of it the model is still
    // loaded.
    clock->advance(119s);
    EXPECT_TRUE(backend->loaded());
    clock->advance(1s);
    EXPECT_FALSE(backend->loaded());
    // loaded() is false as soon as the timer fires, whereas the memory may be freed a little
    // later, so the count is polled.
    EXPECT_TRUE(waitUntil([&] { return llama::liveModels() == before; }));
}

} // namespace
