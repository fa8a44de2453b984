/*
 * Checks the screen, strip, rig and voice messages against their wire texts. A table pairs a text
 * with the message expected from it, or with std::nullopt for a text that must be refused, and
 * expectCodecRows runs the table. A row carries a second text where the codec writes something
 * other than what it read, for example 2.0 for 2. Two further tests take a StripLook through a
 * ScreenFormSet: one for what a screen's capabilities let through, one for the ranges a decoded
 * form ends up in.
 */
#include "codec_table.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds a rectangle on display D1, the one display the rows expect to get back.
StripRect frame(double x, double y, double width, double height)
{
    return {u"D1"_s, x, y, width, height};
}

// In a form, strip must be a real flag, or the whole message is refused. Any other value that does
// not fit is left out and the rest still counts: an opacity of 1.5 is dropped, not lowered to 1,
// and a colour written as 4294967295.0 is dropped because it is no whole number. Counts lose their
// fraction (3.9 gives 3), but -1 and 1e300 are dropped. An opacity of 0 is a value and stays,
// while a font scale of 0 does not. In capability lists spaces are trimmed and unknown names
// skipped.
std::vector<CodecRow> screenRows()
{
    // Spelled with 1920.0 because the codec writes coordinates as reals, even those read as 1920.
    // A frame needs a display name, finite numbers and a size above 0; a negative x is fine. One
    // bad frame refuses a stripPlace, but stripState merely drops it: D2 has width 0, D3 a width
    // of 1e999 that overflows, and the strip's own frame has width -1, so D1 alone is left.
    const QString onDisplay = uR"({"d":"D1","x":0.0,"y":0.0,"w":1920.0,"h":1080.0})"_s;
    // clang-format off
    return {
        // capabilities
        {"screen caps", uR"({"t":"screenCaps","caps":"display, strip,nope"})"_s,
         ScreenCapabilities{{DeviceCapability::display, DeviceCapability::strip}}, uR"({"t":"screenCaps","caps":"display,strip"})"_s},
        {"screen caps that are no text", uR"({"t":"screenCaps","caps":["display"]})"_s, ScreenCapabilities{},
         uR"({"t":"screenCaps","caps":""})"_s},
        {"peer caps without caps", uR"({"t":"peerCaps"})"_s, PeerCapabilities{}, uR"({"t":"peerCaps","caps":""})"_s},
        // forms
        {"form with every value",
         uR"({"t":"screenForm","strip":true,"o":0.5,"hl":"focus","full":false,"c":4278190335,"fs":1.2,"ls":1.5,"par":true,"wb":3,"wa":9,"ov":true})"_s,
         ScreenFormSet{true, 0.5, u"focus"_s, false, 4278190335, 1.2, 1.5, true, 3, 9, true}},
        {"form with strip as a text", uR"({"t":"screenForm","strip":"true"})"_s, std::nullopt},
        {"form without strip", uR"({"t":"screenForm","o":0.5})"_s, std::nullopt},
        {"form with only strip false", uR"({"t":"screenForm","strip":false})"_s, ScreenFormSet{}},
        {"form with an opacity above 1", uR"({"t":"screenForm","strip":true,"o":1.5})"_s, ScreenFormSet{.strip = true},
         uR"({"t":"screenForm","strip":true})"_s},
        {"form with fractional words and a real colour",
         uR"({"t":"screenForm","strip":true,"c":4294967295.0,"wb":3.9,"wa":-1,"hl":"","fs":0,"ls":"1.4","par":1})"_s,
         ScreenFormSet{.strip = true, .wordsBefore = 3}, uR"({"t":"screenForm","strip":true,"wb":3})"_s},
        {"form with an opacity of 0 and a whole font", uR"({"t":"screenForm","strip":true,"o":0,"fs":2})"_s,
         ScreenFormSet{.strip = true, .opacity = 0.0, .fontScale = 2.0}, uR"({"t":"screenForm","strip":true,"o":0.0,"fs":2.0})"_s},
        {"form with a huge exponent and a count beyond 64 bits", uR"({"t":"screenForm","strip":true,"fs":1e400,"wa":1e300})"_s,
         ScreenFormSet{.strip = true}, uR"({"t":"screenForm","strip":true})"_s},
        // frames
        {"place", u"{\"t\":\"stripPlace\",\"r\":{\"d\":\"D1\",\"x\":-20,\"y\":5.5,\"w\":800,\"h\":120}}"_s,
         StripPlace{frame(-20, 5.5, 800, 120)}, uR"({"t":"stripPlace","r":{"d":"D1","x":-20.0,"y":5.5,"w":800.0,"h":120.0}})"_s},
        {"place with width 0", uR"({"t":"stripPlace","r":{"d":"D1","x":0,"y":0,"w":0,"h":120}})"_s, std::nullopt},
        {"place with a height as a text", uR"({"t":"stripPlace","r":{"d":"D1","x":0,"y":0,"w":5,"h":"120"}})"_s, std::nullopt},
        {"place on no display", uR"({"t":"stripPlace","r":{"d":"","x":0,"y":0,"w":5,"h":5}})"_s, std::nullopt},
        {"place too large to be finite", uR"({"t":"stripPlace","r":{"d":"D1","x":1e400,"y":0,"w":5,"h":5}})"_s, std::nullopt},
        {"place that is no object", uR"({"t":"stripPlace","r":[]})"_s, std::nullopt},
        {"state drops the displays that do not read",
         uR"({"t":"stripState","ds":[{"d":"D1","x":0,"y":0,"w":1920,"h":1080},{"d":"D2","x":0,"y":0,"w":0,"h":1},{"d":"D3","x":0,"y":0,"w":1e999,"h":1}],"r":{"d":"D1","w":-1},"ov":false})"_s,
         StripState{{frame(0, 0, 1920, 1080)}}, uR"({"t":"stripState","ds":[)"_s + onDisplay + u"]}"_s},
        {"state with a strip shown as an overlay", uR"({"t":"stripState","ds":{},"r":)"_s + onDisplay + uR"(,"ov":true})"_s,
         StripState{{}, frame(0, 0, 1920, 1080), true}, uR"({"t":"stripState","ds":[],"r":)"_s + onDisplay + uR"(,"ov":true})"_s},
        // rig
        {"rig", uR"({"t":"screenRig","mh":true,"mv":false,"ts":1.5})"_s, ScreenRigState{true, false, 1.5}},
        {"rig with a scale as a text", uR"({"t":"screenRig","mv":true,"ts":"2"})"_s, ScreenRigState{false, true, 1.0},
         uR"({"t":"screenRig","mh":false,"mv":true,"ts":1.0})"_s},
        {"rig change of the scale alone", uR"({"t":"screenRigSet","ts":2})"_s, ScreenRigSet{.textScale = 2.0},
         uR"({"t":"screenRigSet","ts":2.0})"_s},
        {"rig change of the mirrors", uR"({"t":"screenRigSet","mh":false,"mv":true,"ts":null})"_s,
         ScreenRigSet{false, true, std::nullopt}, uR"({"t":"screenRigSet","mh":false,"mv":true})"_s},
        {"rig change holding only a scale as a text", uR"({"t":"screenRigSet","ts":"2"})"_s, std::nullopt},
        {"rig change holding nothing", uR"({"t":"screenRigSet","mh":1})"_s, std::nullopt},
        // voice
        {"voice inputs drop an item without id", uR"({"t":"voiceInputs","ok":true,"in":[{"name":"x"},{"id":"system","name":3,"sys":true},7]})"_s,
         VoiceInputs{.ok = true, .inputs = {{u"system"_s, u""_s, true}}},
         uR"({"t":"voiceInputs","ok":true,"in":[{"id":"system","name":"","sys":true}]})"_s},
        {"voice inputs whose list is no list", uR"({"t":"voiceInputs","ok":false,"why":"busy","vc":"mic","in":"a","ch":"m1","fb":true})"_s,
         VoiceInputs{.why = u"busy"_s, .vc = u"mic"_s, .chosen = u"m1"_s, .fellBack = true},
         uR"({"t":"voiceInputs","ok":false,"why":"busy","vc":"mic","in":[],"ch":"m1","fb":true})"_s},
        {"voice source without pos or input", uR"({"t":"voiceSource","on":true,"rev":"h"})"_s,
         VoiceSourceSet{.on = true, .rev = u"h"_s}, uR"({"t":"voiceSource","on":true,"rev":"h","pos":0})"_s},
        {"voice source with an empty input and a fractional pos", uR"({"t":"voiceSource","on":"yes","in":"","rev":5,"pos":12.7})"_s,
         VoiceSourceSet{.pos = 12}, uR"({"t":"voiceSource","on":false,"rev":"","pos":12})"_s},
        {"progress at -3", uR"({"t":"voiceProgress","rev":"h","pos":-3})"_s, VoiceProgress{u"h"_s, 0},
         uR"({"t":"voiceProgress","rev":"h","pos":0})"_s},
        {"progress without pos", uR"({"t":"voiceProgress","rev":"h"})"_s, std::nullopt},
        {"progress without rev", uR"({"t":"voiceProgress","pos":3})"_s, std::nullopt},
    };
    // clang-format on
}

// The rig and voice rows differ in what a missing value means. A screenRig falls back to false and
// 1.0, but a screenRigSet needs at least one usable value, since otherwise it would change
// nothing. A voiceSource without pos starts at 0, whereas a voiceProgress without pos or rev is
// refused; a pos of -3 is raised to 0.
TEST(SessionScreenMessages, ReadsAndWritesEveryWireText)
{
    expectCodecRows(screenRows());
}

TEST(SessionScreenMessages, AScreenOfTheStripAloneGetsTheGroundAndHighlightOnly)
{
    // The opacity lies below the 0.3 expected from the plain screen, so the two encodings below
    // show where the raise happens.
    const StripLook look = StripLook::of({.opacity = 0.1, .highlight = u"bionic"_s, .wordsAfter = 4});
    const ScreenFormSet plain = ScreenFormSet::showing(look, true,
                                                       {DeviceCapability::display, DeviceCapability::strip});
    // Colour, font, spacing and word counts are left out, and the opacity is raised from 0.1 to
    // 0.3.
    EXPECT_EQ(SessionCodec::encode(plain), uR"({"t":"screenForm","strip":true,"o":0.3,"hl":"bionic"})"_s);

    // With stripSubtitles the form carries the whole look, and the opacity stays at 0.1.
    const ScreenFormSet whole = ScreenFormSet::showing(look, true, {DeviceCapability::stripSubtitles});
    EXPECT_EQ(
        SessionCodec::encode(whole),
        uR"({"t":"screenForm","strip":true,"o":0.1,"hl":"bionic","c":4294967295,"fs":1.0,"ls":1.4,"par":false,"wb":6,"wa":4})"_s);
    // Holds only if no value was changed or left out on the way, including the defaults the look
    // was not given, such as 6 words before.
    EXPECT_EQ(whole.look(), look);
}

TEST(SessionScreenMessages, AFormIsBoundedByTheLooksRanges)
{
    // These values are outside the look's ranges, yet the message itself is accepted.
    const auto decoded = SessionCodec::decode(
        uR"({"t":"screenForm","strip":true,"fs":9,"wb":100,"c":255})"_s);
    ASSERT_TRUE(decoded);
    const StripLook look = std::get<ScreenFormSet>(*decoded).look();
    // 9 comes down to 2.6 and 100 to 30, the upper ends of the two ranges.
    EXPECT_EQ(look, StripLook::of({.fontScale = 2.6, .wordsBefore = 30}));
    // 255 is 0x000000FF, so its alpha byte is 0 and the blue in it is not kept.
    EXPECT_EQ(look.color(), 0xFFFFFFFFu) << "a colour without alpha is white";
}

} // namespace
