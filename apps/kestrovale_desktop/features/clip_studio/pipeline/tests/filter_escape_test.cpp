/*
 * Checks how a file path is escaped for ffmpeg's subtitles filter, first as text against fixed
 * rows and then with a real ffmpeg run. Escaping happens twice, since ffmpeg unescapes once when
 * it splits the filter graph and again when it reads the filter's options. The second test writes
 * a caption file under an awkward path and lets the run itself decide whether the filter can open
 * it.
 */
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/editor/caption_file.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace std::chrono_literals;

TEST(FilterEscape, EscapesForTheOptionThenForTheGraph)
{
    // The rows can be worked out by applying the two passes in order. A colon matters to the
    // option alone: a:b becomes a\:b, and the graph pass then doubles the backslash to give a\\:b.
    // A quote matters to both, so a'b ends with three backslashes before the quote, and one
    // backslash ends as four. Commas, semicolons and brackets matter to the graph alone and get a
    // single backslash.
    const struct {
        QString text;
        QString escaped;
    } rows[] = {
        {QStringLiteral("C:\\Temp\\kv_caps1\\caps.ass"),
         QStringLiteral("C\\\\:\\\\\\\\Temp\\\\\\\\kv_caps1\\\\\\\\caps.ass")},
        {QStringLiteral("/tmp/kv_caps1/caps.ass"), QStringLiteral("/tmp/kv_caps1/caps.ass")},
        {QStringLiteral("a:b"), QStringLiteral("a\\\\:b")},
        {QStringLiteral("a'b"), QStringLiteral("a\\\\\\'b")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\\\\\b")},
        {QStringLiteral("a,b;c"), QStringLiteral("a\\,b\\;c")},
        {QStringLiteral("[in]"), QStringLiteral("\\[in\\]")},
        {QStringLiteral("é 😀 =x"), QStringLiteral("é 😀 =x")},
        {QString(), QString()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(FfmpegVideoPipeline::escapeFilterValue(row.text).toStdString(), row.escaped.toStdString())
            << row.text.toStdString();
    EXPECT_EQ(
        FfmpegVideoPipeline::subtitlesFilter(QStringLiteral("C:\\Temp\\kv_caps1\\caps.ass")).toStdString(),
        "subtitles=filename=C\\\\:\\\\\\\\Temp\\\\\\\\kv_caps1\\\\\\\\caps.ass");
}

// ffmpeg itself reads the escaped path: the subtitles filter fails to start
// unless the caption file is found under exactly that name.
TEST(FilterEscape, FfmpegFindsACaptionFileWhosePathHoldsEverySpecialCharacter)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // On Linux a backslash and a colon are legal in a folder name, so one folder can hold all of
    // them.
    const QString folder = root.filePath(QStringLiteral("it's a,b;c[d]e:f\\g é"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/caps.ass");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(captionFileText(
        {BurnCaption{QStringLiteral("hi"), 0ms, 500ms, CaptionStyleKind::classic, 1.0, 0.5, 0.5}}, 64, 64));
    // Closing flushes the captions to disk before ffmpeg, a separate process, opens the file.
    file.close();

    // The null muxer discards the frames, so nothing is written and the run's success is the whole
    // check.
    kestrovale::testing::makeMedia(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=64x64:rate=10:duration=0.3"), QStringLiteral("-vf"),
         QStringLiteral("scale=64:64,setsar=1,") + FfmpegVideoPipeline::subtitlesFilter(path),
         QStringLiteral("-f"), QStringLiteral("null")},
        QStringLiteral("-"));
}
