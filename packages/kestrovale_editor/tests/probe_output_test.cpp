/*
 * Feeds ffprobe-style JSON to parseProbeOutput and compares the resulting VideoMetadata, or the
 * error it returns, with fixed expectations. Two small builders assemble the JSON text, so a table
 * row spells out just the members it is about. The parameterized suite covers input that parses,
 * and the plain tests cover the frame rate parser and the two kinds of error: text that is no JSON
 * object, and JSON whose values have the wrong type.
 */
#include "kestrovale/editor/probe_output.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

// The members of expected are, in order: duration, width, height, frame rate, has sound, has
// video.
struct ProbeRow {
    std::string name;
    std::string output;
    VideoMetadata expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProbeRow. It shows the JSON of a failing row, not its name.
void PrintTo(const ProbeRow &row, std::ostream *out)
{
    *out << row.output;
}

class ProbeOutputs : public ::testing::TestWithParam<ProbeRow>
{};

// The members are pasted in as raw text, so they must be empty or begin with a comma. A member may
// repeat r_frame_rate: the rows that do so expect the later value to replace 30/1.
std::string videoStream(const std::string &members)
{
    return R"({"codec_type":"video","width":1920,"height":1080,"r_frame_rate":"30/1")" + members + "}";
}

// Streams are the comma-separated elements of the array, without its brackets. The default format
// gives the 2000 ms that most rows expect.
std::string probe(const std::string &streams, const std::string &format = R"({"duration":"2.000000"})")
{
    return R"({"streams":[)" + streams + R"(],"format":)" + format + "}";
}

} // namespace

TEST_P(ProbeOutputs, GiveTheFactsOfTheFile)
{
    const ProbeRow &row = GetParam();
    const auto metadata = parseProbeOutput(QByteArray::fromStdString(row.output));
    // Must be an assertion that ends the test, since the next line dereferences the result, which
    // holds no metadata on an error.
    ASSERT_TRUE(metadata) << toString(metadata.error()).toStdString();
    EXPECT_EQ(*metadata, row.expected);
}

// A quarter turn swaps the sides, so 1920x1080 at -90 or 270.4 degrees becomes 1080x1920, while
// 180 leaves them. An entry without a rotation is passed over, and the rotate tag counts when side
// data gives no rotation. Sizes round to the nearest (719.5 to 720, 1279.4 to 1279), but 1.2345 s
// gives 1234 ms. The limit for 1e300 divides by 1000 and multiplies again to drop the part below a
// whole millisecond.
INSTANTIATE_TEST_SUITE_P(
    ProbeOutput, ProbeOutputs,
    ::testing::Values(
        ProbeRow{"plain_video_with_sound",
                 probe(videoStream("") + R"(,{"codec_type":"audio"})"),
                 {2000ms, 1920, 1080, 30.0, true, true}},
        ProbeRow{
            "side_data_minus_90_swaps",
            probe(videoStream(R"(,"side_data_list":[{"side_data_type":"Display Matrix","rotation":-90}])")),
            {2000ms, 1080, 1920, 30.0, false, true}},
        ProbeRow{"side_data_180_swaps_nothing",
                 probe(videoStream(R"(,"side_data_list":[{},{"rotation":180}])")),
                 {2000ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"side_data_270_swaps",
                 probe(videoStream(R"(,"side_data_list":[{"rotation":270.4}])")),
                 {2000ms, 1080, 1920, 30.0, false, true}},
        ProbeRow{"rotate_tag_270_without_side_data_swaps",
                 probe(videoStream(R"(,"tags":{"rotate":"270"})")),
                 {2000ms, 1080, 1920, 30.0, false, true}},
        ProbeRow{"rotate_tag_that_is_no_integer_is_ignored",
                 probe(videoStream(R"(,"tags":{"rotate":"90deg"})")),
                 {2000ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"side_data_wins_over_the_tag",
                 probe(videoStream(R"(,"side_data_list":[{"rotation":180}],"tags":{"rotate":"90"})")),
                 {2000ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"sizes_to_the_nearest",
                 probe(R"({"codec_type":"video","width":719.5,"height":1279.4})"),
                 {2000ms, 720, 1279, 0.0, false, true}},
        ProbeRow{"zero_over_zero_falls_back_to_the_average",
                 probe(videoStream(R"(,"r_frame_rate":"0/0","avg_frame_rate":"30/1")")),
                 {2000ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"both_rates_zero_over_zero",
                 probe(videoStream(R"(,"r_frame_rate":"0/0","avg_frame_rate":"0/0")")),
                 {2000ms, 1920, 1080, 0.0, false, true}},
        ProbeRow{"a_rate_without_slash_reads_as_a_number",
                 probe(videoStream(R"(,"r_frame_rate":"25")")),
                 {2000ms, 1920, 1080, 25.0, false, true}},
        ProbeRow{"a_rate_of_three_parts_reads_as_nothing",
                 probe(videoStream(R"(,"r_frame_rate":"1/2/3","avg_frame_rate":"x")")),
                 {2000ms, 1920, 1080, 0.0, false, true}},
        ProbeRow{"stream_duration_when_the_format_has_none",
                 probe(videoStream(R"(,"duration":"4.5")"), R"({"format_name":"mov"})"),
                 {4500ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"a_numeric_duration",
                 probe(videoStream(""), R"({"duration":1.2345})"),
                 {1234ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"a_duration_that_is_no_number",
                 probe(videoStream(""), R"({"duration":"N/A"})"),
                 {0ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"a_huge_duration_is_limited",
                 probe(videoStream(""), R"({"duration":"1e300"})"),
                 {std::chrono::microseconds(std::numeric_limits<qint64>::max() / 1000 * 1000), 1920, 1080,
                  30.0, false, true}},
        ProbeRow{"negative_sizes_and_durations_read_as_none",
                 probe(R"({"codec_type":"video","width":-1920,"height":-2})", R"({"duration":"-3"})"),
                 {0ms, 0, 0, 0.0, false, true}},
        ProbeRow{"audio_only",
                 probe(R"({"codec_type":"audio","duration":"3.0"},{"codec_type":"data"})"),
                 {2000ms, 0, 0, 0.0, true, false}},
        ProbeRow{"the_first_video_stream_counts",
                 probe(videoStream("") + R"(,{"codec_type":"video","width":64,"height":64})"),
                 {2000ms, 1920, 1080, 30.0, false, true}},
        ProbeRow{"nothing_at_all", "{}", {0ms, 0, 0, 0.0, false, false}}),
    kestrovale::testing::RowName());

TEST(ProbeOutput, ThirtyThousandOverTenOhOneIsNtscRate)
{
    EXPECT_DOUBLE_EQ(parseFrameRate(QStringLiteral("30000/1001")), 30000.0 / 1001.0);
    // A zero denominator has to give exactly 0.0, the value for an unknown rate, and not infinity.
    EXPECT_EQ(parseFrameRate(QStringLiteral("1/0")), 0.0);
    EXPECT_EQ(parseFrameRate(QStringLiteral("")), 0.0);
}

TEST(ProbeOutput, OutputThatIsNoJsonObjectIsADecodeError)
{
    // "[]" and "42" are well-formed JSON but no objects, and they get the same error as empty,
    // cut-off or free text.
    for (const char *output : {"", "not json", "[]", "42", "{\"streams\":"}) {
        const auto metadata = parseProbeOutput(QByteArray(output));
        ASSERT_FALSE(metadata) << output;
        // std::get throws if the error holds another alternative, which also fails the test.
        EXPECT_EQ(std::get<VideoPipelineException>(metadata.error()),
                  (VideoPipelineException{QStringLiteral("decode"),
                                          QStringLiteral("ffprobe returned no JSON")}));
    }
}

TEST(ProbeOutput, AValueOfTheWrongTypeInValidJsonPassesThroughAsItsOwnFault)
{
    // A number in quotes is accepted as a duration but not as a width: "1920" is a fault here,
    // whereas a negative numeric width reads as 0.
    for (const char *output : {R"({"streams":{}})", R"({"streams":[{"codec_type":"video","width":"1920"}]})",
                               R"({"streams":[3]})", R"({"format":"mp4"})"}) {
        const auto metadata = parseProbeOutput(QByteArray(output));
        ASSERT_FALSE(metadata) << output;
        EXPECT_TRUE(std::holds_alternative<PassThroughFault>(metadata.error())) << output;
    }
}
