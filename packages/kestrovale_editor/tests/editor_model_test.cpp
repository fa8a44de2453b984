/*
 * Checks the value types of the editor: caption cues and tracks, time ranges, the volume envelope,
 * project format, caption style, media sources and the project itself. Many tests pin what happens
 * at an edge, such as a range's end, an index past the list, a zero height or a repeated id.
 * Operations such as withPoint, movePoint and copyWith return a new value, and several tests look
 * at the old one afterwards to see that it did not change.
 */
#include "kestrovale/editor/editor_project.h"
#include "kestrovale/editor/export_records.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

CaptionCue cue(std::chrono::milliseconds start, std::chrono::milliseconds end, const char *text)
{
    return CaptionCue(TimeRange{start, end}, QString::fromUtf8(text));
}

// Leaves the gains out, so a test that cares about a gain has to look at the point itself.
QList<qint64> pointTimesMs(const VolumeEnvelope &envelope)
{
    QList<qint64> times;
    for (const VolumePoint &point : envelope.points())
        times.append(wholeMilliseconds(point.time));
    return times;
}

// Times may be given in any order, since the envelope sorts its points. Each point gets gain 1.0,
// which makes a newly added point with another gain easy to tell apart.
VolumeEnvelope envelopeAtMs(std::initializer_list<qint64> times)
{
    QList<VolumePoint> points;
    for (qint64 ms : times)
        points.append({std::chrono::milliseconds(ms), 1.0});
    return VolumeEnvelope(points);
}

} // namespace

// Four words over 2000ms get 500ms each. At 1499ms, 499ms have passed and word 0 still holds; at
// 1500ms word 1 begins. 3000ms is the end of the range and already outside, so there is no word.
TEST(CaptionCue, WordsShareTheRangeEvenlyAndTheEndIsOutside)
{
    const CaptionCue four = cue(1000ms, 3000ms, "one two three four");
    const struct {
        std::chrono::microseconds at;
        std::optional<int> word;
    } rows[] = {
        {1000ms, 0},           {1499ms, 0}, {1500ms, 1}, {2500ms, 3}, {2999ms, 3}, {3000ms, std::nullopt},
        {999ms, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(four.activeWordAt(row.at), row.word) << row.at.count();
}

// The no-break space separates words here, and a run such as tab plus line feed counts as one gap.
// Spaces at the ends give no empty words, yet text() returns them untouched.
TEST(CaptionCue, SplitsAtEveryRunOfUnicodeWhiteSpaceAndKeepsTheText)
{
    const CaptionCue spaced = cue(0ms, 1000ms, "  hello\u00a0big\t\nworld  ");
    EXPECT_EQ(spaced.words(),
              QStringList({QStringLiteral("hello"), QStringLiteral("big"), QStringLiteral("world")}));
    EXPECT_EQ(spaced.text(), QStringLiteral("  hello\u00a0big\t\nworld  "));
    EXPECT_TRUE(spaced.hasText());
}

// Being inside the range is not enough for an active word: with no words there is no index to
// return, so 0ms, 500ms and 999ms all give nullopt.
TEST(CaptionCue, OnlySpacesGiveNoWordsAndNoActiveWord)
{
    const CaptionCue blank = cue(0ms, 1000ms, "   \t ");
    EXPECT_TRUE(blank.words().isEmpty());
    EXPECT_FALSE(blank.hasText());
    for (auto at : {0ms, 500ms, 999ms})
        EXPECT_EQ(blank.activeWordAt(at), std::nullopt);
}

// A time must be at or after the start and before the end, which no time can be when both are
// 1000ms.
TEST(CaptionCue, AnEmptyRangeContainsNothing)
{
    const CaptionCue empty = cue(1000ms, 1000ms, "word");
    EXPECT_FALSE(empty.range().contains(1000ms));
    EXPECT_EQ(empty.activeWordAt(1000ms), std::nullopt);
    // Reversed ends are kept as given and not swapped, so code that uses duration() has to expect
    // a negative value.
    EXPECT_EQ(cue(2000ms, 1000ms, "reversed").range().duration(), -1000ms);
}

// 1500ms lies in both cues, and list order decides. 2500ms lies only in the second, and 3000ms is
// that cue's excluded end.
TEST(CaptionTrack, OverlappingCuesResolveToTheEarlierInTheList)
{
    const CaptionTrack track{{cue(0ms, 2000ms, "first"), cue(1000ms, 3000ms, "second")}};
    EXPECT_EQ(track.cueAt(1500ms)->text(), QStringLiteral("first"));
    EXPECT_EQ(track.cueAt(2500ms)->text(), QStringLiteral("second"));
    EXPECT_EQ(track.cueAt(3000ms), std::nullopt);
}

// Toward zero means -1999us reads as -1; rounding down would give -2.
TEST(TimeRange, TextFormDropsTheSubMillisecondPartTowardZero)
{
    EXPECT_EQ(TimeRange({0us, 2s}).toString(), QStringLiteral("TimeRange(0..2000ms)"));
    EXPECT_EQ(TimeRange({-1999us, 2999us}).toString(), QStringLiteral("TimeRange(-1..2ms)"));
}

// The limit of 40ms is inclusive: around 1000ms the points at 960 and 1040 are exactly 40ms away
// and go, while 959 is 41ms away and stays.
TEST(VolumeEnvelope, AddingDropsPointsWithinFortyMillisecondsEitherSide)
{
    const VolumeEnvelope envelope = envelopeAtMs({960, 959, 1040});
    const VolumeEnvelope added = envelope.withPoint({1000ms, 0.5});
    EXPECT_EQ(pointTimesMs(added), QList<qint64>({959, 1000}));
    EXPECT_EQ(added.points().last().gain, 0.5);
    EXPECT_EQ(pointTimesMs(envelope), QList<qint64>({959, 960, 1040})) << "the old envelope stays as it was";
}

// A move keeps the number of points. Putting the last one at 201ms leaves it 1ms beside the point
// at 200ms, where withPoint would have dropped that neighbour.
TEST(VolumeEnvelope, MovingSortsAgainAndIgnoresIndexesOutOfRange)
{
    const VolumeEnvelope envelope = envelopeAtMs({100, 200, 300});
    EXPECT_EQ(envelope.movePoint(5, {0ms, 1.0}), envelope);
    EXPECT_EQ(envelope.movePoint(-1, {0ms, 1.0}), envelope);
    EXPECT_EQ(pointTimesMs(envelope.movePoint(0, {250ms, 1.0})), QList<qint64>({200, 250, 300}));
    EXPECT_EQ(pointTimesMs(envelope.movePoint(2, {201ms, 1.0})), QList<qint64>({100, 200, 201}))
        << "nothing dropped";
}

// Index 3 equals the number of points and is the first one out of range. The envelope then comes
// back equal to the old one instead of failing.
TEST(VolumeEnvelope, RemovingIgnoresIndexesOutOfRange)
{
    const VolumeEnvelope envelope = envelopeAtMs({100, 200, 300});
    EXPECT_EQ(pointTimesMs(envelope.removeAt(1)), QList<qint64>({100, 300}));
    EXPECT_EQ(envelope.removeAt(3), envelope);
    EXPECT_EQ(envelope.removeAt(-1), envelope);
}

// 1000 by 990 is a ratio of about 1.01 and still counts as 1:1. 1440 by 1080 is near none of the
// named shapes, so its raw size is the label. A height of zero gives 1:1, as no ratio can be
// formed.
TEST(ProjectFormat, AspectLabelsTriedInOrderWithTheirTolerance)
{
    const struct {
        int width;
        int height;
        const char16_t *label;
    } rows[] = {
        {720, 1280, u"9:16"},       {1920, 1080, u"16:9"}, {1000, 990, u"1:1"},
        {1440, 1080, u"1440:1080"}, {1080, 0, u"1:1"},     {0, 0, u"1:1"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ProjectFormat({row.width, row.height, 30.0}).aspectLabel(), QString::fromUtf16(row.label))
            << row.width << "x" << row.height;
}

// "4:3" has no preset and falls back to the default format, 1080 by 1920 at 30 frames per second.
// withFps then changes the rate and leaves the size alone.
TEST(ProjectFormat, UnknownLabelsSelectTheUprightPreset)
{
    EXPECT_EQ(ProjectFormat::preset(QStringLiteral("1:1")), ProjectFormat({1080, 1080, 30.0}));
    EXPECT_EQ(ProjectFormat::preset(QStringLiteral("16:9")), ProjectFormat({1920, 1080, 30.0}));
    EXPECT_EQ(ProjectFormat::preset(QStringLiteral("4:3")), ProjectFormat());
    EXPECT_EQ(ProjectFormat().aspectLabel(), QStringLiteral("9:16"));
    EXPECT_EQ(ProjectFormat().withFps(25.0), ProjectFormat({1080, 1920, 25.0}));
}

// Without an anchor the position picks the height: 0.14 for top, 0.5 for center and 0.86 for the
// default, always at x 0.5.
TEST(CaptionStyle, AnAnchorWinsOverThePosition)
{
    const CaptionStyle anchored{CaptionStyleKind::word, CaptionPosition::top, 1.0, CaptionAnchor{0.2, 0.3}};
    EXPECT_EQ(anchored.effectiveAnchor(), CaptionAnchor({0.2, 0.3}));
    EXPECT_EQ(CaptionStyle{.position = CaptionPosition::top}.effectiveAnchor(), CaptionAnchor({0.5, 0.14}));
    EXPECT_EQ(CaptionStyle{.position = CaptionPosition::center}.effectiveAnchor(), CaptionAnchor({0.5, 0.5}));
    EXPECT_EQ(CaptionStyle().effectiveAnchor(), CaptionAnchor({0.5, 0.86}));
}

// An argument that is not given means "keep the old value", so copyWith has no way to say "no
// anchor". To remove one, the anchor field has to be set directly.
TEST(CaptionStyle, CopyingKeepsWhatIsNotGivenAndCannotRemoveAnAnchor)
{
    const CaptionStyle anchored{.anchor = CaptionAnchor{0.2, 0.3}};
    const CaptionStyle copy = anchored.copyWith(CaptionStyleKind::classic);
    EXPECT_EQ(copy.kind, CaptionStyleKind::classic);
    EXPECT_EQ(copy.anchor, anchored.anchor);
    EXPECT_EQ(CaptionAnchor::limited(-0.5, 1.5), CaptionAnchor({0.0, 1.0}));
}

// Equality cannot be used to notice that metadata has arrived or changed. The trim does take part
// in it.
TEST(MediaSource, SourcesDifferingOnlyInMetadataAreEqual)
{
    MediaSource probed{QStringLiteral("src-1"), QStringLiteral("/media/a.mp4")};
    probed.metadata = VideoMetadata{5s, 1920, 1080, 30.0, true, true};
    const MediaSource bare{QStringLiteral("src-1"), QStringLiteral("/media/a.mp4")};
    EXPECT_EQ(probed, bare);
    MediaSource trimmed = bare;
    trimmed.trim = TimeRange{0us, 1s};
    EXPECT_NE(trimmed, bare);
}

// A new MediaSourceOrigin starts with proxy quality, so merely setting a device origin changes the
// badge until the quality is set to original.
TEST(MediaSource, TheBadgeIsProxyOnlyForADeviceProxy)
{
    MediaSource source{QStringLiteral("s"), QStringLiteral("/a")};
    EXPECT_EQ(source.originState(), ClipOriginState::original);
    source.deviceOrigin = MediaSourceOrigin{QStringLiteral("d"), QStringLiteral("m")};
    EXPECT_EQ(source.originState(), ClipOriginState::proxy);
    source.deviceOrigin->quality = MediaQuality::original;
    EXPECT_EQ(source.originState(), ClipOriginState::original);
}

// Ids are not forced to be unique: both sources are kept under "dup", and sourceById returns the
// one that comes first in the list.
TEST(EditorProject, CopyingCarriesNameAndTracksAndFindsTheFirstSourceOfAnId)
{
    EditorProject project;
    project.name = QStringLiteral("Launch");
    project.tracks = {EditorTrack{QStringLiteral("t1")}};
    const MediaSource first{QStringLiteral("dup"), QStringLiteral("/first.mp4")};
    const MediaSource second{QStringLiteral("dup"), QStringLiteral("/second.mp4")};
    const EditorProject copy = project.copyWith(ProjectFormat::preset(QStringLiteral("1:1")),
                                                QList{first, second});
    EXPECT_EQ(copy.name, project.name);
    EXPECT_EQ(copy.tracks, project.tracks);
    EXPECT_EQ(copy.format.height, 1080);
    EXPECT_EQ(copy.sourceById(QStringLiteral("dup"))->path, QStringLiteral("/first.mp4"));
    EXPECT_EQ(copy.sourceById(QStringLiteral("none")), std::nullopt);
    EXPECT_TRUE(project.sources.isEmpty()) << "the old project stays as it was";
}

TEST(EditorEnums, TextFormsNameTheTypeAndTheMember)
{
    EXPECT_EQ(toString(CaptionStyleKind::karaoke), QStringLiteral("CaptionStyleKind.karaoke"));
    EXPECT_EQ(toString(TimelineDragTarget::trimEnd), QStringLiteral("TimelineDragTarget.trimEnd"));
    // Names are matched with their exact case, so "Video" finds no member.
    EXPECT_EQ(enumFromName<MediaKind>(u"Video"), std::nullopt);
}
