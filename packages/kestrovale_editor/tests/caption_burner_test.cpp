/*
 * Runs CaptionBurner::resolve on small tracks and compares the captions it returns. A table of
 * rows covers the timing: a cue is cut to the asked range, the range's start is subtracted, and
 * with the word kind the remaining span is divided among the words. Each row goes through timesOf,
 * which reduces the result to text and times, so a failure prints only those. A separate test
 * checks the look that timesOf leaves out: kind, size scale and anchor.
 */
#include "kestrovale/editor/caption_burner.h"

#include "kestrovale/core/testing/row_name.h"
#include "text_printers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace kestrovale;
using namespace std::chrono_literals;
using std::chrono::microseconds;

namespace {

struct Timed {
    std::string text;
    microseconds start;
    microseconds end;

    // Member-wise equality is what lets EXPECT_EQ compare two whole vectors, so order and count of
    // captions matter as well as their times.
    friend bool operator==(const Timed &, const Timed &) = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Timed. The quotes make spaces at the ends of a text visible in a failure.
void PrintTo(const Timed &timed, std::ostream *out)
{
    *out << '"' << timed.text << "\" " << timed.start.count() << ".." << timed.end.count() << "us";
}

struct ResolveRow {
    std::string name;
    CaptionStyleKind kind;
    QList<CaptionCue> cues;
    TimeRange range;
    // Times here count from the start of range, not from the start of the track.
    std::vector<Timed> expected;
};

void PrintTo(const ResolveRow &row, std::ostream *out)
{
    *out << row.name;
}

// The text is decoded as UTF-8, which the row with a no-break space between its words depends on.
CaptionCue cue(microseconds start, microseconds end, const char *text)
{
    return CaptionCue(TimeRange{start, end}, QString::fromUtf8(text));
}

class Resolve : public ::testing::TestWithParam<ResolveRow>
{};

// Kind, scale and anchor are dropped here, so a change to those cannot fail a timing row.
std::vector<Timed> timesOf(const QList<BurnCaption> &captions)
{
    std::vector<Timed> out;
    for (const BurnCaption &caption : captions)
        out.push_back({caption.text.toStdString(), caption.start, caption.end});
    return out;
}

// Rows with this kind expect at most one caption per cue, while wordKind rows expect one per word.
constexpr auto plainKind = CaptionStyleKind::classic;
constexpr auto wordKind = CaptionStyleKind::word;

} // namespace

TEST_P(Resolve, GivesTheCaptionsOfTheRangeTimedFromItsStart)
{
    const ResolveRow &row = GetParam();
    CaptionTrack track;
    track.cues = row.cues;
    track.style.kind = row.kind;
    EXPECT_EQ(timesOf(CaptionBurner::resolve(track, row.range)), row.expected);
}

// Both ends are half-open: for 1s..3s a cue starting at 3s or ending at 1s is left out. A cue of
// 500ms..2s overlaps that range in 1s..2s, and less the 1s start gives 0s..1s. Word edges are
// rounded from the cue's start, not added up: thirds of 1s fall at 333333us and 666667us, and half
// of 3us is 1.5us, so 10us + 2us gives 12us. In the long span, max / 2 is odd, so its half rounds
// up to max / 4 + 1.
INSTANTIATE_TEST_SUITE_P(
    CaptionBurner, Resolve,
    ::testing::Values(
        ResolveRow{"a_cue_across_the_start_is_cut",
                   plainKind,
                   {cue(500ms, 2s, "hi")},
                   {1s, 3s},
                   {{"hi", 0s, 1s}}},
        ResolveRow{"a_cue_across_the_end_is_cut", plainKind, {cue(2s, 5s, "hi")}, {1s, 3s}, {{"hi", 1s, 2s}}},
        ResolveRow{"a_cue_starting_at_the_end_is_left_out", plainKind, {cue(3s, 4s, "hi")}, {1s, 3s}, {}},
        ResolveRow{"a_cue_ending_at_the_start_is_left_out", plainKind, {cue(0s, 1s, "hi")}, {1s, 3s}, {}},
        ResolveRow{"a_cue_over_the_whole_range", plainKind, {cue(0s, 9s, "hi")}, {1s, 3s}, {{"hi", 0s, 2s}}},
        ResolveRow{"the_text_stays_as_typed",
                   plainKind,
                   {cue(0s, 1s, " two\nlines ")},
                   {0s, 1s},
                   {{" two\nlines ", 0s, 1s}}},
        ResolveRow{"a_cue_of_white_space_is_left_out", plainKind, {cue(0s, 1s, " \t ")}, {0s, 1s}, {}},
        ResolveRow{"a_cue_without_length_is_left_out", plainKind, {cue(1s, 1s, "hi")}, {0s, 3s}, {}},
        ResolveRow{"a_reversed_range_holds_nothing", plainKind, {cue(0s, 5s, "hi")}, {3s, 1s}, {}},
        ResolveRow{"cues_keep_the_track_order",
                   plainKind,
                   {cue(2s, 3s, "later"), cue(0s, 1s, "earlier")},
                   {0s, 5s},
                   {{"later", 2s, 3s}, {"earlier", 0s, 1s}}},
        ResolveRow{
            "four_words_share_a_second",
            wordKind,
            {cue(0s, 1s, "one two three four")},
            {0s, 5s},
            {{"one", 0ms, 250ms}, {"two", 250ms, 500ms}, {"three", 500ms, 750ms}, {"four", 750ms, 1s}}},
        ResolveRow{"three_words_to_the_nearest_microsecond",
                   wordKind,
                   {cue(0s, 1s, "a b c")},
                   {0s, 1s},
                   {{"a", 0us, 333333us}, {"b", 333333us, 666667us}, {"c", 666667us, 1s}}},
        ResolveRow{"a_half_microsecond_goes_up",
                   wordKind,
                   {cue(10us, 13us, "a b")},
                   {0s, 1s},
                   {{"a", 10us, 12us}, {"b", 12us, 13us}}},
        ResolveRow{"words_share_the_cut_span",
                   wordKind,
                   {cue(0s, 2s, "a\u00a0b")},
                   {1s, 3s},
                   {{"a", 0ms, 500ms}, {"b", 500ms, 1s}}},
        ResolveRow{"a_word_cue_without_words_gives_nothing", wordKind, {cue(0s, 1s, "  ")}, {0s, 1s}, {}},
        ResolveRow{"words_over_a_long_span_do_not_overflow",
                   wordKind,
                   {cue(0us, microseconds(std::numeric_limits<qint64>::max() / 2), "a b")},
                   {0us, microseconds(std::numeric_limits<qint64>::max() / 2)},
                   {{"a", 0us, microseconds(std::numeric_limits<qint64>::max() / 4 + 1)},
                    {"b", microseconds(std::numeric_limits<qint64>::max() / 4 + 1),
                     microseconds(std::numeric_limits<qint64>::max() / 2)}}}),
    kestrovale::testing::RowName());

// The word kind gives two captions for this cue, so the inner loop checks that the second word
// carries the look too.
TEST(CaptionBurner, EveryCaptionCarriesTheLookOfTheStyle)
{
    CaptionTrack track;
    track.cues = {cue(0s, 1s, "hello there")};
    for (const CaptionStyleKind kind : {CaptionStyleKind::clean, CaptionStyleKind::karaoke,
                                        CaptionStyleKind::word, CaptionStyleKind::classic}) {
        // Assigning the whole style also clears the anchor that the previous pass set below;
        // without that, the checks for the top position would see 0.2 and 0.3 from the second kind
        // on.
        track.style = CaptionStyle{kind, CaptionPosition::top, 1.4, std::nullopt};
        for (const BurnCaption &caption : CaptionBurner::resolve(track, {0s, 1s})) {
            EXPECT_EQ(caption.kind, kind);
            EXPECT_EQ(caption.sizeScale, 1.4);
            EXPECT_EQ(caption.anchorX, 0.5);
            EXPECT_EQ(caption.anchorY, 0.14);
        }
        track.style.anchor = CaptionAnchor{0.2, 0.3};
        const QList<BurnCaption> anchored = CaptionBurner::resolve(track, {0s, 1s});
        // An ASSERT, because first() must not be called on an empty list.
        ASSERT_FALSE(anchored.isEmpty());
        EXPECT_EQ(anchored.first().anchorX, 0.2);
        EXPECT_EQ(anchored.first().anchorY, 0.3);
    }
}
