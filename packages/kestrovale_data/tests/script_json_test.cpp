/*
 * Checks how scripts are written as JSON records and read back. Most tests take one of two paths:
 * a Script goes through encode and decode and is compared with what went in, or a handwritten
 * record goes through decodeJson and its fields or its fault are checked. fullScript supplies the
 * densely filled script that the round trip, the key order and the mutation test share. Together
 * the tests draw the line between input that refuses a whole record and input that costs only one
 * field or one entry.
 */
#include "kestrovale/data/script_json.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;

namespace {

ScriptDecodeResult decodeJson(const char *json)
{
    return ScriptJson::decode(QString::fromUtf8(json));
}

// Sets the optional fields too, so that their keys appear in the written record. A new field has
// to be added here as well as to the key list in WritesKeysInOrderAndOptionalKeysOnlyWhenSet, or
// its round trip goes unchecked.
Script fullScript()
{
    const QString text = QStringLiteral("##>1\nHello *there*\n\nSecond \U0001F600 paragraph");
    ScriptFields f;
    f.id = QStringLiteral("s1abc");
    f.title = QStringLiteral("Keynote \u2014 draft");
    f.source = ScriptSource::file;
    f.languageCode = QStringLiteral("de");
    f.text = text;
    f.readers = {QStringLiteral("Ann"), QStringLiteral("Bo")};
    // Carries microseconds and no zone, while createdAt below ends in Z with milliseconds; the
    // round trip has to keep both forms apart.
    f.updatedAt = *DateTime::parseIso(u"2024-05-01T10:00:00.123456");
    f.coverColor = 4294915935LL;
    f.pinned = true;
    f.hasUnsupportedContent = true;
    f.home = ScriptHome{ScriptHomeKind::cloud, QStringLiteral("h1"), QStringLiteral("Drive")};
    f.rev = 9007199254740993LL; // beyond the integers a double holds exactly
    f.lastEditedBy = EditorRef{QStringLiteral("d1"), QStringLiteral("Laptop")};
    f.createdBy = EditorRef{QStringLiteral("d2"), QStringLiteral("Phone")};
    f.createdAt = *DateTime::parseIso(u"2023-01-02T03:04:05.000Z");
    // Listed with en before de, and the collection ids below with c2 before c1, so a writer or
    // reader that sorted them would fail the comparison.
    f.languageVariants = {{QStringLiteral("en"), QStringLiteral("en_GB")},
                          {QStringLiteral("de"), QStringLiteral("de_AT")}};
    f.primaryLanguagePinned = true;
    f.collectionIds = {QStringLiteral("c2"), QStringLiteral("c1")};
    f.scope = LanguageScope::only({QStringLiteral("de"), QStringLiteral("en")});
    f.sourceText = QStringLiteral("# Hello *there*");
    f.sourceFormat = SourceTextFormat::markdown;
    // The run is half-open and counts UTF-16 units of the raw text: "##>1\n" takes 0 to 4 and
    // "Hello " 5 to 10, so 11 to 18 covers "*there*" with its asterisks. Changing the text means
    // recounting these positions.
    f.format = ScriptFormat({FormatRun{11, 18, FormatStyle{3}}}, {5}, text, true);
    // One id for each of the two blocks that the blank line separates. They must be distinct and
    // not empty, because decoding drops the whole list otherwise, and the version blocks below are
    // keyed by the same ids.
    f.blockIds = QStringList{QStringLiteral("a1b2c"), QStringLiteral("zz9yy")};
    ScriptVersion english{QStringLiteral("en"), QStringLiteral("deepl"), {}};
    // Inserted before a1b2c on purpose: the map keeps insertion order, which is neither the sorted
    // order nor the order of blockIds.
    english.blocks.insert(QStringLiteral("zz9yy"),
                          VersionBlock{QStringLiteral("Second"), QStringLiteral("0123456789abcdef"), false,
                                       QStringLiteral("deepl")});
    english.blocks.insert(QStringLiteral("a1b2c"),
                          VersionBlock{QStringLiteral("Hi"), QStringLiteral("fedcba9876543210"), true,
                                       std::nullopt});
    // The French version has neither engine nor blocks, and must still come back as a version of
    // its own.
    f.versions = {english, ScriptVersion{QStringLiteral("fr"), std::nullopt, {}}};
    return Script(std::move(f));
}

} // namespace

TEST(ScriptJson, RoundTripKeepsEveryField)
{
    const Script script = fullScript();
    const ScriptDecodeResult result = ScriptJson::decode(ScriptJson::encode(script));
    // Ends the test on failure, as the lines below dereference the script.
    ASSERT_TRUE(result.script);
    EXPECT_EQ(result.schemaVersion, 9);
    EXPECT_EQ(*result.script, script);
    // Insertion order of maps is part of the written record.
    EXPECT_EQ(ScriptJson::encode(*result.script), ScriptJson::encode(script));
}

TEST(ScriptJson, RoundTripOfAMinimalScriptFillsCreatedAtAndPlainFormat)
{
    const Script script({.id = QStringLiteral("s2"),
                         .title = QString(),
                         .languageCode = QStringLiteral("en"),
                         .text = QStringLiteral("Hi"),
                         .updatedAt = *DateTime::parseIso(u"2024-01-01T00:00:00.000Z"),
                         .coverColor = 0xFF000000,
                         .sourceFormat = SourceTextFormat::markdown});
    // This round trip is not an identity: the script has no createdAt, and its markdown source
    // format has no source text to describe.
    const Script back = *ScriptJson::tryDecode(ScriptJson::encode(script));
    // A record without createdAt takes the date from updatedAt.
    EXPECT_EQ(back.createdAt(), script.updatedAt());
    // The format of the source is not kept without the source text itself, so it falls back to
    // plain.
    EXPECT_EQ(back.sourceFormat(), SourceTextFormat::plain);
    EXPECT_EQ(back.copyWith({.sourceFormat = SourceTextFormat::markdown}).fields().format, script.format());
}

TEST(ScriptJson, RoundTripKeepsALeadingByteOrderMarkInEveryString)
{
    // U+FEFF at the start of a string is text here, not an encoding mark:
    // dropping it would change the text under its format's fingerprint.
    const QString text = QStringLiteral("\uFEFFHello");
    // The mark counts as one unit of the text, so the run from 1 to 6 covers exactly "Hello".
    // Without the mark the text would be five units long and the run would end beyond it.
    const Script script({.id = QStringLiteral("\uFEFFs4"),
                         .title = QStringLiteral("\uFEFFT"),
                         .languageCode = QStringLiteral("en"),
                         .text = text,
                         .updatedAt = *DateTime::parseIso(u"2024-01-01T00:00:00.000Z"),
                         .coverColor = 0xFF000000,
                         .format = ScriptFormat({FormatRun{1, 6, FormatStyle{1}}}, {}, text)});
    const Script back = *ScriptJson::tryDecode(ScriptJson::encode(script));
    EXPECT_EQ(back.id(), script.id());
    EXPECT_EQ(back.title(), script.title());
    EXPECT_EQ(back.text(), text);
    ASSERT_TRUE(back.format());
    EXPECT_TRUE(back.format()->matches(back.text()));
    EXPECT_EQ(back.format()->runs(), script.format()->runs());
}

TEST(ScriptJson, WritesKeysInOrderAndOptionalKeysOnlyWhenSet)
{
    const Script script({.id = QStringLiteral("s3"),
                         .title = QStringLiteral("T"),
                         .languageCode = QStringLiteral("en"),
                         .text = QStringLiteral("Hi"),
                         .updatedAt = *DateTime::parseIso(u"2024-01-01T00:00:00.000Z"),
                         .coverColor = 4294915935LL});
    // Compares the whole text, so indentation and key order count too. Defaults such as pinned,
    // readers and rev are written even when unchanged, while home, scope or createdAt are left out
    // when unset. The format was not given, yet fmt is written as an empty string: a script built
    // in code gets a plain format of its own.
    EXPECT_EQ(ScriptJson::encode(script), QStringLiteral(R"({
  "schemaVersion": 9,
  "id": "s3",
  "title": "T",
  "source": "local",
  "languageCode": "en",
  "coverColor": 4294915935,
  "pinned": false,
  "updatedAt": "2024-01-01T00:00:00.000Z",
  "text": "Hi",
  "readers": [],
  "rev": 0,
  "fmt": ""
})"));
    // No format at all differs from a plain one: the key disappears instead of holding an empty
    // string.
    const Script unformatted = script.copyWith({.format = Replace<ScriptFormat>::none()});
    EXPECT_FALSE(ScriptJson::toMap(unformatted).contains("fmt"));
    // A scope limited to no language is written as an empty list, whereas the unlimited scope
    // above leaves out the key. Treating both alike would turn one into the other on the next
    // load.
    const Script emptyScope = script.copyWith({.scope = LanguageScope::only({})});
    EXPECT_EQ(ScriptJson::toMap(emptyScope)["scope"].dump(), "[]");

    QStringList keys;
    const OrderedJson full = ScriptJson::toMap(fullScript());
    for (const auto &[key, value] : full.items())
        keys.append(QString::fromStdString(key));
    // Joined into one string, so that a missing, an additional or a moved key each fails the
    // comparison.
    EXPECT_EQ(keys.join(u','),
              QStringLiteral("schemaVersion,id,title,source,languageCode,coverColor,pinned,updatedAt,text,"
                             "readers,hasUnsupportedContent,collectionIds,home,rev,lastEditedBy,createdBy,"
                             "createdAt,languageVariants,primaryLanguagePinned,scope,sourceText,sourceFormat,"
                             "fmt,blockIds,versions"));
}

// The three faults follow the stages of reading: nothing but white space is empty, text that does
// not parse is notJson, and valid JSON of the wrong shape is notAScript. A usable id does not save
// a record whose title, pinned or coverColor has the wrong type.
TEST(ScriptJson, DecodeFaults)
{
    const struct {
        const char *input;
        ScriptDecodeFault fault;
    } cases[] = {
        {"", ScriptDecodeFault::empty},
        {" \n\t ", ScriptDecodeFault::empty},
        {"{", ScriptDecodeFault::notJson},
        {"{\"id\": \"a\",}", ScriptDecodeFault::notJson},
        {"[]", ScriptDecodeFault::notAScript},
        {"42", ScriptDecodeFault::notAScript},
        {"{}", ScriptDecodeFault::notAScript},
        {R"({"id": 5})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "title": 5})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "pinned": "true"})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "coverColor": 1.5})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "readers": ["Ann", 2]})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "updatedAt": 0})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "createdAt": false})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "home": {"id": 1}})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "lastEditedBy": {"label": []}})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "stories": "x"})", ScriptDecodeFault::notAScript},
        {R"({"id": "a", "stories": [1]})", ScriptDecodeFault::notAScript},
    };
    for (const auto &c : cases) {
        const ScriptDecodeResult result = decodeJson(c.input);
        EXPECT_FALSE(result.script) << c.input;
        EXPECT_EQ(result.fault, c.fault) << c.input;
        // A version of 0 does not by itself mean failure, since a readable record without a
        // version reports it too; the fault is what tells them apart.
        EXPECT_EQ(result.schemaVersion, 0) << c.input;
    }
}

// Only id is required. The cases after the minimal record show damage that is repaired locally, in
// contrast to DecodeFaults: home as the number 5 is merely dropped, but a home object whose id is
// a number refuses the record.
TEST(ScriptJson, DecodeDefaultsAndTolerance)
{
    const Script minimal = *decodeJson(R"({"id": "only"})").script;
    EXPECT_EQ(minimal.title(), QString());
    EXPECT_EQ(minimal.source(), ScriptSource::local);
    EXPECT_EQ(minimal.languageCode(), QStringLiteral("en"));
    // In decimal this is 4294915935, the form used in records. It is beyond the signed 32-bit
    // maximum of 2147483647, so the color needs a wider integer on its way through.
    EXPECT_EQ(minimal.coverColor(), 0xFFFF375F);
    EXPECT_EQ(minimal.updatedAt(), DateTime());
    EXPECT_EQ(minimal.createdAt(), DateTime());
    EXPECT_EQ(minimal.text(), QString());
    EXPECT_EQ(minimal.rev(), 0);
    // Unlike a script built in code, a decoded one without fmt has no format.
    EXPECT_FALSE(minimal.format());
    EXPECT_EQ(decodeJson(R"({"id": "only"})").schemaVersion, 0);
    // Only an integer counts as a version, so 9.5 and "9" both read as 0, while 12 is passed on
    // although encode writes 9.
    EXPECT_EQ(decodeJson(R"({"id": "a", "schemaVersion": 9.5})").schemaVersion, 0);
    EXPECT_EQ(decodeJson(R"({"id": "a", "schemaVersion": "9"})").schemaVersion, 0);
    EXPECT_EQ(decodeJson(R"({"id": "a", "schemaVersion": 12})").schemaVersion, 12);

    const auto read = [](const char *json) { return *decodeJson(json).script; };
    EXPECT_FALSE(read(R"({"id": "a", "home": 5})").home());
    EXPECT_TRUE(read(R"({"id": "a", "scope": "en"})").scope().isAny());
    // Entries are filtered one by one: the empty string, the number and the second "de" go, and
    // the order of the rest stays.
    EXPECT_EQ(read(R"({"id": "a", "scope": ["de", "", 3, "de", "en"]})").scope().codes(),
              (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
    // Stricter than the scope: a single duplicate, empty or non-string id discards the whole list
    // rather than just the entry.
    EXPECT_FALSE(read(R"({"id": "a", "blockIds": ["abcde", "abcde"]})").blockIds());
    EXPECT_FALSE(read(R"({"id": "a", "blockIds": ["abcde", ""]})").blockIds());
    EXPECT_FALSE(read(R"({"id": "a", "blockIds": ["abcde", 1]})").blockIds());
    EXPECT_EQ(read(R"({"id": "a", "source": "tape"})").source(), ScriptSource::local);
    EXPECT_EQ(read(R"({"id": "a", "source": "icloud"})").source(), ScriptSource::icloud);
    EXPECT_EQ(read(R"({"id": "a", "source": 3})").source(), ScriptSource::local);
    // Without text, the stories are joined by blank lines. The blank one and the one without text
    // are skipped, so no gap is left between A and B.
    EXPECT_EQ(read(R"({"id": "a", "stories": [{"text": "A"}, {"text": "  "}, {"text": "B"}, {}]})").text(),
              QStringLiteral("A\n\nB"));
    // A null text counts as missing, which lets the stories take over.
    EXPECT_EQ(read(R"({"id": "a", "text": null, "stories": [{"text": "A"}]})").text(), QStringLiteral("A"));
    EXPECT_EQ(read(R"({"id": "a", "updatedAt": "2024-03-04T05:06:07.000Z"})").createdAt(),
              DateTime::parseIso(u"2024-03-04T05:06:07.000Z"));
    // A string that is no date gives the default, whereas a number in the same place refuses the
    // record, as DecodeFaults shows.
    EXPECT_EQ(read(R"({"id": "a", "updatedAt": "not a date"})").updatedAt(), DateTime());
    EXPECT_EQ(read(R"({"id": "a", "collectionIds": ["x", "", 4, "y"]})").collectionIds(),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(read(R"({"id": "a", "languageVariants": {"en": "en_US", "de": 4}})").languageVariants(),
              (OrderedMap<QString>{{QStringLiteral("en"), QStringLiteral("en_US")}}));
    EXPECT_FALSE(read(R"({"id": "a", "sourceText": 5, "sourceFormat": "markdown"})").sourceText());
    EXPECT_EQ(read(R"({"id": "a", "sourceText": "x", "sourceFormat": "rtf"})").sourceFormat(),
              SourceTextFormat::plain);
    EXPECT_EQ(read(R"({"id": "a", "coverColor": 4294915935})").coverColor(), 4294915935LL);
}

TEST(ScriptJson, DatesBeyondFourDigitYearsSurviveTheNextLoad)
{
    // The wall time of the last year at -14:00 is year 10000 in UTC.
    const Script read
        = *decodeJson(
               R"({"id": "a", "updatedAt": "9999-12-31T23:59:59-14:00", "createdAt": "-010000-01-01T00:00:00Z"})")
               .script;
    // 23:59:59 plus 14 hours is 13:59:59 on the following day, in a year that needs the signed
    // six-digit form to be written and read again.
    EXPECT_EQ(read.updatedAt(), DateTime::parseIso(u"+010000-01-01T13:59:59Z"));
    EXPECT_EQ(read.createdAt(), DateTime::parseIso(u"-010000-01-01T00:00:00Z"));
    const Script again = *ScriptJson::decode(ScriptJson::encode(read)).script;
    EXPECT_EQ(again.updatedAt(), read.updatedAt());
    EXPECT_EQ(again.createdAt(), read.createdAt());
    // Writing has to be stable as well: saving a loaded record again must not alter its text.
    EXPECT_EQ(ScriptJson::encode(again), ScriptJson::encode(read));

    // An instant beyond the range is no date: the record's defaults stand.
    const Script beyond
        = *decodeJson(
               R"({"id": "a", "updatedAt": "+999999-12-31T23:59:59Z", "createdAt": "-999999-01-01T00:00:00Z"})")
               .script;
    EXPECT_EQ(beyond.updatedAt(), DateTime());
    EXPECT_EQ(beyond.createdAt(), DateTime());
}

TEST(ScriptJson, FormatIsDecodedAgainstTheText)
{
    const Script empty = *decodeJson(R"({"id": "a", "text": "Hi", "fmt": ""})").script;
    // An empty fmt means plain formatting, bound to the text it came with.
    EXPECT_EQ(empty.format(), ScriptFormat::empty(QStringLiteral("Hi")));
    // Formatting that cannot be read is lost on its own; the script still decodes.
    EXPECT_FALSE(decodeJson(R"({"id": "a", "text": "Hi", "fmt": "garbage"})").script->format());
    EXPECT_FALSE(decodeJson(R"({"id": "a", "text": "Hi", "fmt": 7})").script->format());

    const char *stale = R"({"id": "a", "text": "Hi", "fmt": "@0123456789abcdef b0.90 s44 !"})";
    const Script kept = *decodeJson(stale).script;
    ASSERT_TRUE(kept.format());
    // The string is written back character for character, even though it stands beside a text as
    // short as "Hi".
    EXPECT_EQ(ScriptJson::toMap(kept)["fmt"], "@0123456789abcdef b0.90 s44 !");
}

// Of the five entries two survive. The number and the entry with an empty lang are dropped, and so
// is the second "de", which leaves the blocks of the first in place; "fr" stays although its
// blocks are a list.
TEST(ScriptJson, VersionsAreReadTolerantly)
{
    const Script script = *decodeJson(R"({"id": "a", "versions": [
        5,
        {"lang": ""},
        {"lang": "de", "engine": "", "blocks": {
            "ok001": {"text": "Hallo", "src": "0000000000000000", "touched": true, "engine": "x"},
            "bad01": {"text": 1, "src": "0"},
            "bad02": "text",
            "ok002": {"text": "Welt", "src": "1", "touched": "yes"}}},
        {"lang": "de", "blocks": {}},
        {"lang": "fr", "blocks": []}
    ]})")
                               .script;
    ASSERT_EQ(script.versions().size(), 2);
    const ScriptVersion &german = script.versions()[0];
    EXPECT_EQ(german.lang, QStringLiteral("de"));
    // An empty engine name reads as no engine.
    EXPECT_FALSE(german.engine);
    // bad01 goes because its text is a number and bad02 because it is no object; their neighbors
    // keep their order.
    EXPECT_EQ(german.blocks.keys(), (QList<QString>{QStringLiteral("ok001"), QStringLiteral("ok002")}));
    EXPECT_TRUE(german.blocks.find(QStringLiteral("ok001"))->touched);
    EXPECT_EQ(german.blocks.find(QStringLiteral("ok001"))->engine, QStringLiteral("x"));
    // A touched value that is not a boolean reads as false and does not cost the block.
    EXPECT_FALSE(german.blocks.find(QStringLiteral("ok002"))->touched);
    EXPECT_TRUE(script.versions()[1].blocks.isEmpty());
}

TEST(ScriptJson, DecodeNeverThrowsOnMutatedRecords)
{
    const std::string record = ScriptJson::encode(fullScript()).toStdString();
    // The fixed seed and plain remainders instead of library distributions make each run produce
    // the same mutations, so a failure can be repeated.
    std::mt19937 random(20261219);
    // Mostly JSON punctuation, digits and letters of true, false and null, so that edits often
    // stay close to valid JSON. The size less one leaves out the terminating zero.
    const char alphabet[] = "{}[]\":,0123456789.eE-+ntfrualsx\\ \n";
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = record;
        if (round % 3 == 0) {
            // Every third round cuts the record instead; adding one to the size lets the length
            // range from 0 up to the whole record.
            mutated.resize(random() % (mutated.size() + 1));
        } else {
            const int edits = 1 + int(random() % 8);
            for (int e = 0; e < edits; ++e) {
                // The remainder needs a text that is not empty. At most 8 edits remove at most 4
                // bytes each, 32 in all, far fewer than the record has.
                const size_t at = random() % mutated.size();
                const char c = alphabet[random() % (sizeof(alphabet) - 1)];
                switch (random() % 3) {
                case 0:
                    mutated[at] = c;
                    break;
                case 1:
                    mutated.insert(mutated.begin() + long(at), c);
                    break;
                default:
                    mutated.erase(at, 1 + random() % 4);
                    break;
                }
            }
        }
        // An edit may split a multi-byte character; the conversion from UTF-8 puts replacement
        // characters in place of the broken bytes.
        const ScriptDecodeResult result = ScriptJson::decode(QString::fromStdString(mutated));
        // Exactly one of the two must be set: a script or a fault, not both and not neither.
        EXPECT_NE(result.script.has_value(), result.fault.has_value());
    }
}

TEST(ScriptJson, LoneSurrogateEscapesFromOtherWritersReadAsReplacementCharacters)
{
    // Writers that keep lone surrogates escape them; such a record is read,
    // not refused, and escaped pairs and escaped backslashes stay as they are.
    const ScriptDecodeResult result = decodeJson(
        R"({"id": "a", "title": "x\ud800y\udc00z", "text": "\ud83d\ude00 \\ud800 \"\ud83d\""})");
    ASSERT_TRUE(result.script);
    EXPECT_EQ(result.script->title(), QStringLiteral("x\uFFFDy\uFFFDz"));
    EXPECT_EQ(result.script->text(), QStringLiteral("\U0001F600 \\ud800 \"\uFFFD\""));
    // An escape with too few digits is a syntax error, not a lone surrogate.
    EXPECT_EQ(decodeJson(R"({"id": "a", "title": "\u12"})").fault, ScriptDecodeFault::notJson);
}
