// The device text engine on the real llama.cpp backend and the tests'
// random-weight model: whatever the model writes, a fix ends with a value.
#include "kestrovale/ai/device_text_engine.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/llm/local_llm_backend.h"
#include "kestrovale/llm/testing/running_task.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/// The library's threads share the machine with the rest of a CI run.
constexpr auto taskLimit = 180s;

class DeviceTextSmoke : public TestFixture
{};

TEST_F(DeviceTextSmoke, AFixOnTheFixtureModelEndsWithAnAnswerOrUnwritten)
{
    auto backend = std::make_shared<LocalLlmBackend>();
    auto holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend, .modelPath = [] {
                                return std::optional<QString>(QStringLiteral(KESTROVALE_LLM_FIXTURE));
                            }});
    DeviceTextEngine engine(holder);
    Running<AiResult<QString>> running(
        engine.run(FixText{.language = u"en"_s, .text = u"Teh cat sat on teh mat."_s}, {}));
    ASSERT_TRUE(waitUntil([&] { return running.done(); }, taskLimit)) << "the task hangs";
    const AiResult<QString> &result = running.result();
    if (!result.ok()) {
        EXPECT_TRUE(result.error().unwritten()) << toString(result.error()).toStdString();
    } else {
        EXPECT_FALSE(result->isEmpty());
    }
    EXPECT_EQ(holder->current(), nullptr);
}

} // namespace
