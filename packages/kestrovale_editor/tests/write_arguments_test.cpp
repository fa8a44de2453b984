/*
 * Compares the ffmpeg argument lists and filter graph built for trims, captioned exports and
 * joined sequences with the exact expected text. Small helpers write expected arguments as one
 * spaced line and build a sequence plan that tests then alter. Separate tables check the picture
 * size and frame rate that exports and sequences use. Tests with relative paths first change the
 * working folder, since the expected absolute paths are worked out from it.
 */
#include "kestrovale/editor/write_arguments.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "text_printers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <climits>
#include <cmath>
#include <limits>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

// Splits at spaces, so an argument that contains one, such as a filter graph, must be appended to
// the list separately.
QStringList words(const char *spaced)
{
    return QString::fromUtf8(spaced).split(u' ', Qt::SkipEmptyParts);
}

// Reads the working folder at the moment of the call, so a test has to set the folder before it
// builds its expectations.
QString inHere(const char *name)
{
    return QStringLiteral("file:") + QDir::current().absoluteFilePath(QString::fromUtf8(name));
}

// Expected for captioned exports and sequences, which encode again; a trim copies the streams and
// has none of these.
const QStringList encoder = words("-c:v libx264 -preset slow -crf 18 -pix_fmt yuv420p -c:a aac -b:a 192k");

VideoMetadata video(int width, int height, bool hasAudio = true)
{
    return VideoMetadata{10s, width, height, 30.0, hasAudio, true};
}

// The clips last 1500 and 2500 ms, 4000 ms together. Their sources differ in size, and just the
// first matches the picture of the plan.
SequencePlan twoClips()
{
    SequencePlan plan;
    plan.clips = {SequenceClip{QStringLiteral("/m/a.mp4"), 0, 1500, video(1080, 1920)},
                  SequenceClip{QStringLiteral("/m/b.mp4"), 2000, 4500, video(720, 1280)}};
    plan.picture = QSize(1080, 1920);
    plan.frameRate = 30;
    return plan;
}

// The path arguments of a command line: what follows "-i", and the output.
QStringList pathsOf(const QStringList &arguments)
{
    QStringList paths;
    // Stopping one short of the end keeps arguments[i + 1] in range. The last argument is the
    // output, so the list must not be empty.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == u"-i")
            paths << arguments[i + 1];
    }
    paths << arguments.last();
    return paths;
}

} // namespace

// The working folder is the fixture's to restore.
class WriteArguments : public kestrovale::testing::TestFixture
{};

// The ending is compared without regard to case, and it must be a real suffix of the file name:
// neither a bare "mp4" nor a folder called dir.mp4 counts.
TEST_F(WriteArguments, FastStartIsForTheMp4Family)
{
    const struct {
        const char *path;
        bool fastStart;
    } rows[] = {{"out.mp4", true},       {"OUT.MOV", true}, {"a.M4a", true},     {"out.mkv", false},
                {"out.mp4.part", false}, {"mp4", false},    {"out.webm", false}, {"dir.mp4/out", false}};
    for (const auto &row : rows)
        EXPECT_EQ(fastStartArguments(QString::fromUtf8(row.path)),
                  row.fastStart ? words("-movflags +faststart") : QStringList())
            << row.path;
}

TEST_F(WriteArguments, ATrimCopiesTheRangeSoughtBeforeTheInput)
{
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    // ffmpeg takes -t as a length, not an end: 4 s - 1.5 s = 2.5 s. The file: prefix also keeps
    // "-out.MOV" from being read as an option.
    EXPECT_EQ(trimArguments(QStringLiteral("in.mkv"), 1500ms, 4s, QStringLiteral("-out.MOV")),
              words("-y -v error -ss 1.500000 -i")
                  << inHere("in.mkv")
                  << words("-t 2.500000 -c copy -avoid_negative_ts make_zero -movflags +faststart")
                  << inHere("-out.MOV"));
    EXPECT_EQ(
        trimArguments(QStringLiteral("/m/in.mkv"), 0s, 1s, QStringLiteral("/m/out.mkv")),
        words("-y -v error -ss 0.000000 -i file:/m/in.mkv -t 1.000000 -c copy -avoid_negative_ts make_zero "
              "file:/m/out.mkv"));
}

TEST_F(WriteArguments, ACaptionedExportReencodesWithTheSubtitles)
{
    // The picture is scaled before the subtitles are drawn, so the captions are rendered at the
    // output size. The size and the rate are passed on as given.
    EXPECT_EQ(captionExportArguments(QStringLiteral("/m/in.mov"), 2s, 3250ms, QSize(1082, 1920), 30,
                                     QStringLiteral("subtitles=filename=/tmp/kv_caps1/caps.ass"),
                                     QStringLiteral("/m/out.mp4")),
              words("-y -v error -ss 2.000000 -i file:/m/in.mov -t 1.250000 -vf")
                  << QStringLiteral("scale=1082:1920,setsar=1,subtitles=filename=/tmp/kv_caps1/caps.ass")
                  << words("-r 30") << encoder << words("-movflags +faststart file:/m/out.mp4"));
}

TEST_F(WriteArguments, EveryPathIsAbsoluteAndBehindFile)
{
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    SequencePlan plan = twoClips();
    // These names look like an option or a protocol. Made absolute and put behind file:, they can
    // only be read as local files.
    plan.clips[0].path = QStringLiteral("-a.mp4");
    plan.clips[1].path = QStringLiteral("b:c.mp4");
    plan.musicPath = QStringLiteral("http:x.m4a");
    const struct {
        QStringList line;
        QStringList paths;
    } rows[] = {
        {trimArguments(QStringLiteral("-in.mp4"), 0s, 1s, QStringLiteral("concat:out.mp4")),
         {inHere("-in.mp4"), inHere("concat:out.mp4")}},
        {captionExportArguments(QStringLiteral("pipe:0"), 0s, 1s, QSize(2, 2), 30, QStringLiteral("null"),
                                QStringLiteral("-out.mkv")),
         {inHere("pipe:0"), inHere("-out.mkv")}},
        {sequenceArguments(plan, QStringLiteral("a:out.mov")),
         {inHere("-a.mp4"), inHere("b:c.mp4"), inHere("http:x.m4a"), inHere("a:out.mov")}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(pathsOf(row.line), row.paths) << row.line.join(u' ').toStdString();
}

TEST_F(WriteArguments, PictureSizesAreEven)
{
    // A side below 2 makes the whole size fall back to 1280x720. Odd sides go up to the next even
    // number, 1081 to 1082, except that INT_MAX goes down by one because adding to it would
    // overflow.
    const struct {
        int width, height;
        QSize expected;
    } exports[] = {{0, 0, {1280, 720}},           {1, 1080, {1280, 720}},
                   {1920, 1, {1280, 720}},        {2, 2, {2, 2}},
                   {1081, 1919, {1082, 1920}},    {1920, 1080, {1920, 1080}},
                   {INT_MAX, 3, {INT_MAX - 1, 4}}};
    for (const auto &row : exports)
        EXPECT_EQ(exportPictureSize(video(row.width, row.height)), row.expected)
            << row.width << "x" << row.height;

    // The requested size counts when both sides are positive; otherwise the first clip's size
    // replaces both, so 1080 by -1 gives 640x480. The result is made even and at least 2, so a
    // first clip of 0x0 ends as 2x2.
    const struct {
        int width, height;
        VideoMetadata first;
        QSize expected;
    } sequences[] = {
        {1080, 1920, video(640, 480), {1080, 1920}},
        {721, 1281, video(640, 480), {722, 1282}},
        {0, 1920, video(1081, 1919), {1082, 1920}},
        {1080, -1, video(640, 480), {640, 480}},
        {0, 0, video(0, 0), {2, 2}},
        {0, 0, video(1, 3), {2, 4}},
    };
    for (const auto &row : sequences)
        EXPECT_EQ(sequencePictureSize(row.width, row.height, row.first), row.expected)
            << row.width << "x" << row.height;
}

TEST_F(WriteArguments, TheFrameRateIsWholeAndNever0)
{
    // Halves round up (2.5 to 3) and a small positive rate is raised to 1. Zero, negative, NaN and
    // infinite rates carry no usable value and become 30.
    const struct {
        double fps;
        int expected;
    } rows[] = {{29.97, 30},        {23.976, 24},
                {60.0, 60},         {2.5, 3},
                {0.5, 1},           {0.4, 1},
                {0.0, 30},          {-25.0, 30},
                {std::nan(""), 30}, {std::numeric_limits<double>::infinity(), 30}};
    for (const auto &row : rows)
        EXPECT_EQ(exportFrameRate(row.fps), row.expected) << row.fps;
}

TEST_F(WriteArguments, TwoClipsJoinInOneGraph)
{
    // Both clips are brought to one size, pixel shape and rate because concat needs matching video
    // inputs. With no volume, music or captions, anull and copy pass the streams through, so the
    // labels [voice], [aout] and [vout] exist in either case.
    EXPECT_EQ(
        sequenceFilterGraph(twoClips()),
        QStringLiteral("[0:v]scale=1080:1920,setsar=1,fps=30[v0];[0:a]aresample=async=1:first_pts=0[a0];"
                       "[1:v]scale=1080:1920,setsar=1,fps=30[v1];[1:a]aresample=async=1:first_pts=0[a1];"
                       "[v0][v1] concat=n=2:v=1:a=0[vcat];[a0][a1] concat=n=2:v=0:a=1[voice0];"
                       "[voice0]anull[voice];[voice]anull[aout];[vcat]copy[vout]"));
}

TEST_F(WriteArguments, AClipWithoutSoundJoinsAsSilenceOfItsLength)
{
    SequencePlan plan = twoClips();
    // The silence takes the label [a1], so the audio concat still has two inputs. anullsrc has no
    // end of its own and is cut to the clip's 2.5 s, which keeps the sound in step with the
    // picture.
    plan.clips[1].metadata.hasAudio = false;
    EXPECT_EQ(
        sequenceFilterGraph(plan),
        QStringLiteral("[0:v]scale=1080:1920,setsar=1,fps=30[v0];[0:a]aresample=async=1:first_pts=0[a0];"
                       "[1:v]scale=1080:1920,setsar=1,fps=30[v1];"
                       "anullsrc=channel_layout=stereo:sample_rate=48000,atrim=0:2.500000,"
                       "asetpts=PTS-STARTPTS[a1];"
                       "[v0][v1] concat=n=2:v=1:a=0[vcat];[a0][a1] concat=n=2:v=0:a=1[voice0];"
                       "[voice0]anull[voice];[voice]anull[aout];[vcat]copy[vout]"));
}

TEST_F(WriteArguments, MusicVolumeAndCaptionsShapeTheGraphAndItsInputs)
{
    SequencePlan plan = twoClips();
    plan.musicPath = QStringLiteral("/m/bed.m4a");
    // The expression contains commas, which separate filters in a graph, so the expected text puts
    // it in single quotes.
    plan.volumeExpression = QStringLiteral("if(lt(t,1.000000),1.000000,0.500000)");
    plan.subtitlesFilter = QStringLiteral("subtitles=filename=/tmp/kv_caps2/caps.ass");
    // Differs from the 30 of the helper and must appear in both the fps filters and the -r
    // argument.
    plan.frameRate = 25;
    EXPECT_EQ(plan.totalLengthMs(), 4000);
    // The music is input 2, right after the two clips, and is cut to the 4 s total. normalize=0
    // keeps amix from turning down the voice, and duration=first ends the mix with it.
    const QString graph = QStringLiteral(
        "[0:v]scale=1080:1920,setsar=1,fps=25[v0];[0:a]aresample=async=1:first_pts=0[a0];"
        "[1:v]scale=1080:1920,setsar=1,fps=25[v1];[1:a]aresample=async=1:first_pts=0[a1];"
        "[v0][v1] concat=n=2:v=1:a=0[vcat];[a0][a1] concat=n=2:v=0:a=1[voice0];"
        "[voice0]volume=volume='if(lt(t,1.000000),1.000000,0.500000)':eval=frame[voice];"
        "[2:a]atrim=0:4.000000,asetpts=PTS-STARTPTS,volume=0.45[music];"
        "[voice][music]amix=inputs=2:normalize=0:duration=first[aout];"
        "[vcat]subtitles=filename=/tmp/kv_caps2/caps.ass[vout]");
    EXPECT_EQ(sequenceFilterGraph(plan), graph);
    // The -ss and -t before an -i apply to that input. The music has neither, as the graph trims
    // it, and an .mkv output gets no faststart flags.
    EXPECT_EQ(
        sequenceArguments(plan, QStringLiteral("/m/out.mkv")),
        words(
            "-y -v error -ss 0.000000 -t 1.500000 -i file:/m/a.mp4 -ss 2.000000 -t 2.500000 -i file:/m/b.mp4 "
            "-i file:/m/bed.m4a -filter_complex")
            << graph << words("-map [vout] -map [aout] -r 25") << encoder
            << QStringLiteral("file:/m/out.mkv"));
}
