/*
 * Checks the fixture model directly through the llama.cpp API, without the engine or the backend:
 * that it loads and carries a turn template, that its turn markers are control tokens, and that
 * half of its bytes do not load. Each test loads its own model, owned by a smart pointer whose
 * deleter calls the library's free function.
 */
#include "llama_library.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrovale;

namespace {

struct ModelFree {
    void operator()(llama_model *model) const { llama_model_free(model); }
};
struct ContextFree {
    void operator()(llama_context *context) const { llama_free(context); }
};
using Model = std::unique_ptr<llama_model, ModelFree>;

class FixtureModelTest : public kestrovale::testing::TestFixture
{
protected:
    void SetUp() override { llama::prepare(llama::defaultVariantsFolder()); }

    static Model load(const QByteArray &path)
    {
        return Model(llama_model_load_from_file(path.constData(), llama::modelParams()));
    }

    static std::vector<llama_token> tokens(const llama_vocab *vocab, const QByteArray &text, bool special)
    {
        // Room for 256 tokens. llama_tokenize answers a negative count when the buffer is too
        // small, which becomes an empty vector here, so the size assertions of the callers fail.
        // The `false` adds no begin or end token, so the result holds the text's own tokens alone.
        std::vector<llama_token> out(256);
        const int32_t count = llama_tokenize(vocab, text.constData(), int32_t(text.size()), out.data(),
                                             int32_t(out.size()), false, special);
        out.resize(std::size_t(std::max(count, 0)));
        return out;
    }
};

TEST_F(FixtureModelTest, LoadsWithATurnTemplateAndAFullContext)
{
    const Model model = load(KESTROVALE_LLM_FIXTURE);
    ASSERT_TRUE(model);
    const char *templateText = llama_model_chat_template(model.get(), nullptr);
    ASSERT_NE(templateText, nullptr);
    EXPECT_TRUE(QByteArray(templateText).contains("<start_of_turn>"));

    // Declared after the model so that it is destroyed first: a context must not outlive the model
    // it was made from.
    const std::unique_ptr<llama_context, ContextFree> context(llama_init_from_model(model.get(),
                                                                                    llama::contextParams()));
    ASSERT_TRUE(context);
    EXPECT_EQ(llama_n_ctx(context.get()), 4096u);
}

TEST_F(FixtureModelTest, TheTurnMarkersAreControlTokensOnlyWhenParsedAsSpecial)
{
    const Model model = load(KESTROVALE_LLM_FIXTURE);
    ASSERT_TRUE(model);
    const llama_vocab *vocab = llama_model_get_vocab(model.get());
    const std::vector<llama_token> special = tokens(vocab, "<end_of_turn>", true);
    ASSERT_EQ(special.size(), 1u);
    EXPECT_TRUE(llama_vocab_is_control(vocab, special.front()));
    const std::vector<llama_token> plain = tokens(vocab, "<end_of_turn>", false);
    ASSERT_GT(plain.size(), 1u);
    // Parsed as plain text the marker falls apart into several ordinary tokens, and none of them
    // may act as a control token.
    for (const llama_token token : plain)
        EXPECT_FALSE(llama_vocab_is_control(vocab, token));
}

TEST_F(FixtureModelTest, ACutFileGivesNoModel)
{
    QFile whole(QStringLiteral(KESTROVALE_LLM_FIXTURE));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QTemporaryDir folder;
    QFile cut(folder.filePath(QStringLiteral("cut.gguf")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.first(bytes.size() / 2));
    // Closing flushes the buffered bytes, so the load sees the whole half.
    cut.close();
    EXPECT_FALSE(load(cut.fileName().toUtf8()));
}

} // namespace
