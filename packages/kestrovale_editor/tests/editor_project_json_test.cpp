/*
 * Checks how a project is read from JSON by EditorProjectJson::fromMap and written back by toMap.
 * Reading is lenient about absent keys, unknown enum names and incomplete list entries, which give
 * defaults or are dropped, but a plain value of the wrong type fails the whole read. Writing is
 * exact, so the tests compare dumped text including key order and number form. Most inputs go
 * through read, and the table of tricky inputs writes one part of the project back to show what
 * the read made of it.
 */
#include "kestrovale/editor/editor_project_json.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

// The order of the keys and forms such as 30.0 and 1.0 are part of what is compared, so a
// reordered key fails the test. Optional values like the style's anchor are not written when they
// are absent.
constexpr const char *defaultProjectText
    = R"({"schemaVersion":1,"name":"Untitled","format":{"width":1080,"height":1920,"fps":30.0},"sources":[],)"
      R"("tracks":[],"captions":{"cues":[],"style":{"kind":"karaoke","position":"bottom","sizeScale":1.0}},)"
      R"("volume":{"points":[]},"snapToClips":true})";

// Parses and converts in one step. The result holds either the project or the type error, so
// callers check it before they use the project.
Result<EditorProject, JsonTypeError> read(const std::string &text)
{
    return EditorProjectJson::fromMap(parseJson(QString::fromStdString(text)));
}

// One read of a tricky input, and the exact text that one part of the
// project then writes.
struct TrickyInput {
    std::string name;
    std::string input;
    // The top-level key whose value is compared. It has to be one that toMap writes, because the
    // test looks it up with at().
    const char *part;
    std::string written;
};

// Prints the input, since that is what someone needs to repeat a failing read.
void PrintTo(const TrickyInput &row, std::ostream *out)
{
    *out << row.input;
}

class TrickyInputs : public ::testing::TestWithParam<TrickyInput>
{};

} // namespace

// Ties three things together: what {} reads as, the default-constructed project, and the text that
// project writes. A changed default has to be changed in defaultProjectText as well.
TEST(EditorProjectJson, AnEmptyObjectReadsAsTheDefaultProjectAndWritesEveryKey)
{
    const auto project = read("{}");
    ASSERT_TRUE(project);
    EXPECT_EQ(*project, EditorProject());
    EXPECT_EQ(EditorProjectJson::toMap(*project).dump(), defaultProjectText);
}

// The version does not decide how the rest is read, and a version of 7 is not refused.
TEST(EditorProjectJson, ASchemaVersionOfSevenOrNoneReadsLikeAnyOther)
{
    EXPECT_EQ(*read(R"({"schemaVersion":7,"name":"A"})"), *read(R"({"name":"A"})"));
}

// Goes through both directions. The dumped text catches a wrong key, order or number form, and the
// read back catches a value that is written but not read. Values unlike the defaults, such as
// snapToClips false or a track that is locked and not visible, would show up if they were lost.
TEST(EditorProjectJson, AFullProjectWritesInTableOrderAndReadsBackEqual)
{
    EditorProject project;
    project.name = QStringLiteral("Caf\u00e9 \u201cdemo\u201d");
    project.format = {1920, 1080, 29.97};
    MediaSource source{QStringLiteral("src-1"), QStringLiteral("/m/a b.mp4"), MediaKind::video};
    source.metadata = VideoMetadata{4500ms, 1080, 1920, 30.0, true, true};
    source.linked = true;
    source.origin = QStringLiteral("local");
    source.displayName = QStringLiteral("a b.mp4");
    source.deviceOrigin = MediaSourceOrigin{QStringLiteral("phone"), QStringLiteral("m7"),
                                            MediaQuality::original};
    source.trim = TimeRange{250ms, 4s};
    project.sources = {source};
    project.tracks = {EditorTrack{
        QStringLiteral("t1"),
        TrackKind::subtitle,
        QStringLiteral("Subs"),
        {EditorClip{QStringLiteral("c1"), QStringLiteral("src-1"), {0us, 1s}, 2s, QStringLiteral("intro")}},
        false,
        true}};
    project.captions = {{CaptionCue({0us, 1500ms}, QStringLiteral(" hi  there "))},
                        {CaptionStyleKind::word, CaptionPosition::top, 1.25, CaptionAnchor{0.25, 0.75}}};
    // Given out of order on purpose: the envelope sorts its points, so the one at 500ms is written
    // first.
    project.volume = VolumeEnvelope({{2s, 0.5}, {500ms, 2.0}});
    project.snapToClips = false;

    const OrderedJson map = EditorProjectJson::toMap(project);
    EXPECT_EQ(
        map.dump(),
        R"({"schemaVersion":1,"name":"Café “demo”","format":{"width":1920,"height":1080,"fps":29.97},)"
        R"("sources":[{"id":"src-1","path":"/m/a b.mp4","kind":"video","metadata":{"durationMs":4500,)"
        R"("width":1080,"height":1920,"fps":30.0,"hasAudio":true,"hasVideo":true},"linked":true,)"
        R"("origin":"local","displayName":"a b.mp4","deviceOrigin":{"deviceId":"phone","mediaId":"m7",)"
        R"("quality":"original"},"trim":{"startMs":250,"endMs":4000}}],"tracks":[{"id":"t1",)"
        R"("kind":"subtitle","name":"Subs","clips":[{"id":"c1","sourceId":"src-1","sourceRange":)"
        R"({"startMs":0,"endMs":1000},"timelineStartMs":2000,"label":"intro"}],"visible":false,)"
        R"("locked":true}],"captions":{"cues":[{"range":{"startMs":0,"endMs":1500},"text":" hi  there "}],)"
        R"("style":{"kind":"word","position":"top","sizeScale":1.25,"anchor":{"x":0.25,"y":0.75}}},)"
        R"("volume":{"points":[{"ms":500,"gain":2.0},{"ms":2000,"gain":0.5}]},"snapToClips":false})");
    const auto again = EditorProjectJson::fromMap(map);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, project);
    // Needs its own check, because the comparison of the whole projects above would pass even if
    // the metadata were lost.
    EXPECT_EQ(again->sources[0].metadata, source.metadata) << "metadata takes no part in equality";
    // The words are not in the JSON. They come from the text again after the read, while the text
    // itself keeps its double space.
    EXPECT_EQ(again->captions.cues[0].words(), QStringList({QStringLiteral("hi"), QStringLiteral("there")}));
}

// Files hold whole milliseconds, and the rest is cut toward zero: 1999us becomes 1ms and -2999us
// becomes -2ms. The trim is reversed as well, and it comes back without being put in order.
TEST(EditorProjectJson, TimesLoseOnlyTheirPartBelowAMillisecond)
{
    EditorProject project;
    project.sources = {MediaSource{QStringLiteral("s"), QStringLiteral("/a"), MediaKind::audio}};
    project.sources[0].trim = TimeRange{1999us, -2999us};
    const auto again = EditorProjectJson::fromMap(EditorProjectJson::toMap(project));
    EXPECT_EQ(again->sources[0].trim, TimeRange({1ms, -2ms}));
}

TEST_P(TrickyInputs, ReadAndWrittenAgain)
{
    const TrickyInput &row = GetParam();
    const auto project = read(row.input);
    // Stops before the project is used, as a failed read has none, and shows the reader's own
    // message.
    ASSERT_TRUE(project) << project.error().message.toStdString();
    EXPECT_EQ(EditorProjectJson::toMap(*project).at(row.part).dump(), row.written);
}

// Fractions go two ways. Range, clip and metadata values are rounded with halves away from zero:
// 1.5 gives 2, 2.5 gives 3, -1.5 gives -2, and a width of 719.5 gives 720. Format sizes and volume
// times are cut instead: 719.9 gives 719, -1.9 gives -1, 1500.9 gives 1500. Times are held in
// 64-bit microseconds, so 1e300 is limited to 9223372036854775ms. Gains are limited to 0..2. Enum
// names must match exactly, so "Top" falls back to bottom and "Video" to video, and even a kind of
// 3 is read as the default.
INSTANTIATE_TEST_SUITE_P(
    EditorProjectJson, TrickyInputs,
    ::testing::Values(
        TrickyInput{"sources_holding_a_string", R"({"sources":"x"})", "sources", "[]"},
        TrickyInput{"a_source_without_path_is_dropped",
                    R"({"sources":[{"id":"a"},{"id":"b","path":"/b"},7]})", "sources",
                    R"([{"id":"b","path":"/b","kind":"video","linked":false}])"},
        TrickyInput{
            "kinds_name_members_exactly",
            R"({"sources":[{"id":"a","path":"/a","kind":"image"},{"id":"b","path":"/b","kind":"photo"},)"
            R"({"id":"c","path":"/c","kind":"Video"},{"id":"d","path":"/d","kind":3}]})",
            "sources",
            R"([{"id":"a","path":"/a","kind":"image","linked":false},{"id":"b","path":"/b","kind":"video",)"
            R"("linked":false},{"id":"c","path":"/c","kind":"video","linked":false},{"id":"d","path":"/d",)"
            R"("kind":"video","linked":false}])"},
        TrickyInput{
            "nulls_count_as_absent",
            R"({"name":null,"sources":[{"id":"a","path":"/a","origin":null,"trim":null}],"snapToClips":null})",
            "sources", R"([{"id":"a","path":"/a","kind":"video","linked":false}])"},
        TrickyInput{
            "a_range_is_taken_to_the_nearest_millisecond",
            R"({"sources":[{"id":"a","path":"/a","trim":{"startMs":1.5,"endMs":2.5}},)"
            R"({"id":"b","path":"/b","trim":{"startMs":-1.5,"endMs":4}}]})",
            "sources",
            R"([{"id":"a","path":"/a","kind":"video","linked":false,"trim":{"startMs":2,"endMs":3}},)"
            R"({"id":"b","path":"/b","kind":"video","linked":false,"trim":{"startMs":-2,"endMs":4}}])"},
        TrickyInput{"a_range_needs_both_ends", R"({"sources":[{"id":"a","path":"/a","trim":{"startMs":1}}]})",
                    "sources", R"([{"id":"a","path":"/a","kind":"video","linked":false}])"},
        TrickyInput{
            "a_device_origin_needs_both_ids_and_defaults_to_proxy",
            R"({"sources":[{"id":"a","path":"/a","deviceOrigin":{"deviceId":"d"}},)"
            R"({"id":"b","path":"/b","deviceOrigin":{"deviceId":"d","mediaId":"m","quality":"best"}}]})",
            "sources",
            R"([{"id":"a","path":"/a","kind":"video","linked":false},{"id":"b","path":"/b","kind":"video",)"
            R"("linked":false,"deviceOrigin":{"deviceId":"d","mediaId":"m","quality":"proxy"}}])"},
        TrickyInput{
            "metadata_sizes_to_the_nearest_and_missing_values_zero",
            R"({"sources":[{"id":"a","path":"/a","metadata":{"durationMs":1000.5,"width":719.5}}]})",
            "sources",
            R"([{"id":"a","path":"/a","kind":"video","metadata":{"durationMs":1001,"width":720,"height":0,)"
            R"("fps":0.0,"hasAudio":false,"hasVideo":false},"linked":false}])"},
        TrickyInput{
            "huge_times_are_limited_instead_of_wrapping",
            R"({"sources":[{"id":"a","path":"/a","trim":{"startMs":1e300,"endMs":-9223372036854775808}}]})",
            "sources",
            R"([{"id":"a","path":"/a","kind":"video","linked":false,)"
            R"("trim":{"startMs":9223372036854775,"endMs":-9223372036854775}}])"},
        TrickyInput{"format_sizes_drop_their_fraction_and_fps_stays_real",
                    R"({"format":{"width":719.9,"height":-1.9,"fps":24}})", "format",
                    R"({"width":719,"height":-1,"fps":24.0})"},
        TrickyInput{"a_format_of_another_kind_is_the_default", R"({"format":[1,2]})", "format",
                    R"({"width":1080,"height":1920,"fps":30.0})"},
        TrickyInput{"volume_ms_drop_their_fraction_and_gains_are_limited",
                    R"({"volume":{"points":[{"ms":1500.9,"gain":3},{"ms":2000,"gain":-1},{"ms":2500},"x"]}})",
                    "volume", R"({"points":[{"ms":1500,"gain":2.0},{"ms":2000,"gain":0.0}]})"},
        TrickyInput{"volume_points_read_back_sorted",
                    R"({"volume":{"points":[{"ms":2000,"gain":1},{"ms":500,"gain":1}]}})", "volume",
                    R"({"points":[{"ms":500,"gain":1.0},{"ms":2000,"gain":1.0}]})"},
        TrickyInput{"an_anchor_is_limited_and_needs_both_coordinates",
                    R"({"captions":{"style":{"anchor":{"x":-0.5,"y":1.5}}}})", "captions",
                    R"({"cues":[],"style":{"kind":"karaoke","position":"bottom","sizeScale":1.0,)"
                    R"("anchor":{"x":0.0,"y":1.0}}})"},
        TrickyInput{"an_anchor_with_only_x_is_no_anchor",
                    R"({"captions":{"style":{"kind":"classic","position":"Top","anchor":{"x":0.3}}}})",
                    "captions",
                    R"({"cues":[],"style":{"kind":"classic","position":"bottom","sizeScale":1.0}})"},
        TrickyInput{
            "a_cue_without_range_is_dropped_and_text_is_kept_as_typed",
            R"({"captions":{"cues":[{"text":"gone"},{"range":{"startMs":0,"endMs":10},"text":"  kept "},)"
            R"({"range":{"startMs":10,"endMs":20}}]}})",
            "captions",
            R"({"cues":[{"range":{"startMs":0,"endMs":10},"text":"  kept "},{"range":{"startMs":10,)"
            R"("endMs":20},"text":""}],"style":{"kind":"karaoke","position":"bottom","sizeScale":1.0}})"},
        TrickyInput{
            "a_clip_without_source_range_has_the_zero_range",
            R"({"tracks":[{"id":"t","clips":[{"id":"c","sourceId":"s"},{"id":"c2"},)"
            R"({"id":"c3","sourceId":"s","sourceRange":"x","timelineStartMs":2.5}]},{"name":"no id"}]})",
            "tracks",
            R"([{"id":"t","kind":"video","name":"","clips":[{"id":"c","sourceId":"s","sourceRange":)"
            R"({"startMs":0,"endMs":0},"timelineStartMs":0},{"id":"c3","sourceId":"s","sourceRange":)"
            R"({"startMs":0,"endMs":0},"timelineStartMs":3}],"visible":true,"locked":false}])"},
        TrickyInput{"texts_keep_every_character", R"({"name":"tab\t\"q\" \\ \ud83d\ude00 \u0000"})", "name",
                    R"("tab\t\"q\" \\ 😀 \u0000")"}),
    kestrovale::testing::RowName());

// Marks the border of the lenient reading. A list or object of another kind counts as absent, as
// does null, but a plain text, number or boolean of the wrong type is an error, however deep it
// sits: a label of 3 on one clip fails the whole project. Nothing is converted either, so "30" is
// no number and 1 is no boolean. A missing endMs merely drops a trim, whereas a startMs of "0"
// fails the read.
TEST(EditorProjectJson, AValueOfTheWrongTypeUnderAPlainKeyFailsTheWholeRead)
{
    const char *inputs[] = {
        R"({"name":5})",
        R"({"snapToClips":"yes"})",
        R"({"format":{"fps":"30"}})",
        R"({"sources":[{"id":1,"path":"/a"}]})",
        R"({"sources":[{"id":"a","path":"/a","linked":1}]})",
        R"({"sources":[{"id":"a","path":"/a","metadata":{"hasAudio":"true"}}]})",
        R"({"sources":[{"id":"a","path":"/a","trim":{"startMs":"0","endMs":1}}]})",
        R"({"tracks":[{"id":"t","clips":[{"id":"c","sourceId":"s","label":3}]}]})",
        R"({"captions":{"cues":[{"range":{"startMs":0,"endMs":1},"text":7}]}})",
        R"({"captions":{"style":{"anchor":{"x":"0","y":1}}}})",
        R"({"volume":{"points":[{"ms":1,"gain":"1"}]}})",
    };
    // The input is added to the message because the failed check alone would not tell which of the
    // rows was accepted.
    for (const char *input : inputs)
        EXPECT_FALSE(read(input)) << input;
    // The message names the key and the type that was expected.
    EXPECT_EQ(read(R"({"name":5})").error().message, QStringLiteral("name: expected a string"));
}
