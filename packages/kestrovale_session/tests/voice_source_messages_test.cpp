#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class VoiceSourceMessagesTest : public TestFixture
{};

QString written(const OrderedJson &json)
{
    return fromJsonString(json.dump());
}

TEST_F(VoiceSourceMessagesTest, OrdersAndProgressTravelInTheirWireForm)
{
    const VoiceSourceSet order{.on = true, .in = u"usb-1"_s, .rev = u"00ff00ff00ff00ff"_s, .pos = 12};
    EXPECT_EQ(written(order.toJson()),
              uR"({"t":"voiceSource","on":true,"in":"usb-1","rev":"00ff00ff00ff00ff","pos":12})"_s);
    EXPECT_EQ(written(VoiceSourceSet{}.toJson()), uR"({"t":"voiceSource","on":false,"rev":"","pos":0})"_s);
    const VoiceProgress progress{u"00ff00ff00ff00ff"_s, 40};
    EXPECT_EQ(written(progress.toJson()), uR"({"t":"voiceProgress","rev":"00ff00ff00ff00ff","pos":40})"_s);

    EXPECT_EQ(decodeSessionMessage(order.toJson()), SessionMessage(order));
    EXPECT_EQ(decodeSessionMessage(progress.toJson()), SessionMessage(progress));
    const VoiceInputs inputs{.ok = true, .inputs = {{u"system"_s, u""_s, true}}};
    EXPECT_EQ(decodeSessionMessage(inputs.toJson()), SessionMessage(inputs));
}

TEST_F(VoiceSourceMessagesTest, AnOrderReadsLeniently)
{
    struct Row {
        const char16_t *json;
        VoiceSourceSet order;
    };
    // clang-format off
    const Row rows[] = {
        {uR"({"t":"voiceSource","on":true})",                       {.on = true}},
        {uR"({"t":"voiceSource","on":"true","in":"","pos":"3"})",   {}},
        {uR"({"t":"voiceSource","on":true,"in":7,"rev":5,"pos":-2})", {.on = true}},
        {uR"({"t":"voiceSource","on":true,"pos":4.9,"x":1})",       {.on = true, .pos = 4}},
    };
    // clang-format on
    for (const Row &row : rows) {
        const QString text = QString::fromUtf16(row.json);
        EXPECT_EQ(VoiceSourceSet::fromJson(parseJson(text)), row.order) << text.toStdString();
    }
}

TEST_F(VoiceSourceMessagesTest, ProgressNeedsAHashAndAFinitePosition)
{
    EXPECT_EQ(VoiceProgress::fromJson(parseJson(uR"({"t":"voiceProgress","rev":"a","pos":-3})"_s)),
              (VoiceProgress{u"a"_s, 0}));
    EXPECT_EQ(VoiceProgress::fromJson(parseJson(uR"({"t":"voiceProgress","rev":"a"})"_s)), std::nullopt);
    EXPECT_EQ(VoiceProgress::fromJson(parseJson(uR"({"t":"voiceProgress","rev":"a","pos":"3"})"_s)),
              std::nullopt);
    EXPECT_EQ(VoiceProgress::fromJson(parseJson(uR"({"t":"voiceProgress","pos":3})"_s)), std::nullopt);
    EXPECT_EQ(decodeSessionMessage(parseJson(uR"({"t":"snap","pos":3})"_s)), std::nullopt);
    EXPECT_EQ(decodeSessionMessage(parseJson(u"[]"_s)), std::nullopt);
}

} // namespace
