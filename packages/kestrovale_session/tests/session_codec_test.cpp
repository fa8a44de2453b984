/*
 * Checks SessionCodec in both directions, mostly through one table. Each row gives a wire text,
 * the message it must decode to or nullopt when the frame is to be refused, and, where the written
 * form differs from the input, the text to be written. The helpers before the table build deep or
 * crowded texts and the snapshot expectations, so a row states just what differs from an empty
 * snapshot. Two tests outside the table cover the length limit and the spelling of integers and
 * reals, which need computed sizes or a direct look at the written text.
 */
#include "codec_table.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// nested(64) is the object plus 63 arrays, the innermost of them empty. The table uses 64 as the
// deepest text still read and 65 as the first one refused, which fixes the limit from both sides.
// Pass 2 or more: with 1 there would be no array, "x" would stand without a value, and the text
// would be bad JSON for a reason other than depth.
QString nested(int levels)
{
    // The top-level object is the first level; the rest are arrays.
    return uR"({"t":"bye","x":)"_s + QString(levels - 1, u'[') + QString(levels - 1, u']') + u'}';
}

// A snapshot object whose known keys stand among more unknown ones than
// the reader walks without an index, with "rev" repeated at the end.
QString snapshotAmongUnknownKeys()
{
    // Each member brings its own trailing comma, so the block can stand in front of a known key
    // but not last in the object, where the comma would make the JSON invalid.
    QString keys;
    for (int i = 0; i < 40; ++i)
        keys += QStringLiteral("\"u%1\":[%1],").arg(i);
    // The same 40 keys go in twice, so 80 unknown members surround the known ones and the unknown
    // names repeat as well. "rev" is 7 after the first 40 and 8 at the end. The row expects 8, so
    // a lookup that stops at the first match fails it.
    return uR"({"t":"snap","snapshot":{)"_s + keys + uR"("rev":7,"theme":"night",)"_s + keys
        + uR"("rev":8}})"_s;
}

// The value that an empty snapshot object decodes to. An absent "pos" reads as no position, which
// is written back as null.
SessionSnapshot emptySnapshotWithoutPosition()
{
    SessionSnapshot snapshot;
    // Cleared explicitly, so that the expectation doesn't depend on what the default constructor
    // puts there.
    snapshot.position.reset();
    return snapshot;
}

// Builds a row's expected message from the empty snapshot and the few fields that the row sets.
// The lambda must take the snapshot by reference: a by-value parameter would compile too, but
// would change a copy and leave the expectation at its defaults.
SessionSnapshotMessage snapWith(auto change)
{
    SessionSnapshotMessage message{emptySnapshotWithoutPosition()};
    change(message.snapshot);
    return message;
}

// The written form of a snapshot whose keys are all defaults but "pos".
QString snapText(const QString &changed)
{
    // Key order and spelling are both part of the expectation: the reals speed and font keep their
    // fraction as 1.0, while rev and reset are bare integers. Rows with another value call replace
    // on the result, which substitutes each occurrence, so the pattern has to be unique. "rev":0
    // with its quotes and colon is; a bare 0 would hit several places.
    QString keys
        = uR"("rev":0,"scriptId":"","hash":"","mode":"rirurOzari","phase":"idle","playing":false,)"
          uR"("speed":1.0,"font":1.0,"pos":null,"reset":0,"rm":"glow","hl":true,"hlLead":0,"line":true,)"
          uR"("linePos":0.35,"pills":false,"theme":"classic")"_s;
    // Optional keys such as "themeC", "present" and "vc" follow "theme" and are written just when
    // they hold something. The argument therefore begins with its own comma, as in ,"vc":"deaf",
    // and an empty one closes the object right after "theme".
    return uR"({"t":"snap","snapshot":{)"_s + keys + changed + u"}}"_s;
}

using Row = kestrovale::testing::CodecRow;

// Refusing a frame and dropping a value are different outcomes, and the same input can lead to
// either. An unknown mode falls back to the default inside a snapshot but refuses a setMode
// command. A position of 1e400 reads as 0 in voiceSource but refuses voiceProgress. A text as "hl"
// is ignored beside "rm" but refuses a snapshot without it. A number among a script's readers is
// left out, while one among a version's blocks refuses the frame. The outcome for a new row has to
// come from its own message, not from a similar one.
std::vector<Row> rows()
{
    // The longest key share accepted: 256 units pass, and the row that appends one more c to make
    // 257 is refused. A challenge also needs one to three shares, none of them empty.
    const QString longest(256, u'c');
    // clang-format off
    std::vector<Row> table = {
        // handshake
        {"hello with only role", uR"({"t":"hello","role":"display"})"_s, SessionHello{.role = SessionRole::display},
         uR"({"t":"hello","v":4,"id":"","name":"","role":"display"})"_s},
        {"hello of a call: v 6 is 4", uR"({"t":"hello","v":6,"id":"d1","name":"Desk","role":"host","kind":"desktop","call":true})"_s,
         SessionHello{.version = 4, .id = u"d1"_s, .name = u"Desk"_s, .role = SessionRole::host, .kind = DeviceKind::desktop, .call = true}},
        {"hello with a kind of another case", uR"({"t":"hello","role":"controller","kind":"TV","sec":"s","pk":"p","call":1})"_s,
         SessionHello{.role = SessionRole::controller, .sec = u"s"_s, .pk = u"p"_s},
         uR"({"t":"hello","v":4,"id":"","name":"","role":"controller","sec":"s","pk":"p"})"_s},
        {"hello with an unknown role", uR"({"t":"hello","role":"viewer"})"_s, std::nullopt},
        {"hello without role", uR"({"t":"hello","v":4})"_s, std::nullopt},
        {"hello whose name is a number", uR"({"t":"hello","role":"host","name":5})"_s, std::nullopt},
        {"hello with v 4.9 reads 4", uR"({"t":"hello","v":4.9,"role":"host"})"_s, SessionHello{.role = SessionRole::host},
         uR"({"t":"hello","v":4,"id":"","name":"","role":"host"})"_s},
        {"hello with a huge exponent in v", uR"({"t":"hello","v":1e400,"role":"host"})"_s, std::nullopt},
        {"hello with a v beyond 64 bits", uR"({"t":"hello","v":9223372036854775808,"role":"host"})"_s, std::nullopt},
        {"hello with a v of 2^64", uR"({"t":"hello","v":18446744073709551616,"role":"host"})"_s, std::nullopt},
        {"hello with a v below 64 bits", uR"({"t":"hello","v":-9223372036854775809,"role":"host"})"_s, std::nullopt},
        {"hello with a real v where those below 64 bits land", uR"({"t":"hello","v":-9.223372036854775808e18,"role":"host"})"_s,
         std::nullopt},
        {"hello of a call with the lowest v", uR"({"t":"hello","v":-9223372036854775808,"role":"host","call":true})"_s,
         SessionHello{.version = std::numeric_limits<qint64>::max() - 1, .role = SessionRole::host, .call = true},
         uR"({"t":"hello","v":-9223372036854775808,"id":"","name":"","role":"host","call":true})"_s},
        {"call ready", uR"({"t":"callReady","hostId":"h","hostName":"H","mac":"m"})"_s,
         SessionCallReady{u"h"_s, u"H"_s, u"m"_s}},
        {"call", uR"({"t":"call","inv":"kestrovale://join?r=1"})"_s, SessionCall{u"kestrovale://join?r=1"_s}},
        {"call without invite", uR"({"t":"call"})"_s, std::nullopt},
        {"auth with three shares", uR"({"t":"auth","pk":["a","b","c"]})"_s, SessionAuthChallenge{{u"a"_s, u"b"_s, u"c"_s}}},
        {"auth share of 256 units", uR"({"t":"auth","pk":[")"_s + longest + uR"("]})"_s, SessionAuthChallenge{{longest}}},
        {"auth share of 257 units", uR"({"t":"auth","pk":[")"_s + longest + uR"(c"]})"_s, std::nullopt},
        {"auth without shares", uR"({"t":"auth","pk":[]})"_s, std::nullopt},
        {"auth with four shares", uR"({"t":"auth","pk":["a","b","c","d"]})"_s, std::nullopt},
        {"auth with an empty share", uR"({"t":"auth","pk":["a",""]})"_s, std::nullopt},
        {"confirmations", uR"({"t":"authOk","mac":["x","y"]})"_s, SessionAuthConfirm{{u"x"_s, u"y"_s}}},
        {"confirmation that is a number", uR"({"t":"authOk","mac":["x",1]})"_s, std::nullopt},
        {"welcome of an unknown host", uR"({"t":"welcome","v":4,"hostId":"h","hostName":"H","session":"s"})"_s,
         SessionWelcome{.hostId = u"h"_s, .hostName = u"H"_s, .session = u"s"_s}},
        {"welcome writes kind first", uR"({"t":"welcome","session":"s","mac":"m","pt":"","kind":"phone"})"_s,
         SessionWelcome{.kind = DeviceKind::phone, .session = u"s"_s, .pairingToken = u""_s, .mac = u"m"_s},
         uR"({"t":"welcome","kind":"phone","v":4,"hostId":"","hostName":"","session":"s","pt":"","mac":"m"})"_s},
        {"welcome with a token that is a flag", uR"({"t":"welcome","pt":true})"_s, std::nullopt},
        {"bye without reason", uR"({"t":"bye"})"_s, SessionBye{}, uR"({"t":"bye","reason":null})"_s},
        {"bye", uR"({"t":"bye","reason":"host closed"})"_s, SessionBye{u"host closed"_s}},
        {"bye with a numbered reason", uR"({"t":"bye","reason":3})"_s, std::nullopt},
        {"key offer", uR"({"t":"kex","k":"BPk"})"_s, SessionKeyOffer{u"BPk"_s}},
        {"key offer without key", uR"({"t":"kex","k":null})"_s, std::nullopt},
        {"sealed frame", uR"({"t":"enc","n":"AAE","b":"c2Vh"})"_s, SessionEncryptedFrame{u"AAE"_s, u"c2Vh"_s}},
        {"sealed frame without body", uR"({"t":"enc","n":"AAE"})"_s, std::nullopt},
        // prompter
        {"script", uR"({"t":"script","id":"s1","title":"T","lang":"de","text":"Hallo é","readers":["r"],"hash":"0011223344556677","fmt":"b:0-1"})"_s,
         SessionScriptMessage{.id = u"s1"_s, .title = u"T"_s, .lang = u"de"_s, .text = u"Hallo é"_s, .readers = {u"r"_s},
                              .hash = u"0011223344556677"_s, .fmt = u"b:0-1"_s}},
        {"script with an empty format", uR"({"t":"script","fmt":"","readers":["a",2,"b"]})"_s,
         SessionScriptMessage{.readers = {u"a"_s, u"b"_s}},
         uR"({"t":"script","id":"","title":"","lang":"","text":"","readers":["a","b"],"hash":""})"_s},
        {"script whose readers are a text", uR"({"t":"script","readers":"r"})"_s, std::nullopt},
        {"script request without hash", uR"({"t":"needScript"})"_s, SessionScriptRequest{}, uR"({"t":"needScript","have":null})"_s},
        {"script request", uR"({"t":"needScript","have":"0011223344556677"})"_s, SessionScriptRequest{u"0011223344556677"_s}},
        {"snapshot with no keys", uR"({"t":"snap","snapshot":{}})"_s, SessionSnapshotMessage{emptySnapshotWithoutPosition()},
         snapText({})},
        {"snapshot of a plain read from hl", uR"({"t":"snap","snapshot":{"hl":false,"pos":3}})"_s,
         snapWith([](SessionSnapshot &s) { s.readingMode = u"plain"_s; s.position = 3; }),
         snapText({}).replace(uR"("pos":null)"_s, uR"("pos":3)"_s).replace(uR"("rm":"glow","hl":true)"_s, uR"("rm":"plain","hl":false)"_s)},
        {"snapshot whose hl is a text beside rm", uR"({"t":"snap","snapshot":{"rm":"glow","hl":"x"}})"_s,
         SessionSnapshotMessage{emptySnapshotWithoutPosition()}, snapText({})},
        {"snapshot whose hl is a text without rm", uR"({"t":"snap","snapshot":{"hl":"x"}})"_s, std::nullopt},
        {"snapshot with playing as a text", uR"({"t":"snap","snapshot":{"playing":"true"}})"_s, std::nullopt},
        {"snapshot with an unknown mode", uR"({"t":"snap","snapshot":{"mode":"manual","phase":7}})"_s,
         SessionSnapshotMessage{emptySnapshotWithoutPosition()}, snapText({})},
        {"snapshot colours with 1.9", uR"({"t":"snap","snapshot":{"themeC":[1,2,1.9,4,"x",5],"present":["d1",3],"vc":7}})"_s,
         snapWith([](SessionSnapshot &s) { s.themeColors = QList<qint64>{1, 2, 1, 4, 5}; s.presentTo = {u"d1"_s}; }),
         snapText(uR"(,"themeC":[1,2,1,4,5],"present":["d1"])"_s)},
        {"snapshot with three colours", uR"({"t":"snap","snapshot":{"themeC":[1,2,3],"vc":"deaf"}})"_s,
         snapWith([](SessionSnapshot &s) { s.voiceCause = u"deaf"_s; }), snapText(uR"(,"vc":"deaf")"_s)},
        {"snapshot colours of four items, one a text", uR"({"t":"snap","snapshot":{"themeC":[1,2,3,"4"]}})"_s,
         SessionSnapshotMessage{emptySnapshotWithoutPosition()}, snapText({})},
        {"snapshot colour with a huge exponent", uR"({"t":"snap","snapshot":{"themeC":[1,2,3,4,1e400]}})"_s, std::nullopt},
        {"snapshot position with a huge exponent", uR"({"t":"snap","snapshot":{"pos":1e400}})"_s, std::nullopt},
        {"snapshot revision beyond 64 bits", uR"({"t":"snap","snapshot":{"rev":99999999999999999999}})"_s, std::nullopt},
        {"snapshot speed with a huge exponent", uR"({"t":"snap","snapshot":{"speed":-1e400}})"_s, std::nullopt},
        {"snapshot speed too small for a double", uR"({"t":"snap","snapshot":{"speed":1e-400,"font":2}})"_s,
         snapWith([](SessionSnapshot &s) { s.speed = 0.0; s.fontScale = 2.0; }),
         snapText({}).replace(uR"("speed":1.0,"font":1.0)"_s, uR"("speed":0.0,"font":2.0)"_s)},
        {"snapshot speed of 400 zeros after the point", uR"({"t":"snap","snapshot":{"speed":0.)"_s + QString(400, u'0') + uR"(1}})"_s,
         snapWith([](SessionSnapshot &s) { s.speed = 0.0; }),
         snapText({}).replace(uR"("speed":1.0)"_s, uR"("speed":0.0)"_s)},
        {"snapshot speed of 400 digits", uR"({"t":"snap","snapshot":{"speed":1)"_s + QString(400, u'0') + uR"(}})"_s, std::nullopt},
        {"snapshot that is a list", uR"({"t":"snap","snapshot":[]})"_s, std::nullopt},
        {"seek to 12.7 is 12", uR"({"t":"cmd","command":{"kind":"seek","pos":12.7}})"_s, SessionCommandMessage{SeekTo{12}},
         uR"({"t":"cmd","command":{"kind":"seek","pos":12}})"_s},
        {"seek to a text", uR"({"t":"cmd","command":{"kind":"seek","pos":"12"}})"_s, std::nullopt},
        {"seek with a huge exponent", uR"({"t":"cmd","command":{"kind":"seek","pos":1E999}})"_s, std::nullopt},
        {"speed 5 reads 5.0", uR"({"t":"cmd","command":{"kind":"setSpeed","speed":5}})"_s, SessionCommandMessage{SetSpeed{5.0}},
         uR"({"t":"cmd","command":{"kind":"setSpeed","speed":5.0}})"_s},
        {"font nudge", uR"({"t":"cmd","command":{"kind":"nudgeFont","delta":-0.25}})"_s, SessionCommandMessage{NudgeFontScale{-0.25}}},
        {"mode", uR"({"t":"cmd","command":{"kind":"setMode","mode":"autoScroll"}})"_s, SessionCommandMessage{SetMode{SessionMode::autoScroll}}},
        {"unknown mode", uR"({"t":"cmd","command":{"kind":"setMode","mode":"manual"}})"_s, std::nullopt},
        {"unknown command", uR"({"t":"cmd","command":{"kind":"rewind"}})"_s, std::nullopt},
        {"play with a stray key", uR"({"t":"cmd","command":{"kind":"play","pos":1}})"_s, SessionCommandMessage{PlayCommand{}},
         uR"({"t":"cmd","command":{"kind":"play"}})"_s},
        {"version", uR"({"t":"scriptVersion","orig":"h","lang":"en","blocks":["a","b"],"ids":["1","2"],"f":"strip"})"_s,
         ScriptVersionMessage{u"h"_s, u"en"_s, {u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}, true}},
        {"version with a language but no blocks", uR"({"t":"scriptVersion","orig":"h","lang":"en","ids":["1"]})"_s,
         ScriptVersionMessage{u"h"_s}, uR"({"t":"scriptVersion","orig":"h"})"_s},
        {"version with a language and no blocks in its list", uR"({"t":"scriptVersion","orig":"h","lang":"en","blocks":[],"ids":["1"]})"_s,
         ScriptVersionMessage{u"h"_s}, uR"({"t":"scriptVersion","orig":"h"})"_s},
        {"version with a numbered block", uR"({"t":"scriptVersion","orig":"h","lang":"en","blocks":["a",1]})"_s, std::nullopt},
        {"version with a numbered id", uR"({"t":"scriptVersion","orig":"h","lang":"en","blocks":["a"],"ids":[1],"f":"Strip"})"_s,
         ScriptVersionMessage{u"h"_s, u"en"_s, {u"a"_s}}, uR"({"t":"scriptVersion","orig":"h","lang":"en","blocks":["a"]})"_s},
        {"version without its script", uR"({"t":"scriptVersion","lang":"en"})"_s, std::nullopt},
        // voice
        {"voice inputs whose reason is a number", uR"({"t":"voiceInputs","ok":false,"why":3,"in":[{"id":""},{"id":"a"}],"ch":""})"_s,
         VoiceInputs{.inputs = {{u"a"_s, u""_s, false}}},
         uR"({"t":"voiceInputs","ok":false,"in":[{"id":"a","name":""}]})"_s},
        {"token position with a huge exponent", uR"({"t":"voiceSource","on":true,"rev":"h","pos":1e400})"_s,
         VoiceSourceSet{.on = true, .rev = u"h"_s}, uR"({"t":"voiceSource","on":true,"rev":"h","pos":0})"_s},
        {"token position beyond 64 bits", uR"({"t":"voiceSource","pos":9223372036854775808})"_s, VoiceSourceSet{},
         uR"({"t":"voiceSource","on":false,"rev":"","pos":0})"_s},
        {"progress with a huge exponent", uR"({"t":"voiceProgress","rev":"h","pos":1e400})"_s, std::nullopt},
        // the frame
        {"tag in another case", uR"({"t":"Hello","role":"host"})"_s, std::nullopt},
                {"unknown tag", uR"({"t":"nope"})"_s, std::nullopt},
        {"tag that is a number", uR"({"t":1})"_s, std::nullopt},
        {"no tag", uR"({"k":"a"})"_s, std::nullopt},
        {"top-level array", uR"([{"t":"bye"}])"_s, std::nullopt},
        {"null", u"null"_s, std::nullopt},
        {"not JSON", uR"({"t":"bye",})"_s, std::nullopt},
        {"a trailing second object", uR"({"t":"bye","reason":"a"}{"t":"bye"})"_s, std::nullopt},
        {"trailing white space", u" {\"t\":\"bye\",\"reason\":\"a\"}\n "_s, SessionBye{u"a"_s}, uR"({"t":"bye","reason":"a"})"_s},
        {"a leading zero", uR"({"t":"bye","x":01})"_s, std::nullopt},
        {"a point without digits", uR"({"t":"bye","x":1.})"_s, std::nullopt},
        {"a repeated key keeps its last value", uR"({"t":"bye","t":"kex","k":"a","k":"b"})"_s, SessionKeyOffer{u"b"_s},
         uR"({"t":"kex","k":"b"})"_s},
        {"a key given three times, first as a list and an object", uR"({"t":"kex","k":["a"],"x":1,"k":{"y":[2]},"k":"c"})"_s,
         SessionKeyOffer{u"c"_s}, uR"({"t":"kex","k":"c"})"_s},
        {"a list given twice in a nested object", uR"({"t":"snap","snapshot":{"present":["a"],"theme":"night","present":["b",1,"c"]}})"_s,
         snapWith([](SessionSnapshot &s) { s.theme = u"night"_s; s.presentTo = {u"b"_s, u"c"_s}; }),
         snapText(uR"(,"present":["b","c"])"_s).replace(u"classic"_s, u"night"_s)},
        {"a list given again as a text", uR"({"t":"snap","snapshot":{"themeC":[1,2,3,4],"present":["a"],"themeC":"x","present":"b"}})"_s,
         snapWith([](SessionSnapshot &) {}), snapText(QString())},
        {"known keys among many unknown ones, one repeated", snapshotAmongUnknownKeys(),
         snapWith([](SessionSnapshot &s) { s.rev = 8; s.theme = u"night"_s; }),
         snapText(QString()).replace(uR"("rev":0)"_s, uR"("rev":8)"_s).replace(u"classic"_s, u"night"_s)},
        {"a rev below 64 bits", uR"({"t":"snap","snapshot":{"rev":-9223372036854775809}})"_s, std::nullopt},
        {"a rev of 2^64", uR"({"t":"snap","snapshot":{"rev":18446744073709551616}})"_s, std::nullopt},
        {"the lowest rev", uR"({"t":"snap","snapshot":{"rev":-9223372036854775808}})"_s,
         snapWith([](SessionSnapshot &s) { s.rev = std::numeric_limits<qint64>::min(); }),
         snapText(QString()).replace(uR"("rev":0)"_s, uR"("rev":-9223372036854775808)"_s)},
        {"integers of 18 digits and of 19", uR"({"t":"snap","snapshot":{"rev":-999999999999999999,"reset":9223372036854775807}})"_s,
         snapWith([](SessionSnapshot &s) { s.rev = -999'999'999'999'999'999; s.resetNonce = std::numeric_limits<qint64>::max(); }),
         snapText(QString()).replace(uR"("rev":0)"_s, uR"("rev":-999999999999999999)"_s)
             .replace(uR"("reset":0)"_s, uR"("reset":9223372036854775807)"_s)},
        {"an escaped pair", uR"({"t":"kex","k":"\ud83d\ude00\u00e9"})"_s, SessionKeyOffer{u"\U0001F600é"_s},
         u"{\"t\":\"kex\",\"k\":\"\U0001F600é\"}"_s},
        {"a raw control character in a text", u"{\"t\":\"kex\",\"k\":\"a\u0001b\"}"_s, std::nullopt},
        {"an escaped lone surrogate", uR"({"t":"kex","k":"\ud800"})"_s, std::nullopt},
        {"nesting of 64 levels", nested(64), SessionBye{}, uR"({"t":"bye","reason":null})"_s},
        {"nesting of 65 levels", nested(65), std::nullopt},
        {"deep values that no message reads", uR"({"t":"bye","reason":"a","x":[[[[[{"k":[1,"s",true,null,{}]}]]]]]})"_s,
         SessionBye{u"a"_s}, uR"({"t":"bye","reason":"a"})"_s},
        {"a leading zero nested deep", uR"({"t":"bye","x":[[[[[[01]]]]]]})"_s, std::nullopt},
        {"a lone surrogate nested deep", uR"({"t":"bye","x":[[[[{"\ud800":1}]]]]})"_s, std::nullopt},
        {"a bare word nested deep", uR"({"t":"bye","x":[[[[[[nul]]]]]]})"_s, std::nullopt},
    };
    // clang-format on
    return table;
}

// The "v" of a hello carries the call flag as an offset of 2: version 4 with a call is written as
// 6, and reading takes the 2 off again. The row with the lowest 64-bit number pins down the wrap:
// -2^63 minus 2 becomes 2^63 - 2, which is max() - 1, and writing adds 2 to get back to -2^63.
// Fractions are cut, so 4.9 reads as 4. An integer outside 64 bits is refused, and so is the real
// -9.223372036854775808e18, though it equals the lowest integer.
TEST(SessionCodec, ReadsAndWritesEveryWireText)
{
    // Theme colours combine several rules. [1,2,1.9,4,"x",5] loses its text and has 1.9 cut to 1,
    // leaving 1,2,1,4,5. [1,2,3,"4"] keeps three numbers, fewer than the four needed, so the list
    // counts as absent without refusing the snapshot. A later duplicate replaces the earlier value
    // completely: "themeC":"x" after a good list leaves no colours. Values that no message reads
    // must still be valid JSON, so 01 deep inside "x" refuses the frame.
    kestrovale::testing::expectCodecRows(rows());
}

// The limit counts the UTF-16 units of the whole frame, not bytes and not the key alone. A frame
// of exactly maxTextUnits must decode with its key complete.
TEST(SessionCodec, ParsesTheLongestTextAndRefusesOneUnitMore)
{
    const QString frame = uR"({"t":"kex","k":""})"_s;
    QString longest = frame;
    // The empty frame has 18 units and ends in a quote and a brace, so size() - 2 is index 16,
    // between the two quotes, and the filler becomes the key. Each k is one unit and needs no
    // escape, which makes the total 18 + (maxTextUnits - 18).
    longest.insert(frame.size() - 2, QString(SessionCodec::maxTextUnits - frame.size(), u'k'));
    ASSERT_EQ(longest.size(), SessionCodec::maxTextUnits);
    const auto decoded = SessionCodec::decode(longest);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::get<SessionKeyOffer>(*decoded).key.size(), SessionCodec::maxTextUnits - frame.size());

    // Index 16 is still inside the quotes, so the text stays well formed and its length is the one
    // thing that can make decode return nullopt.
    longest.insert(frame.size() - 2, u'k');
    EXPECT_EQ(SessionCodec::decode(longest), std::nullopt);
}

// A whole real must stay recognizable as a real in the text. A round trip alone wouldn't notice
// 3.0 written as 3, because an integer is also accepted for a speed and gives the same double, so
// the text itself is checked first.
TEST(SessionCodec, WritesAWholeRealWithAFractionAndAnIntegerWithout)
{
    SessionSnapshot snapshot;
    // No double holds this value exactly: a detour through one would give 9223372036854775808,
    // which is outside the type.
    snapshot.rev = std::numeric_limits<qint64>::max();
    snapshot.speed = 3.0;
    snapshot.fontScale = 1e20;
    const QString written = SessionCodec::encode(SessionSnapshotMessage{snapshot});
    // The comma in the pattern shows that the number ends there, with no fraction or exponent
    // after it.
    EXPECT_TRUE(written.contains(uR"("rev":9223372036854775807,)"_s)) << written.toStdString();
    EXPECT_TRUE(written.contains(uR"("speed":3.0,"font":1e+20,)"_s)) << written.toStdString();
    EXPECT_EQ(SessionCodec::decode(written), SessionMessage(SessionSnapshotMessage{snapshot}));
}

} // namespace
