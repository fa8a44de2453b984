#include "llama_library.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <ggml-backend.h>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

class LlamaLibraryTest : public kestrovale::testing::TestFixture
{};

// Only the context length and the offloaded layers are ours; the rest must
// be what the model needs of the library's defaults, and stays so only as
// long as the release keeps them.
TEST_F(LlamaLibraryTest, ParametersAreTheLibrarysDefaultsButForContextAndLayers)
{
    const llama_model_params model = llama::modelParams();
    EXPECT_EQ(model.n_gpu_layers, 999);
    EXPECT_EQ(model.split_mode, LLAMA_SPLIT_MODE_LAYER);

    const llama_context_params context = llama::contextParams();
    EXPECT_EQ(context.n_ctx, 4096u);
    EXPECT_EQ(context.flash_attn_type, LLAMA_FLASH_ATTN_TYPE_AUTO);
    EXPECT_EQ(context.type_k, GGML_TYPE_F16);
    EXPECT_EQ(context.type_v, GGML_TYPE_F16);
    const llama_context_params defaults = llama_context_default_params();
    EXPECT_EQ(context.n_batch, defaults.n_batch);
    EXPECT_EQ(context.n_threads, defaults.n_threads);
}

TEST_F(LlamaLibraryTest, PreparingLoadsACpuBackendOnce)
{
    llama::prepare(llama::defaultVariantsFolder());
    llama::prepare(QStringLiteral("/nowhere"));
    ASSERT_GE(ggml_backend_dev_count(), 1u);
    bool cpu = false;
    for (size_t i = 0; i < ggml_backend_dev_count(); ++i)
        cpu = cpu || ggml_backend_dev_type(ggml_backend_dev_get(i)) == GGML_BACKEND_DEVICE_TYPE_CPU;
    EXPECT_TRUE(cpu);
}

} // namespace
