#include "kestrovale/ai/ai_answers.h"
#include "kestrovale/ai/ai_chat.h"
#include "kestrovale/ai/ai_model.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(AiModels, CostRanksTryTheCheaperWordsFirst)
{
    for (const auto &[id, rank] : QList<std::pair<QString, int>>{{u"gpt-5-nano"_s, 0},
                                                                 {u"gpt-5-mini"_s, 1},
                                                                 {u"gpt-5.2"_s, 3},
                                                                 {u"Claude-HAIKU-4"_s, 1},
                                                                 {u"claude-opus-5"_s, 3},
                                                                 {u"o3"_s, 3},
                                                                 {u"claude-sonnet-5"_s, 2},
                                                                 {u"llama-8b"_s, 1}})
        EXPECT_EQ(AiModel::costRank(id), rank) << id.toStdString();
}

TEST(AiModels, BuiltInsDefaultsAndTheCheapest)
{
    EXPECT_EQ(AiModel::byId(u"claude-sonnet-5").name, u"Claude Sonnet 5"_s);
    EXPECT_EQ(AiModel::byId(u"no-such-model").id, u"claude-opus-5"_s);
    EXPECT_EQ(AiModel::cheapest(AiModel::builtIn()).id, u"claude-haiku-4-5-20251001"_s);
    const QList<AiModel> ties{{u"a-sonnet"_s, u"A"_s}, {u"b-sonnet"_s, u"B"_s}};
    EXPECT_EQ(AiModel::cheapest(ties).id, u"a-sonnet"_s);
    EXPECT_EQ(AiModel::cheapest({}).id, u"claude-haiku-4-5-20251001"_s);
}

TEST(AiModels, DisplayNamesFromIds)
{
    for (const auto &[id, name] : QList<std::pair<QString, QString>>{{u"gpt-4o-mini"_s, u"GPT 4o Mini"_s},
                                                                     {u"my--model__x1Y"_s, u"My Model X1Y"_s},
                                                                     {u"ai"_s, u"AI"_s},
                                                                     {u"open_llm-7B"_s, u"Open LLM 7B"_s},
                                                                     {u"--"_s, u""_s}})
        EXPECT_EQ(AiModel::prettifyId(id), name) << id.toStdString();
}

TEST(AiModels, ChatModelsAndTiers)
{
    for (const auto &[id, chat] : QList<std::pair<QString, bool>>{{u"gpt-4o-transcribe"_s, false},
                                                                  {u"text-embedding-3-small"_s, false},
                                                                  {u"gpt-embedding"_s, false},
                                                                  {u"o3"_s, true},
                                                                  {u"o1-mini"_s, true},
                                                                  {u"omni"_s, false},
                                                                  {u"chatgpt-4o-latest"_s, true},
                                                                  {u"gpt-image-1"_s, false},
                                                                  {u"GPT-5"_s, true},
                                                                  {u"dall-e-3"_s, false}})
        EXPECT_EQ(AiModel::isChatModel(id), chat) << id.toStdString();
    EXPECT_EQ(AiModel::tierOfListed(u"claude-opus-sonnet"), AiModelTier::smartest);
    EXPECT_EQ(AiModel::tierOfListed(u"Claude-Sonnet-4"), AiModelTier::balanced);
    EXPECT_EQ(AiModel::tierOfListed(u"gpt-5"), AiModelTier::alternative);
}

TEST(AiModels, ListsSortByProviderTierAndNameWithoutCase)
{
    QList<AiModel> models{{u"g"_s, u"gpt"_s, AiProvider::openai, AiModelTier::smartest},
                          {u"h"_s, u"haiku"_s, AiProvider::anthropic, AiModelTier::alternative},
                          {u"b"_s, u"beta"_s, AiProvider::anthropic, AiModelTier::smartest},
                          {u"a"_s, u"Alpha"_s, AiProvider::anthropic, AiModelTier::smartest},
                          {u"s"_s, u"sonnet"_s, AiProvider::anthropic, AiModelTier::balanced}};
    sortListedModels(models);
    QStringList ids;
    for (const AiModel &model : models)
        ids.append(model.id);
    EXPECT_EQ(ids, (QStringList{u"a"_s, u"b"_s, u"s"_s, u"h"_s, u"g"_s}));
}

TEST(AiAnswers, ErrorMessagesFromBodies)
{
    EXPECT_EQ(providerErrorMessage(R"({"error":{"message":"bad key"}})"), u"bad key"_s);
    EXPECT_EQ(providerErrorMessage(R"({"error":{"type":"x"}})"), uR"({"error":{"type":"x"}})"_s);
    EXPECT_EQ(providerErrorMessage(R"({"error":"flat"})"), uR"({"error":"flat"})"_s);
    EXPECT_EQ(providerErrorMessage("plain"), u"plain"_s);

    EXPECT_EQ(hostedErrorMessage(R"({"error":{"message":"inner"},"message":"outer"})", 400), u"inner"_s);
    EXPECT_EQ(hostedErrorMessage(R"({"error":{"message":""},"message":"outer"})", 400), u"outer"_s);
    EXPECT_EQ(hostedErrorMessage(R"({"other":1})", 400), uR"({"other":1})"_s);
    EXPECT_EQ(hostedErrorMessage("", 502), u"Request failed (502)"_s);
    EXPECT_EQ(hostedErrorMessage("\xEF\xBB\xBF", 502), u"Request failed (502)"_s)
        << "a byte-order mark alone";
    EXPECT_EQ(hostedErrorMessage(" \n\t", 503), u"Request failed (503)"_s);
}

TEST(AiAnswers, HostedListsTakeModelsOrData)
{
    const auto models = hostedModels(R"({"models":[{"id":"claude-opus-5","name":"Opus"},)"
                                     R"({"id":"x-sonnet","display_name":"Sonnet X"},{"id":"y","name":""}]})");
    ASSERT_EQ(models.size(), 3);
    EXPECT_EQ(models[0],
              (AiModel{u"claude-opus-5"_s, u"Opus"_s, AiProvider::anthropic, AiModelTier::smartest}));
    EXPECT_EQ(models[1].name, u"Sonnet X"_s);
    EXPECT_EQ(models[2].name, u"Y"_s);
    EXPECT_EQ(hostedModels(R"({"data":[{"id":"d"}]})").size(), 1);
    EXPECT_TRUE(hostedModels(R"({"models":7,"data":[{"id":"d"}]})").isEmpty());
}

TEST(AiAnswers, PrintedForms)
{
    EXPECT_EQ(toString(AiChatError(AiRequestException{429, u"slow"_s})), u"AiRequestException(429): slow"_s);
    EXPECT_EQ(toString(AiChatError(AiHostedException{AiHostedErrorCode::upstream, u"down"_s, 502})),
              u"AiHostedException(upstream, 502): down"_s);
    EXPECT_EQ(toString(AiChatError(AiNotConnectedException{})), u"AiNotConnectedException"_s);
}

} // namespace
