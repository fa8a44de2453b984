#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/editor/write_arguments.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace kestrovale;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using kestrovale::testing::awaitTask;
using kestrovale::testing::lavfiInput;
using kestrovale::testing::makeMedia;
using kestrovale::testing::ScriptedFileSystem;
using kestrovale::testing::waitUntil;

namespace {

// A keyframe at least every 25 frames means one a second in the 25 fps clip. The trim test's
// duration bounds rest on that, because a stream copy can start at a keyframe only.
const QStringList h264{QStringLiteral("-g"),      QStringLiteral("25"),       QStringLiteral("-c:v"),
                       QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                       QStringLiteral("-preset"), QStringLiteral("ultrafast")};
// -shortest ends the file with the shorter stream, so the encoded sound does not run on past the
// picture.
const QStringList aacShortest{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")};

// The media and the "ffmpeg" on PATH that every test uses, made once.
struct Suite {
    // Owns all the shared media and the bin folder; deleting the Suite removes them from disk.
    QTemporaryDir folder;
    QByteArray oldPath;
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
};

// Set in SetUpTestSuite and deleted in TearDownTestSuite, so it is valid inside tests and the
// hooks between them, but not in static initialisers.
Suite *suite = nullptr;

// Gives the exception inside a failure. If the failure holds the other kind, a pass-through fault,
// the test is marked failed with its text and an empty exception is returned, so get_if is used
// rather than a std::get that would throw.
VideoPipelineException exceptionOf(const VideoPipelineFailure &failure)
{
    EXPECT_TRUE(std::holds_alternative<VideoPipelineException>(failure)) << toString(failure).toStdString();
    const auto *exception = std::get_if<VideoPipelineException>(&failure);
    return exception ? *exception : VideoPipelineException{};
}

// Runs the system's ffprobe directly, outside the pipeline under test, so the checks do not lean
// on the code they check. Standard input is the null device, and the wait has no time limit.
QByteArray ffprobe(const QStringList &arguments)
{
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(QStringLiteral("ffprobe"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    EXPECT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

// -count_frames makes ffprobe decode the stream and count, rather than repeat a number from the
// container's header. The output format drops wrapper and key, leaving a bare number and a newline
// to trim.
int frameCount(const QString &path)
{
    return ffprobe({QStringLiteral("-count_frames"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                    QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                    QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path})
        .trimmed()
        .toInt();
}

QJsonArray streamsOf(const QString &path)
{
    return QJsonDocument::fromJson(ffprobe({QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=codec_type,codec_name,r_frame_rate"),
                                            QStringLiteral("-of"), QStringLiteral("json"), path}))
        .object()
        .value(QStringLiteral("streams"))
        .toArray();
}

// Counts the nearly white pixels of a still, which is how the tests see whether a caption is
// drawn. Data that is not an image gives a null image of height 0 and therefore a count of 0.
int brightBytes(const QByteArray &png)
{
    const QImage image = QImage::fromData(png).convertToFormat(QImage::Format_Grayscale8);
    int bright = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Rows are fetched one at a time because QImage pads each to a multiple of four bytes; a
        // 150-pixel row takes 152.
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            bright += line[x] > 245 ? 1 : 0;
    }
    return bright;
}

// A file that cannot be opened reads as empty. ffmpegRuns relies on this: before the first run
// there is no log, and that has to mean no runs.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT needs a function returning void, so this one reports no result. The QFile closes and
// flushes when it goes out of scope, before the caller goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The form in which the pipeline is expected to hand paths to ffmpeg. The "file:" prefix keeps a
// name with a colon from being read as another protocol, and a name with a leading dash from being
// read as an option.
QString fileArgument(const QString &path)
{
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

// Builds a caption anchored at the middle of the picture, so on a 160 by 120 export it is placed
// at (80,60). The times count from the start of the exported clip or sequence, not from the start
// of the source file.
BurnCaption caption(const char *text, std::chrono::microseconds start, std::chrono::microseconds end,
                    CaptionStyleKind kind = CaptionStyleKind::classic, double sizeScale = 1.0)
{
    return BurnCaption{.text = QString::fromUtf8(text),
                       .start = start,
                       .end = end,
                       .kind = kind,
                       .sizeScale = sizeScale,
                       .anchorX = 0.5,
                       .anchorY = 0.5};
}

// A new fixture object is made for each test, and with it a new pipeline. What a pipeline
// remembers about caption support therefore does not pass from one test to the next, and the probe
// counts start at zero.
class VideoWritesTest : public kestrovale::testing::TestFixture
{
public:
    static void SetUpTestSuite()
    {
        suite = new Suite;
        // Three seconds of plain black with sound. Nothing in it is bright, so any white pixel
        // found after an export comes from a caption.
        makeMedia(lavfiInput("color=c=black:size=320x240:rate=25:duration=3")
                      + lavfiInput("sine=frequency=440:duration=3") + h264 + aacShortest,
                  suite->path("dark.mp4"));
        // 30000/1001 is 29.97 frames a second, a rate that is not whole, to show how the export
        // rounds it.
        makeMedia(lavfiInput("testsrc2=size=160x120:rate=30000/1001:duration=1.5")
                      + lavfiInput("sine=frequency=330:duration=1.5") + h264 + aacShortest,
                  suite->path("ntsc.mp4"));
        // No sound track: a sequence has to fill in for it.
        makeMedia(lavfiInput("smptebars=size=200x150:rate=30:duration=1") + h264, suite->path("mute.mp4"));
        // At four seconds the music outlasts the three-second sequence it is laid under, so it has
        // to be cut.
        makeMedia(lavfiInput("sine=frequency=880:duration=4"), suite->path("music.m4a"));
        // The extension promises a video but the content is text, so the failure comes from
        // reading the file and not from its name.
        writeAll(suite->path("notes.mp4"), "not a video");

        // Made before PATH changes, so that the media above come from the real one.
        QDir(suite->folder.path()).mkdir(QStringLiteral("bin"));
        ASSERT_TRUE(QFile::link(QStringLiteral(KESTROVALE_FAKE_FFMPEG), suite->path("bin/ffmpeg")));
        suite->oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(suite->path("bin")) + ':' + suite->oldPath);
    }

    static void TearDownTestSuite()
    {
        // PATH goes back first: the saved value lives in the Suite, and the folder PATH points
        // into vanishes with it.
        qputenv("PATH", suite->oldPath);
        delete suite;
        suite = nullptr;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // The log and the temporary files sit in subfolders, which keeps them out of
        // outputFolderEntries, as that lists plain files of the work folder alone.
        QDir(work.path()).mkpath(QStringLiteral("log"));
        QDir(work.path()).mkpath(QStringLiteral("tmp"));
        m_oldTemporary = qgetenv("TMPDIR");
        // QDir::tempPath follows TMPDIR, so caption folders land inside this test's own folder.
        // TearDown can then count leftovers without seeing those of another process.
        qputenv("TMPDIR", QFile::encodeName(work.filePath(QStringLiteral("tmp"))));
        qputenv("KV_FFMPEG_LOG", QFile::encodeName(logPath()));
        qunsetenv("KV_FFMPEG_WITHOUT_LIBASS");
        qunsetenv("KV_FFMPEG_WRITE");
        qunsetenv("KV_FFMPEG_SLOW_FILTERS");
    }

    void TearDown() override
    {
        // Must run while TMPDIR still has the test's value, since tempPath would otherwise look in
        // the system's folder. A test that moves TMPDIR itself gets its new folder checked.
        EXPECT_EQ(
            QDir(QDir::tempPath()).entryList({QStringLiteral("kv_caps*")}, QDir::AllEntries | QDir::Hidden),
            QStringList())
            << "no caption folder outlives its write";
        qunsetenv("KV_FFMPEG_LOG");
        qunsetenv("KV_FFMPEG_WITHOUT_LIBASS");
        qunsetenv("KV_FFMPEG_WRITE");
        qunsetenv("KV_FFMPEG_SLOW_FILTERS");
        // An empty saved value stands for a variable that was not set. Writing it back as an empty
        // string would leave it set, so it is removed.
        if (m_oldTemporary.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTemporary);
    }

    QString logPath() const { return work.filePath(QStringLiteral("log/ffmpeg.jsonl")); }
    QString out(const char *name) const { return work.filePath(QString::fromUtf8(name)); }

    /// Every run of the stand-in ffmpeg so far, its arguments in order.
    QList<QStringList> ffmpegRuns() const
    {
        QList<QStringList> runs;
        // The log has one JSON array to a line. Splitting after the last newline leaves an empty
        // piece, which is skipped.
        for (const QByteArray &line : readAll(logPath()).split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList arguments;
            for (const QJsonValue &value : QJsonDocument::fromJson(line).array())
                arguments << value.toString();
            runs << arguments;
        }
        return runs;
    }

    /// The runs that write a file (not probes of the filters, not stills).
    QList<QStringList> writeRuns() const
    {
        QList<QStringList> writes;
        // value(0) gives an empty string for a run without arguments, where indexing would be out
        // of range. The pipeline's writes are told apart by starting with -y.
        for (const QStringList &run : ffmpegRuns())
            if (run.value(0) == QLatin1String("-y"))
                writes << run;
        return writes;
    }

    int filterProbes() const
    {
        // Counts runs whose whole argument list is these two words, the question the pipeline asks
        // to learn whether the subtitles filter exists.
        return int(ffmpegRuns().count({QStringLiteral("-hide_banner"), QStringLiteral("-filters")}));
    }

    /// What is in the output's folder besides the log and caption folders.
    QStringList outputFolderEntries() const
    {
        // Hidden is needed because the temporary's name starts with a dot; without it, leftovers
        // would go unseen. Sorting makes the list comparable whatever order the folder gives.
        QStringList entries = QDir(work.path()).entryList(QDir::Files | QDir::Hidden);
        entries.sort();
        return entries;
    }

    /// The temporary a write ran ffmpeg into: beside the target, hidden,
    /// with the target's extension.
    void expectTemporaryFor(const QString &argument, const QString &target) const
    {
        // For /w/trim.mp4 the argument has to look like file:/w/.trim.kv-3f9a.mp4, where the part
        // after "kv-" varies. Being in the same folder lets a rename put it in place, and the kept
        // extension lets ffmpeg choose the same container. The fixed parts are escaped because a
        // path may hold dots and other pattern characters.
        const QFileInfo info(target);
        const QRegularExpression pattern(
            QStringLiteral("^file:")
            + QRegularExpression::escape(info.absolutePath() + u"/." + info.completeBaseName() + u".kv-")
            + QStringLiteral("[0-9a-z]+") + QRegularExpression::escape(u"." + info.suffix()) + u'$');
        EXPECT_TRUE(pattern.match(argument).hasMatch()) << argument.toStdString();
    }

    /// The stand-in found on PATH by its bare name, as on a user's system.
    FfmpegVideoPipelineSettings settings() const
    {
        return {.ffmpegPath = QStringLiteral("ffmpeg"),
                .ffprobePath = QStringLiteral("ffprobe"),
                .files = files};
    }

    QTemporaryDir work;
    // Shared with the pipeline, so a fault set here by a test reaches the pipeline's own file
    // operations.
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    // Built from settings(), which reads files, so it has to stay declared after files: members
    // are initialised in order of declaration. This happens before SetUp runs.
    std::unique_ptr<FfmpegVideoPipeline> pipeline = std::make_unique<FfmpegVideoPipeline>(settings());

private:
    QByteArray m_oldTemporary;
};

} // namespace

TEST_F(VideoWritesTest, TrimCopiesTheStreamsFromAbsolutePathsIntoATemporaryThatReplacesTheTarget)
{
    const QString target = out("trim.mp4");
    // An older file is in place, so success also shows that an existing target is replaced.
    writeAll(target, "old");
    // A relative input still reaches ffmpeg absolute and behind "file:".
    const QString relativeInput = QDir::current().relativeFilePath(suite->path("dark.mp4"));
    const auto trimmed = awaitTask(pipeline->trim(relativeInput, 500ms, 1500ms, target, nullptr));
    ASSERT_TRUE(trimmed) << toString(trimmed.error()).toStdString();
    EXPECT_EQ(*trimmed, target);

    const auto runs = writeRuns();
    ASSERT_EQ(runs.size(), 1);
    // -ss before -i seeks in the input, and -t is a length, not an end: from 500 ms to 1500 ms
    // gives 1.000000. Times are written in seconds with six decimals.
    const QStringList expected{u"-y"_s,
                               u"-v"_s,
                               u"error"_s,
                               u"-ss"_s,
                               u"0.500000"_s,
                               u"-i"_s,
                               fileArgument(suite->path("dark.mp4")),
                               u"-t"_s,
                               u"1.000000"_s,
                               u"-c"_s,
                               u"copy"_s,
                               u"-avoid_negative_ts"_s,
                               u"make_zero"_s,
                               u"-movflags"_s,
                               u"+faststart"_s};
    EXPECT_EQ(runs[0].mid(0, expected.size()), expected);
    // Exactly one argument follows the fixed ones: the output, whose name varies and is matched by
    // pattern.
    ASSERT_EQ(runs[0].size(), expected.size() + 1);
    expectTemporaryFor(runs[0].last(), target);
    EXPECT_EQ(outputFolderEntries(), QStringList{u"trim.mp4"_s}) << "the temporary is gone";
    EXPECT_EQ(filterProbes(), 0) << "a write without captions never asks for caption support";

    const auto metadata = awaitTask(pipeline->probe(target));
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(metadata->hasVideo);
    EXPECT_TRUE(metadata->hasAudio);
    // Copied streams start at the keyframe at or before the in point (one a
    // second here), so the copy may run up to a second longer.
    EXPECT_GE(metadata->duration, 950ms);
    // The in point at 0.5 s lies between keyframes at 0 and 1 s, so the copy can begin at 0 and
    // last about 1.5 s instead of the 1 s asked for.
    EXPECT_LE(metadata->duration, 2100ms);
}

TEST_F(VideoWritesTest, AnExportWithoutCaptionsIsTheTrim)
{
    const QString target = out("plain.mkv");
    const auto exported = awaitTask(pipeline->exportClip(suite->path("dark.mp4"), 0ms, 1s, target, {},
                                                         nullptr));
    ASSERT_TRUE(exported) << toString(exported.error()).toStdString();
    const auto runs = writeRuns();
    ASSERT_EQ(runs.size(), 1);
    // Indexes 0 to 8 hold -y, -v, error, -ss, its time, -i, the file, -t and its length, so the
    // codec choice comes at 9. A copy there shows that the export was not re-encoded.
    EXPECT_EQ(runs[0].mid(9, 2), (QStringList{u"-c"_s, u"copy"_s}));
    EXPECT_FALSE(runs[0].contains(u"-movflags"_s)) << "no fast start for Matroska";
    EXPECT_EQ(filterProbes(), 0);
}

TEST_F(VideoWritesTest, FastStartFollowsTheTargetsExtensionInAnyCase)
{
    const struct {
        const char *name;
        bool fastStart;
    } rows[] = {{"a.MOV", true}, {"b.mp4", true}, {"c.mkv", false}};
    for (const auto &row : rows) {
        const auto trimmed = awaitTask(pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, out(row.name),
                                                      nullptr));
        ASSERT_TRUE(trimmed) << row.name << ": " << toString(trimmed.error()).toStdString();
        // The log grows over the loop, so the last write is the one this row made.
        const QStringList run = writeRuns().last();
        EXPECT_EQ(run.contains(u"+faststart"_s), row.fastStart) << row.name;
        expectTemporaryFor(run.last(), out(row.name));
    }
}

TEST_F(VideoWritesTest, ACaptionedExportIsExactToAFrameWithItsCaptionOnlyInItsTime)
{
    const QString target = out("captioned.mp4");
    // The caption's times are on the clip's clock. The clip begins at 400 ms of the source, and
    // the caption must show at 200 to 600 ms of the output. On the source's clock it would be gone
    // by 200 ms of the output, and the still at 400 ms would be dark. The large scale makes enough
    // white pixels to count.
    const QList<BurnCaption> captions{caption("HELLO", 200ms, 600ms, CaptionStyleKind::classic, 4.0)};
    const auto exported = awaitTask(pipeline->exportClip(suite->path("dark.mp4"), 400ms, 1600ms, target,
                                                         captions, nullptr));
    ASSERT_TRUE(exported) << toString(exported.error()).toStdString();

    // 1.2 s times 25 is 30. Re-encoding makes this exact, whereas a copy would have to start at a
    // keyframe.
    EXPECT_EQ(frameCount(target), 30) << "1.2 s at 25 frames a second";
    const auto during = awaitTask(pipeline->thumbnail(target, 0, 400ms));
    const auto after = awaitTask(pipeline->thumbnail(target, 0, 1000ms));
    const auto before = awaitTask(pipeline->thumbnail(target, 0, 80ms));
    ASSERT_TRUE(during && after && before);
    EXPECT_GT(brightBytes(*during), 100) << "white letters on the dark picture";
    EXPECT_EQ(brightBytes(*after), 0);
    EXPECT_EQ(brightBytes(*before), 0);
    EXPECT_EQ(outputFolderEntries(), QStringList{u"captioned.mp4"_s});
}

TEST_F(VideoWritesTest, ACaptionedExportRunsTheReEncodeOverItsOwnCaptionFile)
{
    const QString target = out("clip.mp4");
    // Each caption tests one rule of the caption file: outer spaces are kept, the word style is
    // drawn in capitals with its braces escaped, a Windows line end becomes one \N, a caption of
    // blanks gets no line at all, and a typed \N must not turn into a line break.
    const QList<BurnCaption> captions{caption(" both ends ", 100ms, 500ms, CaptionStyleKind::clean),
                                      caption("hi {there}", 500ms, 700ms, CaptionStyleKind::word),
                                      caption("one\r\ntwo", 700ms, 800ms), caption("   ", 0ms, 100ms),
                                      caption("typed \\N stays", 750ms, 800ms)};
    const auto exported = awaitTask(pipeline->exportClip(suite->path("ntsc.mp4"), 200ms, 1000ms, target,
                                                         captions, nullptr));
    ASSERT_TRUE(exported) << toString(exported.error()).toStdString();

    const auto runs = writeRuns();
    ASSERT_EQ(runs.size(), 1);
    const QStringList &run = runs[0];
    const QStringList start{u"-y"_s,
                            u"-v"_s,
                            u"error"_s,
                            u"-ss"_s,
                            u"0.200000"_s,
                            u"-i"_s,
                            fileArgument(suite->path("ntsc.mp4")),
                            u"-t"_s,
                            u"0.800000"_s,
                            u"-vf"_s};
    EXPECT_EQ(run.mid(0, start.size()), start);
    const QString filters = run.value(start.size());
    // The caption folder's name has a varying tail, so the filter is matched by its start and its
    // end. Both are escaped here, as the path is in the filter.
    const QString captionFolderStart = FfmpegVideoPipeline::escapeFilterValue(
        QFileInfo(QDir::tempPath()).absoluteFilePath() + u"/kv_caps");
    EXPECT_TRUE(filters.startsWith(u"scale=160:120,setsar=1,subtitles=filename="_s + captionFolderStart))
        << filters.toStdString();
    EXPECT_TRUE(filters.endsWith(FfmpegVideoPipeline::escapeFilterValue(u"/caps.ass"_s)))
        << filters.toStdString();
    // The source's 29.97 is rounded to a whole 30 for -r, and the encoder settings come from the
    // shared encoderArguments().
    const QStringList rest = QStringList{u"-r"_s, u"30"_s} + encoderArguments()
        + QStringList{u"-movflags"_s, u"+faststart"_s};
    EXPECT_EQ(run.mid(start.size() + 1, rest.size()), rest) << "29.97 frames a second export at 30";
    expectTemporaryFor(run.last(), target);
    EXPECT_EQ(filterProbes(), 1);

    // A copy next to the log is read, because the caption folder the write used is removed when
    // the write ends.
    const QByteArray file = readAll(work.filePath(u"log/caps.ass"_s));
    EXPECT_FALSE(file.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_FALSE(file.contains('\r'));
    // PlayRes equals the export's size, so positions are in picture pixels: anchors of 0.5 give
    // (80,60). Times are in hundredths of a second, so 100 ms is 0:00:00.10. The bytes E2 81 A0
    // after the typed backslash are the invisible U+2060, which separates it from the N so that
    // the pair is not read as a line break.
    const QByteArray expected
        = "[Script Info]\nScriptType: v4.00+\nPlayResX: 160\nPlayResY: 120\nWrapStyle: 0\n"
          "ScaledBorderAndShadow: yes\n\n[V4+ Styles]\n"
          "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
          "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
          "MarginL, MarginR, MarginV, Encoding\n"
          "Style: plain,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&HE6000000,-1,0,0,0,100,100,0,0,1,3,1,5,10,10,10,1\n"
          "Style: clean,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,-1,0,0,0,100,100,0,0,3,0,0,5,10,10,10,1\n"
          "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
          "Dialogue: 0,0:00:00.10,0:00:00.50,clean,,0,0,0,,{\\an5\\pos(80,60)\\fs8} both ends \n"
          "Dialogue: 0,0:00:00.50,0:00:00.70,plain,,0,0,0,,{\\an5\\pos(80,60)\\fs9}HI \\{THERE\\}\n"
          "Dialogue: 0,0:00:00.70,0:00:00.80,plain,,0,0,0,,{\\an5\\pos(80,60)\\fs8}one\\Ntwo\n"
          // A typed backslash is drawn, never read as an override.
          "Dialogue: 0,0:00:00.75,0:00:00.80,plain,,0,0,0,,{\\an5\\pos(80,60)\\fs8}typed \\\xE2\x81\xA0N stays\n";
    EXPECT_EQ(file, expected);
}

TEST_F(VideoWritesTest, TwoClipsJoinThroughTheScaledConcatGraph)
{
    const QString source = suite->path("ntsc.mp4");
    // Both segments come from one file, which must still be opened as two inputs, each with its
    // own seek.
    SequenceExport request{.segments = {{source, 0ms, 500ms}, {source, 500ms, 1000ms}},
                           .outputPath = out("pair.mp4"),
                           .width = 1080,
                           .height = 1920};
    const auto combined = awaitTask(pipeline->exportSequence(request, nullptr));
    ASSERT_TRUE(combined) << toString(combined.error()).toStdString();

    const auto runs = writeRuns();
    ASSERT_EQ(runs.size(), 1);
    // Here -t stands before -i and so limits its own input; after it, it would limit the output.
    // Both lengths are 0.5 s, the second being 1000 minus 500 ms. Both pictures get the same size,
    // pixel shape and rate because concat needs matching inputs. With no volume points, music or
    // captions, the later stages are the pass-through filters anull and copy, which keep the
    // labels the same in every variant.
    const QStringList expected = QStringList{u"-y"_s,
                                             u"-v"_s,
                                             u"error"_s,
                                             u"-ss"_s,
                                             u"0.000000"_s,
                                             u"-t"_s,
                                             u"0.500000"_s,
                                             u"-i"_s,
                                             fileArgument(source),
                                             u"-ss"_s,
                                             u"0.500000"_s,
                                             u"-t"_s,
                                             u"0.500000"_s,
                                             u"-i"_s,
                                             fileArgument(source),
                                             u"-filter_complex"_s,
                                             u"[0:v]scale=1080:1920,setsar=1,fps=30[v0];"
                                             "[0:a]aresample=async=1:first_pts=0[a0];"
                                             "[1:v]scale=1080:1920,setsar=1,fps=30[v1];"
                                             "[1:a]aresample=async=1:first_pts=0[a1];"
                                             "[v0][v1] concat=n=2:v=1:a=0[vcat];"
                                             "[a0][a1] concat=n=2:v=0:a=1[voice0];"
                                             "[voice0]anull[voice];[voice]anull[aout];[vcat]copy[vout]"_s,
                                             u"-map"_s,
                                             u"[vout]"_s,
                                             u"-map"_s,
                                             u"[aout]"_s,
                                             u"-r"_s,
                                             u"30"_s}
        + encoderArguments() + QStringList{u"-movflags"_s, u"+faststart"_s};
    EXPECT_EQ(runs[0].mid(0, expected.size()), expected);
    ASSERT_EQ(runs[0].size(), expected.size() + 1);
    expectTemporaryFor(runs[0].last(), request.outputPath);
    EXPECT_EQ(filterProbes(), 0);

    const auto metadata = awaitTask(pipeline->probe(request.outputPath));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->width, 1080);
    EXPECT_EQ(metadata->height, 1920);
}

TEST_F(VideoWritesTest, ASequenceOfMixedClipsWithMusicVolumeAndCaptionsHasOnePictureAndOneSound)
{
    // 1 s at 25 fps with sound, 1 s at 30 fps without, 1 s at 29.97 fps.
    SequenceExport request{.segments = {{suite->path("dark.mp4"), 0ms, 1s},
                                        {suite->path("mute.mp4"), 0ms, 0ms},
                                        {suite->path("ntsc.mp4"), 200ms, 1200ms}},
                           .outputPath = out("sequence.mp4"),
                           .captions = {caption("JOINED", 500ms, 2500ms, CaptionStyleKind::classic, 6.0)},
                           .width = 256,
                           .height = 143,
                           .musicPath = suite->path("music.m4a"),
                           .volumePoints = {{3s, 0.5}, {1s, 1.0}}};
    const auto combined = awaitTask(pipeline->exportSequence(request, nullptr));
    ASSERT_TRUE(combined) << toString(combined.error()).toStdString();

    const QStringList run = writeRuns().value(0);
    // Three leading arguments and six for each segment put the third -i at index 19, so a search
    // from 20 finds the fourth input, the music. The graph refers to it as [3:a], counting from 0.
    EXPECT_EQ(run.mid(run.indexOf(u"-i"_s, 20), 2),
              (QStringList{u"-i"_s, fileArgument(suite->path("music.m4a"))}));
    const QString graph = run.value(run.indexOf(u"-filter_complex"_s) + 1);
    // The points come out sorted by time. Before 1 s the volume is 1.0 and from 3 s on it is 0.5;
    // between them it falls in a line, so at 2 s it is 1 - 0.5 * 1 / 2 = 0.75. eval=frame has the
    // expression worked out again as time passes instead of once at the start.
    EXPECT_TRUE(
        graph.contains(u"[voice0]volume=volume='if(lt(t,1.000000),1.000000,if(lt(t,3.000000),"
                       "(1.000000+(-0.500000)*(t-1.000000)/2.000000),0.500000))':eval=frame[voice];"_s))
        << graph.toStdString();
    // The music is cut to the sequence's 3 s, though the file lasts 4.
    EXPECT_TRUE(graph.contains(u"[3:a]atrim=0:3.000000,asetpts=PTS-STARTPTS,volume=0.45[music];"_s));
    EXPECT_TRUE(graph.contains(u"[vcat]subtitles=filename="_s));
    // The caption file has to use the rounded height 144, not the 143 asked for, or its positions
    // would not match the picture.
    EXPECT_TRUE(readAll(work.filePath(u"log/caps.ass"_s)).contains("PlayResX: 256\nPlayResY: 144\n"));

    const auto metadata = awaitTask(pipeline->probe(request.outputPath));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->width, 256);
    EXPECT_EQ(metadata->height, 144) << "odd sides made even";
    EXPECT_DOUBLE_EQ(metadata->fps, 25.0) << "the first clip's rate";
    // A frame at 25 fps lasts 40 ms, so three clips allow a difference of 120 ms.
    EXPECT_NEAR(double(metadata->duration.count()), 3e6, 3 * 40e3) << "within a frame per clip";
    int audioStreams = 0;
    for (const QJsonValue &stream : streamsOf(request.outputPath)) {
        if (stream[u"codec_type"_s].toString() == u"audio"_s) {
            ++audioStreams;
            EXPECT_EQ(stream[u"codec_name"_s].toString(), u"aac"_s);
        }
    }
    EXPECT_EQ(audioStreams, 1);
    // 700 ms lies inside both the caption's time and the black first clip. The later clips are
    // test patterns with bright areas of their own, which would prove nothing.
    const auto during = awaitTask(pipeline->thumbnail(request.outputPath, 0, 700ms));
    ASSERT_TRUE(during);
    EXPECT_GT(brightBytes(*during), 50) << "the caption over the dark first clip";
}

TEST_F(VideoWritesTest, MusicThatIsGoneIsPassedOver)
{
    SequenceExport request{.segments = {{suite->path("dark.mp4"), 0ms, 500ms}},
                           .outputPath = out("nomusic.mkv"),
                           .musicPath = out("gone.m4a")};
    const auto combined = awaitTask(pipeline->exportSequence(request, nullptr));
    ASSERT_TRUE(combined) << toString(combined.error()).toStdString();
    const QStringList run = writeRuns().value(0);
    // The single input is the segment, so the missing file was not handed to ffmpeg, which would
    // have failed on it.
    EXPECT_EQ(run.count(u"-i"_s), 1);
    // The voice goes straight to the output with no mixing stage in between.
    EXPECT_TRUE(
        run.value(run.indexOf(u"-filter_complex"_s) + 1).endsWith(u"[voice]anull[aout];[vcat]copy[vout]"_s));
    const auto metadata = awaitTask(pipeline->probe(request.outputPath));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->width, 320) << "no size asked: the first clip's";
}

TEST_F(VideoWritesTest, UnusableSegmentsRefuseTheSequenceBeforeAnythingIsWritten)
{
    const QString good = suite->path("dark.mp4");
    const QString closing
        = u". Restore the files or remove those clips from the timeline, then combine again."_s;
    // Each row has a usable clip too, showing that one bad segment is enough to refuse the whole
    // sequence. The first row meets each reason once: its range from 10 s to 20 s begins after the
    // end of a 3 s clip. The second has five bad clips, of which four are named and the fifth is
    // counted as "and 1 more".
    const struct {
        const char *name;
        QList<SequenceSegment> segments;
        QString message;
    } rows[] = {
        {"every reason",
         {{out("missing.mp4"), 0ms, 1s},
          {suite->path("notes.mp4"), 0ms, 1s},
          {suite->path("music.m4a"), 0ms, 1s},
          {good, 10s, 20s},
          {good, 0ms, 1s}},
         u"4 of 5 clips could not be used: missing.mp4 (file not found), notes.mp4 (unreadable), music.m4a (no "
         "video track), dark.mp4 (trimmed to nothing)"_s
             + closing},
        {"five of six gone",
         {{out("1.mp4"), 0ms, 1s},
          {out("2.mp4"), 0ms, 1s},
          {good, 0ms, 1s},
          {out("3.mp4"), 0ms, 1s},
          {out("4.mp4"), 0ms, 1s},
          {out("5.mp4"), 0ms, 1s}},
         u"5 of 6 clips could not be used: 1.mp4 (file not found), 2.mp4 (file not found), 3.mp4 (file not found), "
         "4.mp4 (file not found), and 1 more"_s
             + closing},
    };
    const QString target = out("refused.mp4");
    writeAll(target, "old");
    for (const auto &row : rows) {
        const auto combined = awaitTask(pipeline->exportSequence(
            SequenceExport{.segments = row.segments, .outputPath = target}, nullptr));
        ASSERT_FALSE(combined) << row.name;
        EXPECT_EQ(exceptionOf(combined.error()), (VideoPipelineException{u"clips"_s, row.message}))
            << row.name;
    }
    // With no segments at all the kind is "empty", not "clips", since there is no clip to name.
    const auto empty = awaitTask(pipeline->exportSequence(SequenceExport{.outputPath = target}, nullptr));
    ASSERT_FALSE(empty);
    EXPECT_EQ(exceptionOf(empty.error()), (VideoPipelineException{u"empty"_s, u"no usable segments"_s}));
    EXPECT_EQ(readAll(target), "old");
    // Segments are looked at before any write starts, so the refusal costs no encoding and the old
    // target is untouched.
    EXPECT_TRUE(writeRuns().isEmpty());
    EXPECT_EQ(outputFolderEntries(), QStringList{u"refused.mp4"_s});
}

TEST_F(VideoWritesTest, AFileSystemFaultWhileLookingAtTheSourcesPassesThrough)
{
    // The hook is asked with the name of an operation and its path; returning nullopt lets the
    // operation go ahead. Here just the length of the source fails.
    files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"length"_s && path.endsWith(u"dark.mp4"_s))
            return std::errc::io_error;
        return std::nullopt;
    });
    const auto combined = awaitTask(pipeline->exportSequence(
        SequenceExport{.segments = {{suite->path("dark.mp4"), 0ms, 1s}}, .outputPath = out("x.mp4")},
        nullptr));
    ASSERT_FALSE(combined);
    // An I/O error is not the same as a clip that is missing or unreadable. It must arrive as its
    // own kind of failure and not inside the "clips" message, which tells the user to remove
    // clips.
    EXPECT_TRUE(std::holds_alternative<PassThroughFault>(combined.error()))
        << toString(combined.error()).toStdString();
}

TEST_F(VideoWritesTest, RefusedRangesLeaveTheOldFile)
{
    const QString target = out("kept.mp4");
    writeAll(target, "old");
    const QString source = suite->path("dark.mp4");
    // Trim and export word the refusal differently. The last row, an export without captions, must
    // use the export's wording although such an export otherwise runs as a trim.
    const VideoPipelineException trimRange{u"range"_s, u"invalid trim range"_s};
    const VideoPipelineException exportRange{u"range"_s, u"invalid export range"_s};
    const QList<BurnCaption> captions{caption("x", 0ms, 1s)};
    // The rows hold functions rather than tasks because a task starts when it is made; all four
    // writes would otherwise be under way before the loop looks at the first.
    const struct {
        const char *name;
        std::function<QCoro::Task<VideoPipelineResult<QString>>()> write;
        VideoPipelineException expected;
    } rows[] = {
        {"trim 0 to 0", [&] { return pipeline->trim(source, 0ms, 0ms, target, nullptr); }, trimRange},
        {"trim from -1 ms", [&] { return pipeline->trim(source, -1ms, 1s, target, nullptr); }, trimRange},
        {"export backwards", [&] { return pipeline->exportClip(source, 2s, 1s, target, captions, nullptr); },
         exportRange},
        {"plain export 0 to 0", [&] { return pipeline->exportClip(source, 0ms, 0ms, target, {}, nullptr); },
         exportRange},
    };
    for (auto &row : rows) {
        const auto written = awaitTask(row.write());
        ASSERT_FALSE(written) << row.name;
        EXPECT_EQ(exceptionOf(written.error()), row.expected) << row.name;
    }
    EXPECT_EQ(readAll(target), "old");
    // This counts every logged run, filter probes included, so the range is checked before caption
    // support is asked for, even in the row with captions.
    EXPECT_TRUE(ffmpegRuns().isEmpty());
}

TEST_F(VideoWritesTest, AnOutputThatIsOneOfTheInputsIsRefusedBeforeAnythingRuns)
{
    const QString source = work.filePath(u"source.mp4"_s);
    // Works on copies, so that if a write did go through it would not damage the media other tests
    // share.
    ASSERT_TRUE(QFile::copy(suite->path("dark.mp4"), source));
    ASSERT_TRUE(QFile::link(source, work.filePath(u"link.mp4"_s)));
    // The folder has to exist for sub/../source.mp4 to lead back to the source.
    QDir(work.path()).mkdir(u"sub"_s);
    const QString music = work.filePath(u"music.m4a"_s);
    ASSERT_TRUE(QFile::copy(suite->path("music.m4a"), music));
    const QString refusedBySpelling = work.filePath(u"sub/../source.mp4"_s);
    const QString refusedByLink = work.filePath(u"link.mp4"_s);
    const QList<BurnCaption> captions{caption("x", 0ms, 1s)};
    const struct {
        const char *name;
        QString output;
        std::function<QCoro::Task<VideoPipelineResult<QString>>()> write;
    } rows[] = {
        {"trim over its source", source, [&] { return pipeline->trim(source, 0ms, 1s, source, nullptr); }},
        {"trim over a link to it", refusedByLink,
         [&] { return pipeline->trim(source, 0ms, 1s, refusedByLink, nullptr); }},
        {"export by another spelling", refusedBySpelling,
         [&] { return pipeline->exportClip(source, 0ms, 1s, refusedBySpelling, captions, nullptr); }},
        {"sequence over a segment", refusedByLink,
         [&] {
             // The clash is with the second segment, so comparing the output with the first input
             // alone would miss it.
             return pipeline->exportSequence(SequenceExport{.segments = {{suite->path("ntsc.mp4"), 0ms, 1s},
                                                                         {source, 0ms, 1s}},
                                                            .outputPath = refusedByLink},
                                             nullptr);
         }},
        {"sequence over its music", music,
         [&] {
             return pipeline->exportSequence(SequenceExport{.segments = {{suite->path("ntsc.mp4"), 0ms, 1s}},
                                                            .outputPath = music,
                                                            .musicPath = music},
                                             nullptr);
         }},
    };
    for (auto &row : rows) {
        const auto written = awaitTask(row.write());
        ASSERT_FALSE(written) << row.name;
        // The message repeats the output as the caller spelled it, not the resolved path it was
        // compared by.
        EXPECT_EQ(exceptionOf(written.error()),
                  (VideoPipelineException{u"storage"_s, u"cannot write "_s + row.output}))
            << row.name;
    }
    EXPECT_EQ(readAll(source), readAll(suite->path("dark.mp4")));
    EXPECT_EQ(readAll(music), readAll(suite->path("music.m4a")));
    EXPECT_TRUE(ffmpegRuns().isEmpty());
}

TEST_F(VideoWritesTest, AFolderThatCannotBeMadeIsAStorageFailure)
{
    // Folder creation alone is made to fail, whatever the path.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"create folder"_s)
            return std::errc::read_only_file_system;
        return std::nullopt;
    });
    // Neither folder exists in the new work folder, so the pipeline has to create them and meets
    // the fault. The storage failure comes before any ffmpeg run.
    const QString target = out("new/deeper/trim.mp4");
    const auto trimmed = awaitTask(pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, target, nullptr));
    ASSERT_FALSE(trimmed);
    EXPECT_EQ(exceptionOf(trimmed.error()),
              (VideoPipelineException{u"storage"_s, u"cannot write "_s + target}));
    EXPECT_TRUE(ffmpegRuns().isEmpty());
}

TEST_F(VideoWritesTest, MissingFoldersOfTheTargetAreMade)
{
    const QString target = out("new/deeper/trim.mp4");
    const auto trimmed = awaitTask(pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, target, nullptr));
    ASSERT_TRUE(trimmed) << toString(trimmed.error()).toStdString();
    // Hidden files are listed too, so the single name also shows that the temporary is gone from
    // the new folder.
    EXPECT_EQ(QDir(out("new/deeper")).entryList(QDir::Files | QDir::Hidden), QStringList{u"trim.mp4"_s});
}

TEST_F(VideoWritesTest, AFailedRunOrAFailedRenameLeavesTheOldFileAndNoTemporary)
{
    const QString target = out("kept.mp4");
    writeAll(target, "old");
    // A trim does not refuse the text file beforehand: ffmpeg runs, exits with an error, and the
    // failure has the kind "export".
    const auto failedRun = awaitTask(pipeline->trim(suite->path("notes.mp4"), 0ms, 1s, target, nullptr));
    ASSERT_FALSE(failedRun);
    EXPECT_EQ(exceptionOf(failedRun.error()).kind, u"export"_s);

    // Now ffmpeg succeeds and the last step fails, moving the finished temporary onto the target.
    // That is a fault of storage, not of the export.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename"_s)
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    const auto failedRename = awaitTask(pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, target, nullptr));
    ASSERT_FALSE(failedRename);
    const auto exception = exceptionOf(failedRename.error());
    EXPECT_EQ(exception.kind, u"storage"_s);
    EXPECT_TRUE(exception.message.startsWith(u"rename "_s)) << exception.message.toStdString();
    // Both trims got as far as running ffmpeg, so the second failure really came after the
    // encoding.
    EXPECT_EQ(writeRuns().size(), 2);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(outputFolderEntries(), QStringList{u"kept.mp4"_s});
}

TEST_F(VideoWritesTest, AResultWithoutPictureOrSoundIsRefusedAndTheOldFileKept)
{
    const QString target = out("kept.mp4");
    writeAll(target, "old");
    const struct {
        const char *mode;
        const char *label;
        std::function<QCoro::Task<VideoPipelineResult<QString>>()> write;
    } rows[] = {
        {"empty", "Trim", [&] { return pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, target, nullptr); }},
        {"garbage", "Trim",
         [&] { return pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, target, nullptr); }},
        {"garbage", "Export",
         [&] {
             return pipeline->exportClip(suite->path("dark.mp4"), 0ms, 1s, target, {caption("x", 0ms, 1s)},
                                         nullptr);
         }},
        {"empty", "Combine",
         [&] {
             return pipeline->exportSequence(SequenceExport{.segments = {{suite->path("dark.mp4"), 0ms, 1s}},
                                                            .outputPath = target},
                                             nullptr);
         }},
    };
    for (const auto &row : rows) {
        // Set in this process and inherited by the ffmpeg it starts. Each row overwrites the last
        // value, and TearDown removes it.
        qputenv("KV_FFMPEG_WRITE", row.mode);
        const auto written = awaitTask(row.write());
        ASSERT_FALSE(written) << row.mode << " " << row.label;
        EXPECT_EQ(exceptionOf(written.error()),
                  (VideoPipelineException{u"empty"_s,
                                          QString::fromUtf8(row.label) + u" produced no file."_s}))
            << row.mode << " " << row.label;
        EXPECT_EQ(readAll(target), "old");
        EXPECT_EQ(outputFolderEntries(), QStringList{u"kept.mp4"_s}) << row.mode << " " << row.label;
    }
}

TEST_F(VideoWritesTest, ACancelledWriteKillsItsFfmpegAndRemovesItsTemporaryAndCaptionFolder)
{
    const QString target = out("kept.mp4");
    writeAll(target, "old");
    qputenv("KV_FFMPEG_WRITE", "stall");
    const auto cancel = std::make_shared<ToolRunCancel>();
    // Stays empty until the coroutine finishes, which lets waitUntil poll it while the event loop
    // runs.
    std::optional<VideoPipelineResult<QString>> result;
    // Named: a coroutine lambda must outlive its frame.
    const auto body = [&]() -> QCoro::Task<void> {
        // The task is started and awaited inside a coroutine because the test has to act while the
        // export is in progress; awaitTask would block until its end.
        auto task = pipeline->exportClip(suite->path("dark.mp4"), 0ms, 1s, target, {caption("x", 0ms, 1s)},
                                         cancel);
        result.emplace(co_await std::move(task));
    };
    // Keeps the running coroutine's task until the test ends.
    auto exporting = body();
    // The stand-in has begun writing its output when a hidden file appears.
    ASSERT_TRUE(waitUntil([&] { return outputFolderEntries().size() > 1; }));
    // Shows that the caption folder exists at this moment. Otherwise TearDown's check that none is
    // left could pass without one having been made.
    EXPECT_FALSE(QDir(QDir::tempPath()).entryList({u"kv_caps*"_s}, QDir::Dirs).isEmpty());
    cancel->cancel();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_EQ(exceptionOf(result->error()).kind, u"cancelled"_s);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(outputFolderEntries(), QStringList{u"kept.mp4"_s});
}

TEST_F(VideoWritesTest, WithoutLibassCaptionsAreUnsupportedWhileTheSameSequenceWithoutThemCombines)
{
    qputenv("KV_FFMPEG_WITHOUT_LIBASS", "1");
    const QString target = out("sequence.mp4");
    writeAll(target, "old");
    SequenceExport request{.segments = {{suite->path("dark.mp4"), 0ms, 500ms}},
                           .outputPath = target,
                           .captions = {caption("x", 0ms, 500ms)}};
    // The message names the cause in ffmpeg's build, and it is the same for a sequence and for a
    // single clip.
    const VideoPipelineException unsupported{
        u"unsupported"_s,
        u"this ffmpeg has no subtitles filter (built without libass); caption burn-in is unavailable"_s};
    // The second attempt must give the same refusal from memory; the count below includes both
    // attempts and the clip export after them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto refused = awaitTask(pipeline->exportSequence(request, nullptr));
        ASSERT_FALSE(refused);
        EXPECT_EQ(exceptionOf(refused.error()), unsupported);
    }
    const auto refusedExport = awaitTask(pipeline->exportClip(suite->path("dark.mp4"), 0ms, 1s, target,
                                                              request.captions, nullptr));
    ASSERT_FALSE(refusedExport);
    EXPECT_EQ(exceptionOf(refusedExport.error()), unsupported);
    EXPECT_EQ(filterProbes(), 1) << "the outcome is remembered";
    EXPECT_EQ(readAll(target), "old");

    // The captions alone were the obstacle: the same pipeline, which remembers that support is
    // missing, still combines the sequence without them and replaces the old file.
    request.captions.clear();
    const auto combined = awaitTask(pipeline->exportSequence(request, nullptr));
    ASSERT_TRUE(combined) << toString(combined.error()).toStdString();
    EXPECT_EQ(outputFolderEntries(), QStringList{u"sequence.mp4"_s});
}

TEST_F(VideoWritesTest, ConcurrentBurnInsShareOneSupportProbe)
{
    // The answer takes a second: both exports ask while it is awaited.
    qputenv("KV_FFMPEG_SLOW_FILTERS", "1");
    const QList<BurnCaption> captions{caption("x", 0ms, 500ms)};
    // Both exports are started before either is awaited, so the second asks for caption support
    // while the first one's question is still open. It has to join that question instead of
    // starting another.
    auto first = pipeline->exportClip(suite->path("ntsc.mp4"), 0ms, 500ms, out("one.mp4"), captions, nullptr);
    auto second = pipeline->exportClip(suite->path("ntsc.mp4"), 500ms, 1s, out("two.mp4"), captions, nullptr);
    const auto one = awaitTask(std::move(first));
    const auto two = awaitTask(std::move(second));
    ASSERT_TRUE(one) << toString(one.error()).toStdString();
    ASSERT_TRUE(two) << toString(two.error()).toStdString();
    // The third export comes after the answer and must use the stored one, so the total stays at
    // one probe for three writes.
    const auto three = awaitTask(pipeline->exportClip(suite->path("ntsc.mp4"), 0ms, 500ms, out("three.mp4"),
                                                      captions, nullptr));
    ASSERT_TRUE(three) << toString(three.error()).toStdString();
    EXPECT_EQ(filterProbes(), 1);
    EXPECT_EQ(writeRuns().size(), 3);
}

TEST_F(VideoWritesTest, ATemporaryFolderWithFilterGraphCharactersStillBurnsCaptions)
{
    // Holds a quote, comma, semicolon, brackets, colon and spaces, the characters that filter and
    // graph syntax treat specially. It lies inside the test's own tmp folder and goes away with
    // it.
    const QString odd = work.filePath(u"tmp/it's, a; [b]: c"_s);
    ASSERT_TRUE(QDir().mkpath(odd));
    // The pipeline was built before this change, so the test also needs the temporary folder to be
    // looked up when the export runs.
    qputenv("TMPDIR", QFile::encodeName(odd));
    const QString target = out("odd.mp4");
    const auto exported = awaitTask(
        pipeline->exportClip(suite->path("dark.mp4"), 0ms, 1s, target,
                             {caption("HELLO", 0ms, 1s, CaptionStyleKind::classic, 4.0)}, nullptr));
    ASSERT_TRUE(exported) << toString(exported.error()).toStdString();
    const auto still = awaitTask(pipeline->thumbnail(target, 0, 500ms));
    // A still from the middle of the clip, where the caption covers the whole second of a black
    // picture.
    ASSERT_TRUE(still);
    EXPECT_GT(brightBytes(*still), 100) << "the caption file was found through the escapes";
    EXPECT_TRUE(QDir(odd).entryList({u"kv_caps*"_s}, QDir::AllEntries).isEmpty());
}

TEST_F(VideoWritesTest, ASourceWithoutAPictureExportsAt1280By720)
{
    // ffmpeg leaves the picture filters aside for a file of sound alone, and
    // the sound is a result; the command line shows the size.
    const auto exported = awaitTask(pipeline->exportClip(suite->path("music.m4a"), 0ms, 1s, out("sound.mp4"),
                                                         {caption("x", 0ms, 1s)}, nullptr));
    ASSERT_TRUE(exported) << toString(exported.error()).toStdString();
    // The size and rate are read from the command, since the finished file has no picture to
    // measure.
    const QStringList run = writeRuns().value(0);
    EXPECT_TRUE(run.value(run.indexOf(u"-vf"_s) + 1).startsWith(u"scale=1280:720,setsar=1,"_s));
    EXPECT_EQ(run.value(run.indexOf(u"-r"_s) + 1), u"30"_s) << "no rate: 30";
}

TEST_F(VideoWritesTest, AFailedSupportProbeIsRememberedAsItCame)
{
    // An ffmpeg that cannot start: its failure is the answer for every
    // later burn-in too, without another attempt; the same write without
    // captions never asks and fails on the write itself.
    int supportProbes = 0;
    // A separate pipeline with a program path that does not exist; the fixture's own pipeline is
    // left alone.
    FfmpegVideoPipelineSettings missing = settings();
    missing.ffmpegPath = work.filePath(u"no/ffmpeg"_s);
    // Counting happens in the runner because a program that cannot start writes no log, so
    // filterProbes() would show 0. Every run is passed on to the real runTool, which produces the
    // failure.
    missing.runner = [&supportProbes](ToolRun run) {
        if (run.arguments == QStringList{u"-hide_banner"_s, u"-filters"_s})
            ++supportProbes;
        return runTool(std::move(run));
    };
    FfmpegVideoPipeline withoutFfmpeg(missing);
    const VideoPipelineException notAvailable{u"unsupported"_s, u"ffmpeg is not available on this system"_s};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto exported = awaitTask(withoutFfmpeg.exportClip(
            suite->path("dark.mp4"), 0ms, 1s, out("x.mp4"), {caption("x", 0ms, 1s)}, nullptr));
        ASSERT_FALSE(exported);
        EXPECT_EQ(exceptionOf(exported.error()), notAvailable);
    }
    EXPECT_EQ(supportProbes, 1);
    // The trim fails with the same message, but from its own attempt to run ffmpeg: the number of
    // support probes does not change.
    const auto trimmed = awaitTask(withoutFfmpeg.trim(suite->path("dark.mp4"), 0ms, 1s, out("x.mp4"),
                                                      nullptr));
    ASSERT_FALSE(trimmed);
    EXPECT_EQ(exceptionOf(trimmed.error()), notAvailable);
    EXPECT_EQ(supportProbes, 1);
    EXPECT_EQ(outputFolderEntries(), QStringList());
}

TEST_F(VideoWritesTest, AWriteCancelledBeforeItStartsRunsNothingAndIsCancelledNotUnusable)
{
    const QString target = out("kept.mp4");
    writeAll(target, "old");
    const auto cancel = std::make_shared<ToolRunCancel>();
    cancel->cancel();
    // One row for each kind of write, all sharing the same cancelled handle. The sequence row
    // matters most: the stopped look at its segment must come back as "cancelled" and not as a
    // clip that could not be used.
    const struct {
        const char *name;
        std::function<QCoro::Task<VideoPipelineResult<QString>>()> write;
    } rows[] = {
        {"trim", [&] { return pipeline->trim(suite->path("dark.mp4"), 0ms, 1s, target, cancel); }},
        {"export",
         [&] {
             return pipeline->exportClip(suite->path("dark.mp4"), 0ms, 1s, target, {caption("x", 0ms, 1s)},
                                         cancel);
         }},
        // A stopped probe of a segment says nothing of the segment.
        {"sequence",
         [&] {
             return pipeline->exportSequence(SequenceExport{.segments = {{suite->path("dark.mp4"), 0ms, 1s}},
                                                            .outputPath = target},
                                             cancel);
         }},
    };
    for (const auto &row : rows) {
        const auto written = awaitTask(row.write());
        ASSERT_FALSE(written) << row.name;
        EXPECT_EQ(exceptionOf(written.error()).kind, u"cancelled"_s) << row.name;
    }
    // No write was started, so there is no temporary to clean up and the old target keeps its
    // bytes.
    EXPECT_TRUE(writeRuns().isEmpty());
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(outputFolderEntries(), QStringList{u"kept.mp4"_s});
}
