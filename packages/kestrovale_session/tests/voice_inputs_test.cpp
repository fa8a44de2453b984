/*
 * Pins the JSON text of the VoiceInputs message by comparing encoded output character for
 * character, so key order and left-out keys both count, then checks a round trip and how malformed
 * text is read.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class VoiceInputsTest : public TestFixture
{};

// Gives nullopt both for text the codec rejects and for text that decodes to another message type.
std::optional<VoiceInputs> decoded(const QString &text)
{
    const std::optional<SessionMessage> message = SessionCodec::decode(text);
    const VoiceInputs *held = message ? std::get_if<VoiceInputs>(&*message) : nullptr;
    return held ? std::optional(*held) : std::nullopt;
}

TEST_F(VoiceInputsTest, TheMessageLeavesOutWhatIsAbsentOrFalse)
{
    const VoiceInputs sparse{.ok = true,
                             .why = u"ignored while ok"_s,
                             .inputs = {{u"system"_s, u""_s, true}}};
    // The reason is set but not written, because ok is true. An empty name still gets its key,
    // unlike a false sys or fb.
    EXPECT_EQ(SessionCodec::encode(sparse),
              uR"({"t":"voiceInputs","ok":true,"in":[{"id":"system","name":"","sys":true}]})"_s);

    const VoiceInputs full{.ok = false,
                           .why = u"permission"_s,
                           .vc = u"microphone_busy"_s,
                           .inputs = {{u"system"_s, u""_s, true}, {u"usb-1"_s, u"USB Mic"_s, false}},
                           .chosen = u"usb-1"_s,
                           .fellBack = true};
    EXPECT_EQ(
        SessionCodec::encode(full),
        uR"({"t":"voiceInputs","ok":false,"why":"permission","vc":"microphone_busy","in":[{"id":"system","name":"","sys":true},{"id":"usb-1","name":"USB Mic"}],"ch":"usb-1","fb":true})"_s);
    EXPECT_EQ(decoded(SessionCodec::encode(full)), full);
}

TEST_F(VoiceInputsTest, DecodingIsTolerant)
{
    EXPECT_EQ(decoded(uR"({"t":"voiceSource","ok":true})"_s), std::nullopt);
    EXPECT_EQ(decoded(u"[1]"_s), std::nullopt);
    // A value of the wrong type reads as false instead of failing the message: "yes", sys 1 and fb
    // 1. List entries without an id or that aren't objects are skipped, so one of three remains.
    const auto odd = decoded(
        (uR"({"t":"voiceInputs","ok":"yes","in":[{"name":"no id"},5,{"id":"a","sys":1}],"fb":1,"x":2})"_s));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->ok);
    EXPECT_EQ(odd->inputs, (QList<VoiceInput>{{u"a"_s, u""_s, false}}));
    EXPECT_FALSE(odd->fellBack);
}

} // namespace
