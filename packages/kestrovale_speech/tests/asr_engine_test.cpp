// Engine names of the reports.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include "kestrovale/speech/testing/speech_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(AsrEngine, NamesOfTheMembers)
{
    // clang-format off
    const std::pair<AsrEngine, const char *> rows[] = {
        {AsrEngine::deviceBuiltIn, "std"}, {AsrEngine::nemotron, "nemotron"},
        {AsrEngine::nemotronMax, "nemotron-max"}, {AsrEngine::tOne, "t-one"}, {AsrEngine::gigaAm, "gigaam"},
        {AsrEngine::georgian, "ka-fastconformer"}, {AsrEngine::gigaAmMultilingual, "gigaam-ml"},
        {AsrEngine::gigaAmMultilingualLarge, "gigaam-ml-large"}, {AsrEngine::basque, "eu-conformer"},
        {AsrEngine::catalan, "ca-conformer"}, {AsrEngine::turkishLight, "tr-zipformer"},
        {AsrEngine::none, "none"}, {AsrEngine::other, "other"},
    };
    // clang-format on
    for (const auto &[engine, name] : rows) {
        EXPECT_EQ(asrEngineName(engine), QString::fromLatin1(name));
        EXPECT_EQ(asrEngineFromCatalogId(QString::fromLatin1(name)), engine) << name;
    }
    EXPECT_EQ(asrEngineFromCatalogId(u"Nemotron"_qs), AsrEngine::other) << "exact names only";
}

TEST(AsrEngine, EngineForAnEngineNameAPackIdOrTheSystem)
{
    struct Case {
        std::optional<QString> id;
        AsrEngine engine;
    };
    const Case cases[] = {
        {u"nemotron-max"_qs, AsrEngine::nemotronMax},
        {u"nemotron-3.5-streaming-max"_qs, AsrEngine::nemotronMax},
        {u"nemotron-3.5-streaming"_qs, AsrEngine::nemotron},
        {u"gigaam-multilingual-large-ctc"_qs, AsrEngine::gigaAmMultilingualLarge},
        {u"tr-zipformer-streaming"_qs, AsrEngine::turkishLight},
        {u"system"_qs, AsrEngine::deviceBuiltIn},
        {u"std"_qs, AsrEngine::deviceBuiltIn},
        {u"none"_qs, AsrEngine::none},
        {u"tessmere"_qs, AsrEngine::other},
        {u"whisper"_qs, AsrEngine::other},
        {std::nullopt, AsrEngine::other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(asrEngineFor(c.id), c.engine) << c.id.value_or(u"(none)"_qs).toStdString();
}

TEST(AsrEngine, EveryBuiltInRecogniserHasAnEngineAndOtherPacksHaveNone)
{
    QSet<AsrEngine> seen;
    for (const SpeechModelSpec &spec : SpeechModelCatalog::builtInRecognisers()) {
        const AsrEngine engine = asrEngineOfSpec(spec);
        EXPECT_NE(engine, AsrEngine::other) << spec.id.toStdString();
        seen.insert(engine);
    }
    EXPECT_EQ(seen.size(), SpeechModelCatalog::builtInRecognisers().size()) << "one engine per pack";
    SpeechModelSpec unknown;
    unknown.id = u"my-own-pack"_qs;
    EXPECT_EQ(asrEngineOfSpec(unknown), AsrEngine::other);
}

TEST(StandardSpeechEngine, LinuxGrantsRecognition)
{
    std::optional<bool> answer;
    auto task = [&]() -> QCoro::Task<void> {
        const auto asking = StandardSpeechEngine::granted();
        answer = co_await asking;
    }();
    ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

} // namespace
} // namespace kestrovale
