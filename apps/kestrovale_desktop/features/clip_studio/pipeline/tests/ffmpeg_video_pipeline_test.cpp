/*
 * Checks the video pipeline in two ways: against the real tools on small generated media, and
 * against a recording runner that starts no process and keeps each `ToolRun`. The fixture tests
 * share one folder of media, made before the first of them and deleted after the last, while each
 * test gets a pipeline of its own. The `FfmpegArguments` tests use no media and look only at the
 * arguments, cores and deadlines the pipeline asks for.
 */
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/core/testing/peak_memory.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace kestrovale;
using kestrovale::testing::peakResidentKilobytes;
using kestrovale::testing::resetPeakResident;
using namespace std::chrono_literals;
using kestrovale::testing::awaitTask;
using kestrovale::testing::lavfiInput;
using kestrovale::testing::makeMedia;

namespace {

// The media every test reads, made once per binary in its temporary folder.
struct Media {
    // Deletes the folder and its files when `Media` is destroyed, so the media last until
    // `TearDownTestSuite`.
    QTemporaryDir folder;
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
};

// Null outside the fixture's suite, so plain `TEST` cases must not use it.
Media *media = nullptr;

// Returns a value, so it cannot use ASSERT; another kind of failure is reported here and gives a
// default exception instead of reading through a null pointer.
VideoPipelineException exceptionOf(const VideoPipelineFailure &failure)
{
    EXPECT_TRUE(std::holds_alternative<VideoPipelineException>(failure)) << toString(failure).toStdString();
    const auto *exception = std::get_if<VideoPipelineException>(&failure);
    return exception ? *exception : VideoPipelineException{};
}

class FfmpegVideoPipelineTest : public kestrovale::testing::TestFixture
{
public:
    static void SetUpTestSuite()
    {
        media = new Media;
        // A key frame at least every 15 frames, about half a second, keeps seeks into these clips
        // short.
        const QStringList h264{QStringLiteral("-g"),       QStringLiteral("15"),
                               QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        makeMedia(lavfiInput("testsrc2=size=320x240:rate=30000/1001:duration=2")
                      + lavfiInput("sine=frequency=440:duration=2") + h264
                      + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                    QStringLiteral("-shortest")},
                  media->path("ntsc.mp4"));
        makeMedia(lavfiInput("smptebars=size=320x240:rate=25:duration=2") + h264, media->path("silent.mp4"));
        // Copies the stream and only tags it as rotated: the stored frames stay 320x240 while the
        // shown picture is 240x320. It reads silent.mp4, which must be made first.
        makeMedia({QStringLiteral("-i"), media->path("silent.mp4"), QStringLiteral("-c"),
                   QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")},
                  media->path("rotated.mp4"));
        // The next two names are awkward on purpose: a bare "-x.mp4" would read as an option and
        // "a:b.m4a" as a protocol named "a".
        makeMedia(lavfiInput("testsrc=size=160x120:rate=25:duration=1") + h264, media->path("-x.mp4"));
        makeMedia(lavfiInput("sine=frequency=440:duration=2"), media->path("a:b.m4a"));
        // Uncompressed float samples keep the generated values, so the level tests can use
        // tolerances a lossy codec would break.
        const QStringList floats{QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
        makeMedia(lavfiInput("aevalsrc=0.5*sin(2*PI*441*t):s=44100:d=2") + floats,
                  media->path("half_sine.wav"));
        // Each channel holds a constant, so its level is the plain magnitude in every bucket. The
        // values all differ, which shows up a wrong channel or a mix.
        makeMedia(lavfiInput("aevalsrc=0.1|-0.2|0.3|0.4|0.5|0.6:s=48000:d=1:c=5.1") + floats,
                  media->path("six.wav"));
    }

    static void TearDownTestSuite()
    {
        delete media;
        media = nullptr;
    }

protected:
    std::unique_ptr<FfmpegVideoPipeline> pipeline = createDesktopVideoPipeline();
};

} // namespace

TEST_F(FfmpegVideoPipelineTest, ProbesRealFiles)
{
    const struct {
        const char *file;
        int width;
        int height;
        double fps;
        bool hasAudio;
        bool hasVideo;
    } rows[] = {
        {"ntsc.mp4", 320, 240, 30000.0 / 1001.0, true, true},
        {"silent.mp4", 320, 240, 25.0, false, true},
        {"rotated.mp4", 240, 320, 25.0, false, true},
        {"a:b.m4a", 0, 0, 0.0, true, false},
        {"-x.mp4", 160, 120, 25.0, false, true},
    };
    for (const auto &row : rows) {
        const auto metadata = awaitTask(pipeline->probe(media->path(row.file)));
        ASSERT_TRUE(metadata) << row.file << ": " << toString(metadata.error()).toStdString();
        EXPECT_EQ(metadata->width, row.width) << row.file;
        EXPECT_EQ(metadata->height, row.height) << row.file;
        // 30000/1001 has to come from dividing the exact ratio; a rounded 29.97 would fail here.
        EXPECT_DOUBLE_EQ(metadata->fps, row.fps) << row.file;
        EXPECT_EQ(metadata->hasAudio, row.hasAudio) << row.file;
        EXPECT_EQ(metadata->hasVideo, row.hasVideo) << row.file;
        // In microseconds. Only "-x.mp4" begins with a dash, and it lasts one second where the
        // others last two; the margin covers durations that end on a whole frame, such as 60
        // frames at 30000/1001, or 2.002 s.
        EXPECT_NEAR(double(metadata->duration.count()), row.file[0] == '-' ? 1e6 : 2e6, 0.1e6) << row.file;
        EXPECT_EQ(metadata->duration.count() % 1000, 0) << "whole milliseconds";
    }
}

TEST_F(FfmpegVideoPipelineTest, AFileThatIsNoMediaFailsWithTheToolsExit)
{
    QFile text(media->path("notes.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video");
    // Closing flushes the text, so the tool reads the whole file.
    text.close();
    const auto metadata = awaitTask(pipeline->probe(text.fileName()));
    ASSERT_FALSE(metadata);
    const VideoPipelineException exception = exceptionOf(metadata.error());
    EXPECT_EQ(exception.kind, QStringLiteral("export"));
    // `runTool` says "ffmpeg" whatever program it ran. The rest of the message is the tool's own
    // error text, so only the start is compared.
    EXPECT_TRUE(exception.message.startsWith(QStringLiteral("ffmpeg exit 1: ")))
        << exception.message.toStdString();
}

TEST_F(FfmpegVideoPipelineTest, StillsArePngsNoWiderThanAskedAndRotatedAsShown)
{
    // The height follows the shown shape: 96 * 240 / 320 = 72, and 96 * 320 / 240 = 128 once
    // rotated. A width of 0 sets no limit, and 1000 does not enlarge a 320 wide picture.
    const struct {
        const char *file;
        int maxWidth;
        QSize size;
    } rows[] = {
        {"ntsc.mp4", 96, {96, 72}},     {"ntsc.mp4", 0, {320, 240}}, {"ntsc.mp4", 1000, {320, 240}},
        {"rotated.mp4", 96, {96, 128}}, {"-x.mp4", 96, {96, 72}},
    };
    for (const auto &row : rows) {
        const auto png = awaitTask(pipeline->thumbnail(media->path(row.file), row.maxWidth, 500ms));
        ASSERT_TRUE(png) << row.file << ": " << toString(png.error()).toStdString();
        EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n")) << row.file;
        EXPECT_EQ(QImage::fromData(*png, "PNG").size(), row.size) << row.file << " at " << row.maxWidth;
    }
}

TEST_F(FfmpegVideoPipelineTest, AStillPastTheEndIsNoFrame)
{
    // The clip lasts two seconds and is readable, so the failure is "decode" and not the "export"
    // that `runTool` gives for a failing tool.
    const auto png = awaitTask(pipeline->thumbnail(media->path("ntsc.mp4"), 96, 60s));
    ASSERT_FALSE(png);
    EXPECT_EQ(exceptionOf(png.error()),
              (VideoPipelineException{QStringLiteral("decode"), QStringLiteral("no frame at position")}));
}

TEST_F(FfmpegVideoPipelineTest, LevelsOfASineAreItsRootMeanSquare)
{
    const auto levels = awaitTask(pipeline->waveform(media->path("half_sine.wav"), 20));
    ASSERT_TRUE(levels) << toString(levels.error()).toStdString();
    ASSERT_EQ(levels->channels.size(), 1);
    ASSERT_EQ(levels->channels[0].size(), 20);
    // A sine's root mean square is its peak over the square root of 2, here about 0.354. A bucket
    // of 0.1 s holds 44.1 periods, and the odd tenth of a period shifts the level by less than the
    // tolerance.
    for (double level : levels->channels[0])
        EXPECT_NEAR(level, 0.5 / std::sqrt(2.0), 1e-3);
}

TEST_F(FfmpegVideoPipelineTest, SixChannelsGiveTheirFirstTwo)
{
    const auto levels = awaitTask(pipeline->waveform(media->path("six.wav"), 4));
    ASSERT_TRUE(levels) << toString(levels.error()).toStdString();
    ASSERT_EQ(levels->channels.size(), 2);
    for (int bucket = 0; bucket < 4; ++bucket) {
        EXPECT_NEAR(levels->channels[0][bucket], 0.1, 1e-6);
        // The samples are -0.2: a level carries no sign.
        EXPECT_NEAR(levels->channels[1][bucket], 0.2, 1e-6);
    }
    // The mean of the two levels, (0.1 + 0.2) / 2. Mixing the samples first would give 0.05
    // instead.
    EXPECT_NEAR(levels->mono()[0], 0.15, 1e-6);
}

TEST_F(FfmpegVideoPipelineTest, ZeroBucketsGiveOneAndASilentFileNoChannels)
{
    const auto one = awaitTask(pipeline->waveform(media->path("a:b.m4a"), 0));
    ASSERT_TRUE(one) << toString(one.error()).toStdString();
    ASSERT_EQ(one->channels.size(), 1);
    EXPECT_EQ(one->channels[0].size(), 1);
    // Having no audio stream is a success with no channels, not a failure.
    const auto none = awaitTask(pipeline->waveform(media->path("silent.mp4"), 240));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->channels.isEmpty());
}

TEST_F(FfmpegVideoPipelineTest, TheLevelsOfTenMinutesKeepNoSamples)
{
    makeMedia(lavfiInput("sine=frequency=300:sample_rate=48000:duration=600")
                  + QStringList{QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                                QStringLiteral("aac")},
              media->path("ten_minutes.m4a"));
    // The peak only ever rises, so it is reset after the media are made; otherwise an earlier,
    // higher peak could hide the growth measured here.
    ASSERT_TRUE(resetPeakResident());
    const qint64 before = peakResidentKilobytes();
    const auto levels = awaitTask(pipeline->waveform(media->path("ten_minutes.m4a"), 240));
    const qint64 growth = peakResidentKilobytes() - before;
    ASSERT_TRUE(levels) << toString(levels.error()).toStdString();
    ASSERT_EQ(levels->channels.size(), 2);
    // The mono sine spread over two channels: the same steady level in each.
    EXPECT_GT(levels->channels[0][120], 0.05);
    EXPECT_NEAR(levels->channels[0][120], levels->channels[1][120], 1e-6);
    // Each of the 240 buckets covers 2.5 s, so these begin at 50 s and 550 s: the level must not
    // drift over the stream.
    EXPECT_NEAR(levels->channels[0][20], levels->channels[0][220], 1e-3);
    // Holding the samples would take about 230 MB. Under AddressSanitizer
    // the freed chunks of the stream wait in its quarantine, so the peak
    // says nothing there; the benchmark holds the same bound.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(growth, 40 * 1024) << "kB";
#else
    (void)growth;
#endif
}

TEST_F(FfmpegVideoPipelineTest, WithNoToolAnywhereEveryOperationIsUnsupported)
{
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    // The fixture's pipeline was made before PATH changed, so this needs a new one. It falls back
    // to the bare name "ffmpeg", and the missing program shows only when a run tries to start.
    const auto missing = createDesktopVideoPipeline();
    EXPECT_EQ(missing->ffmpegPath(), QStringLiteral("ffmpeg"));
    const VideoPipelineException unsupported{QStringLiteral("unsupported"),
                                             QStringLiteral("ffmpeg is not available on this system")};
    const QString file = media->path("ntsc.mp4");
    EXPECT_EQ(exceptionOf(awaitTask(missing->probe(file)).error()), unsupported);
    EXPECT_EQ(exceptionOf(awaitTask(missing->thumbnail(file, 96, 0us)).error()), unsupported);
    EXPECT_EQ(exceptionOf(awaitTask(missing->waveform(file, 240)).error()), unsupported);
}

TEST(FfmpegArguments, PathsAreAbsoluteFileUrlsAndTimesHaveSixDecimalsInAnyLocale)
{
    // German writes a decimal comma, so formatting by the default locale would give "1,500000".
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(toolTimeArgument(1500ms), QStringLiteral("1.500000"));
    EXPECT_EQ(toolTimeArgument(0us), QStringLiteral("0.000000"));
    EXPECT_EQ(toolTimeArgument(1us), QStringLiteral("0.000001"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(toolPathArgument(QStringLiteral("/media/-x.mp4")), QStringLiteral("file:/media/-x.mp4"));
    // A relative path is taken from the current folder, and the "file:" in front keeps its colon
    // from ending a protocol name.
    EXPECT_EQ(toolPathArgument(QStringLiteral("a:b.mov")),
              QStringLiteral("file:") + QDir::current().filePath(QStringLiteral("a:b.mov")));
}

TEST(FfmpegArguments, AStillAsksForTheDocumentedCommandLine)
{
    QList<ToolRun> runs;
    FfmpegVideoPipeline recorded(
        {.ffmpegPath = QStringLiteral("/opt/ff/ffmpeg"),
         .runner = [&runs](ToolRun run) -> QCoro::Task<VideoPipelineResult<QByteArray>> {
             runs.append(run);
             co_return QByteArray("png");
         }});
    // A position before the start is clamped to 0, and a width of 0 leaves out the scale filter.
    awaitTask(recorded.thumbnail(QStringLiteral("/m/clip.mp4"), 0, -2s));
    awaitTask(recorded.thumbnail(QStringLiteral("/m/clip.mp4"), 96, 1500ms));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].program, QStringLiteral("/opt/ff/ffmpeg"));
    EXPECT_EQ(runs[0].arguments.join(u' '),
              QStringLiteral(
                  "-v error -ss 0.000000 -i file:/m/clip.mp4 -frames:v 1 -f image2pipe -c:v png pipe:1"));
    // No shell is involved: the quotes belong to the argument and keep the filter parser from
    // splitting at the comma. The -2 keeps the proportions with an even height.
    EXPECT_EQ(runs[1].arguments.join(u' '),
              QStringLiteral("-v error -ss 1.500000 -i file:/m/clip.mp4 -frames:v 1 "
                             "-vf scale='min(iw,96)':-2 -f image2pipe -c:v png pipe:1"));
    EXPECT_EQ(runs[0].cores, 2);
    EXPECT_EQ(runs[1].cores, 2);
}

TEST(FfmpegArguments, ReadsCarryTheReadDeadlineAndWritesNone)
{
    QList<ToolRun> runs;
    // The JSON describes one second of mono audio, enough for a probe to succeed; every other run
    // is answered with "1".
    FfmpegVideoPipeline recorded(
        {.runner = [&runs](ToolRun run) -> QCoro::Task<VideoPipelineResult<QByteArray>> {
             runs.append(run);
             if (run.program == QStringLiteral("ffprobe") && run.arguments.contains(QStringLiteral("json")))
                 co_return QByteArray(
                     R"({"streams":[{"codec_type":"audio","channels":1}],"format":{"duration":"1.0"}})");
             co_return QByteArray("1");
         },
         .readDeadline = 1500ms});
    awaitTask(recorded.probe(QStringLiteral("/m/a.mov")));
    awaitTask(recorded.thumbnail(QStringLiteral("/m/a.mov"), 480, 1s));
    awaitTask(recorded.waveform(QStringLiteral("/m/a.mov"), 240));
    // Three calls must make at least four runs, so the loop below cannot pass on an empty list.
    ASSERT_GE(runs.size(), 4);
    for (const ToolRun &run : runs)
        EXPECT_EQ(run.deadline, 1500ms) << run.arguments.join(u' ').toStdString();

    runs.clear();
    // The runner writes no output file, so the result of the trim is not looked at, only the runs
    // it asked for. With no deadline set, `runTool` starts no timer and a long write is not cut
    // off.
    awaitTask(recorded.trim(QStringLiteral("/m/a.mov"), 0s, 1s, QStringLiteral("/m/out.mov"), nullptr));
    ASSERT_FALSE(runs.isEmpty());
    for (const ToolRun &run : runs)
        EXPECT_EQ(run.deadline, std::nullopt) << run.arguments.join(u' ').toStdString();
}
