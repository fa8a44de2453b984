/*
 * Checks how a timeline segment is fitted to its source file, and how the segments that cannot be
 * used are reported. clipOfSegment returns either a SequenceClip in whole milliseconds or a
 * DroppedClip with a reason, and the table compares that variant as a whole. The plain tests then
 * pass lists of dropped clips to droppedClipsMessage and compare the full text.
 */
#include "kestrovale/editor/sequence_clips.h"

#include "kestrovale/core/testing/row_name.h"
#include "text_printers.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrovale;
using namespace std::chrono_literals;
using std::chrono::microseconds;

namespace {

// Shared by the segment under test and both expected outcomes, so a result that loses its path
// fails the comparison.
const QString path = QStringLiteral("/clips/a.mp4");

VideoMetadata source(microseconds duration, bool hasVideo = true)
{
    return VideoMetadata{duration, 1080, 1920, 30.0, true, hasVideo};
}

// Start and end are in microseconds, finer than the milliseconds of the expected clip, so rows can
// show what happens to the remainder.
struct ClipRow {
    std::string name;
    microseconds start;
    microseconds end;
    VideoMetadata source;
    std::variant<SequenceClip, DroppedClip> expected;
};

void PrintTo(const ClipRow &row, std::ostream *out)
{
    *out << row.name;
}

SequenceClip clip(qint64 startMs, qint64 endMs, const VideoMetadata &metadata)
{
    return SequenceClip{path, startMs, endMs, metadata};
}

DroppedClip dropped(const char *reason)
{
    return DroppedClip{path, QString::fromUtf8(reason)};
}

class ClipsOfSegments : public ::testing::TestWithParam<ClipRow>
{};

// Begins with the full stop that ends the list of clips, so it is joined on without a separator.
const QString closing = QStringLiteral(
    ". Restore the files or remove those clips from the timeline, then combine again.");

} // namespace

TEST_P(ClipsOfSegments, AreTheUsablePartOfTheSource)
{
    const ClipRow &row = GetParam();
    const auto result = clipOfSegment(SequenceSegment{path, row.start, row.end}, row.source);
    // Chooses what a failure prints: the reason of a dropped clip, or the range of a usable one.
    // The comparison is the same in both branches.
    if (const auto *dropped = std::get_if<DroppedClip>(&result))
        EXPECT_EQ(result, row.expected) << dropped->reason.toStdString();
    else
        EXPECT_EQ(result, row.expected)
            << std::get<SequenceClip>(result).startMs << ".." << std::get<SequenceClip>(result).endMs;
}

// The order of the steps matters. An end not after the start means the source end, and this is
// decided before the cut to milliseconds: 1500us to 1900us is a valid range that becomes 1..1 and
// is dropped, not 1..5000. A missing video track is reported ahead of an empty range.
INSTANTIATE_TEST_SUITE_P(
    SequenceClips, ClipsOfSegments,
    ::testing::Values(
        ClipRow{"inside_the_source", 1s, 3s, source(5s), clip(1000, 3000, source(5s))},
        ClipRow{"an_end_past_the_source_stops_at_its_end", 1s, 9s, source(5s), clip(1000, 5000, source(5s))},
        ClipRow{"an_end_equal_to_the_start_runs_to_the_source_end", 2s, 2s, source(5s),
                clip(2000, 5000, source(5s))},
        ClipRow{"an_end_before_the_start_runs_to_the_source_end", 2s, 1s, source(5s),
                clip(2000, 5000, source(5s))},
        ClipRow{"a_negative_start_counts_as_0", -3s, 1s, source(5s), clip(0, 1000, source(5s))},
        ClipRow{"parts_of_a_millisecond_are_cut", 1999us, 2500700us, source(5s), clip(1, 2500, source(5s))},
        ClipRow{"a_start_at_the_source_end_leaves_nothing", 5s, 6s, source(5s),
                dropped("trimmed to nothing")},
        ClipRow{"less_than_a_millisecond_leaves_nothing", 1500us, 1900us, source(5s),
                dropped("trimmed to nothing")},
        ClipRow{"a_source_without_length_leaves_nothing", 0s, 0s, source(0s), dropped("trimmed to nothing")},
        ClipRow{"no_video_wins_over_no_length", 0s, 0s, source(0s, false), dropped("no video track")},
        ClipRow{"sound_alone_is_no_clip", 0s, 1s, source(5s, false), dropped("no video track")}),
    kestrovale::testing::RowName());

TEST(SequenceClips, TheRefusalNamesTheFirstFourAndCountsTheRest)
{
    // The paths mix both separators: a name starts after the last slash or backslash, so
    // "mixed/sub\\d.mp4" is shown as d.mp4 on whatever platform the test runs.
    const QList<DroppedClip> five{
        {QStringLiteral("C:\\clips\\a.mp4"), QStringLiteral("file not found")},
        {QStringLiteral("/home/me/b.mov"), QStringLiteral("file not found")},
        {QStringLiteral("c.mp4"), QStringLiteral("unreadable")},
        {QStringLiteral("mixed/sub\\d.mp4"), QStringLiteral("no video track")},
        {QStringLiteral("/e.mp4"), QStringLiteral("trimmed to nothing")},
    };
    EXPECT_EQ(
        droppedClipsMessage(five, 6),
        QStringLiteral("5 of 6 clips could not be used: a.mp4 (file not found), b.mov (file not found), "
                       "c.mp4 (unreadable), d.mp4 (no video track), and 1 more")
            + closing);
    // Exactly four dropped clips are all named, with no "and 0 more" at the end.
    EXPECT_EQ(
        droppedClipsMessage(five.mid(0, 4), 4),
        QStringLiteral("4 of 4 clips could not be used: a.mp4 (file not found), b.mov (file not found), "
                       "c.mp4 (unreadable), d.mp4 (no video track)")
            + closing);
}

TEST(SequenceClips, APathEndingInASeparatorIsNamedWhole)
{
    // Nothing follows the last separator here, so the file name would be empty and the message
    // falls back to the full path.
    EXPECT_EQ(droppedClipsMessage({{QStringLiteral("/clips/"), QStringLiteral("unreadable")}}, 3),
              QStringLiteral("1 of 3 clips could not be used: /clips/ (unreadable)") + closing);
}
