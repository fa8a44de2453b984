/*
 * Generates small media files for tests by running ffmpeg on lavfi sources. makeClip combines two
 * inputs from lavfiInput with encoder options and hands them to makeMedia, which runs the tool.
 */
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace kestrovale::testing {

QStringList lavfiInput(const char *graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QString::fromUtf8(graph)};
}

void makeMedia(const QStringList &arguments, const QString &output)
{
    QProcess ffmpeg;
    // With no input to read, ffmpeg cannot take keystrokes from the terminal running the tests.
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments
                     + QStringList{output});
    // -1 waits without a time limit. A failed ASSERT returns from this function only, so the
    // calling test continues unless it checks for a fatal failure.
    ASSERT_TRUE(ffmpeg.waitForStarted(-1)) << "ffmpeg is needed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(ffmpeg.waitForFinished(-1));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

void makeClip(const QString &picture, const QString &sound, const QString &output)
{
    makeMedia(lavfiInput(picture.toUtf8().constData()) + lavfiInput(sound.toUtf8().constData())
                  + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                QStringLiteral("-shortest")},
              output);
}

} // namespace kestrovale::testing
