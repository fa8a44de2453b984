/*
 * Pins the wire text of voice source orders and progress reports, and how far each may stray from
 * it and still decode. Orders fall back to defaults field by field, while progress is rejected
 * when its hash or position is unusable.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class VoiceSourceMessagesTest : public TestFixture
{};

// Message must be one of the alternatives of SessionMessage, or std::get_if doesn't compile.
template <typename Message>
std::optional<Message> decoded(const QString &text)
{
    const std::optional<SessionMessage> message = SessionCodec::decode(text);
    const Message *held = message ? std::get_if<Message>(&*message) : nullptr;
    return held ? std::optional(*held) : std::nullopt;
}

TEST_F(VoiceSourceMessagesTest, OrdersAndProgressTravelInTheirWireForm)
{
    const VoiceSourceSet order{.on = true, .in = u"usb-1"_s, .rev = u"00ff00ff00ff00ff"_s, .pos = 12};
    EXPECT_EQ(SessionCodec::encode(order),
              uR"({"t":"voiceSource","on":true,"in":"usb-1","rev":"00ff00ff00ff00ff","pos":12})"_s);
    // Only the empty input is left out; the empty rev and zero pos are still written.
    EXPECT_EQ(SessionCodec::encode(VoiceSourceSet{}),
              uR"({"t":"voiceSource","on":false,"rev":"","pos":0})"_s);
    const VoiceProgress progress{u"00ff00ff00ff00ff"_s, 40};
    EXPECT_EQ(SessionCodec::encode(progress),
              uR"({"t":"voiceProgress","rev":"00ff00ff00ff00ff","pos":40})"_s);

    // Comparing whole SessionMessage values checks the decoded type as well as its fields.
    EXPECT_EQ(SessionCodec::decode(SessionCodec::encode(order)), SessionMessage(order));
    EXPECT_EQ(SessionCodec::decode(SessionCodec::encode(progress)), SessionMessage(progress));
    const VoiceInputs inputs{.ok = true, .inputs = {{u"system"_s, u""_s, true}}};
    EXPECT_EQ(SessionCodec::decode(SessionCodec::encode(inputs)), SessionMessage(inputs));
}

TEST_F(VoiceSourceMessagesTest, AnOrderReadsLeniently)
{
    // Each row pairs a text with the order it must give. Wrongly typed fields keep their defaults,
    // so "true" leaves on false and "3" leaves pos 0. Numbers are brought into range: -2 becomes 0
    // and 4.9 is cut to 4. Unknown keys such as x are ignored.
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
        EXPECT_EQ(decoded<VoiceSourceSet>(text), row.order) << text.toStdString();
    }
}

TEST_F(VoiceSourceMessagesTest, ProgressNeedsAHashAndAFinitePosition)
{
    // A negative position is raised to 0, but a missing or textual one rejects the message, where
    // an order would have taken 0.
    EXPECT_EQ(decoded<VoiceProgress>(uR"({"t":"voiceProgress","rev":"a","pos":-3})"_s),
              (VoiceProgress{u"a"_s, 0}));
    EXPECT_EQ(decoded<VoiceProgress>(uR"({"t":"voiceProgress","rev":"a"})"_s), std::nullopt);
    EXPECT_EQ(decoded<VoiceProgress>(uR"({"t":"voiceProgress","rev":"a","pos":"3"})"_s), std::nullopt);
    EXPECT_EQ(decoded<VoiceProgress>(uR"({"t":"voiceProgress","pos":3})"_s), std::nullopt);
    EXPECT_EQ(SessionCodec::decode(uR"({"t":"snap","pos":3})"_s), std::nullopt);
    EXPECT_EQ(SessionCodec::decode(u"[]"_s), std::nullopt);
}

} // namespace
