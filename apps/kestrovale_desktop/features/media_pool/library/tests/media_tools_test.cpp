#include "kestrovale/media_library/local_media_library.h"

#include "library_test_support.h"

#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/editor/testing/media_files.h"
#include "kestrovale/media_library/media_index.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class MediaToolsTest : public TestFixture
{
protected:
    QTemporaryDir root;
    const QString media = root.filePath(u"support/media"_s);
    const QString cache = root.filePath(u"support/media_cache"_s);
};

TEST_F(MediaToolsTest, FactsStillAndLevelsOfARealClip)
{
    LocalMediaLibrary library(media, cache, createDesktopVideoPipeline(30s));
    ASSERT_TRUE(awaitTask(library.ensureReady()).ok());
    makeMedia({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=duration=1.5:size=320x240:rate=25"_s, u"-f"_s,
               u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=1.5"_s, u"-c:v"_s, u"mpeg4"_s, u"-c:a"_s,
               u"aac"_s, u"-shortest"_s},
              media + u"/clip.mp4"_s);

    const auto facts = awaitTask(library.factsFor(u"clip.mp4"_s));
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->hasVideo);
    EXPECT_NEAR(double(facts->duration.count()), 1.5e6, 0.1e6);
    const MediaIndexEntry *entry = library.index().find(u"clip.mp4"_s);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->w, 320);
    EXPECT_EQ(entry->h, 240);

    const auto still = awaitTask(library.stillFor(u"clip.mp4"_s));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->startsWith("\x89PNG"));

    const auto levels = awaitTask(library.waveformOf(media + u"/clip.mp4"_s));
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 240);
    EXPECT_GT(*std::max_element(levels->begin(), levels->end()), 0.05) << "a sine of amplitude 1/8";
    const QFileInfo clip(media + u"/clip.mp4"_s);
    QFile wave(cache + u'/'
               + mediaCacheFileName(u"clip.mp4"_s, clip.size(), clip.lastModified().toMSecsSinceEpoch(),
                                    u"wave"));
    ASSERT_TRUE(wave.open(QIODevice::ReadOnly)) << wave.fileName().toStdString();
    EXPECT_EQ(wave.readAll().size(), 240);
}

TEST_F(MediaToolsTest, AHangingToolIsKilledAtItsDeadlineAndTheNextJobRuns)
{
    // A probe tool that never answers: it writes its process id and sleeps.
    const QString pids = root.filePath(u"pids"_s);
    const QString tool = root.filePath(u"hanging-ffprobe"_s);
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\necho $$ >> '" + pids.toUtf8() + "'\nexec sleep 60\n"));
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner));
    }
    auto pipeline = std::make_shared<FfmpegVideoPipeline>(FfmpegVideoPipelineSettings{.ffprobePath = tool,
                                                                                      .readDeadline = 300ms});
    LocalMediaLibrary library(media, cache, pipeline);
    ASSERT_TRUE(awaitTask(library.ensureReady()).ok());
    for (const QString &name : {u"a.mov"_s, u"b.mov"_s}) {
        QFile file(media + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a clip");
    }

    const auto first = start(library.factsFor(u"a.mov"_s));
    const auto second = start(library.factsFor(u"b.mov"_s));
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }, 20s));
    EXPECT_EQ(first.get(), std::nullopt);
    EXPECT_EQ(second.get(), std::nullopt);

    QFile started(pids);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = started.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << "the second probe ran after the first was killed";
    for (const QByteArray &line : lines)
        EXPECT_NE(::kill(pid_t(line.toInt()), 0), 0) << "the child " << line.toStdString() << " is gone";
}

} // namespace
