// The video pipeline over a ten-minute 1080p file with sound, made with
// ffmpeg's lavfi sources when the benchmark starts. Budgets, checked here
// and never in a test:
//   a filmstrip, 12 stills of 96 px taken one at a time        2 s
//   the levels of the whole file (240 buckets), memory growth  20 MB
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/peak_memory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

using namespace kestrovale;
using kestrovale::testing::awaitTask;
using kestrovale::testing::peakResidentKilobytes;
using kestrovale::testing::resetPeakResident;
using namespace std::chrono_literals;

namespace {

constexpr double filmstripBudgetMs = 2000;
constexpr double waveformGrowthBudgetMb = 20;
constexpr std::chrono::seconds fileLength = 600s;

QTemporaryDir *folder = nullptr;

QString tenMinuteFile()
{
    return folder->filePath(QStringLiteral("ten_minutes_1080p.mp4"));
}

bool makeTenMinuteFile()
{
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"),
                  QStringLiteral("error"),
                  QStringLiteral("-y"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=600"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=600"),
                  QStringLiteral("-ac"),
                  QStringLiteral("2"),
                  QStringLiteral("-g"),
                  QStringLiteral("15"),
                  QStringLiteral("-c:v"),
                  QStringLiteral("libx264"),
                  QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"),
                  QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"),
                  QStringLiteral("aac"),
                  tenMinuteFile()});
    return ffmpeg.waitForStarted(-1) && ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

void BM_Filmstrip(benchmark::State &state)
{
    const auto pipeline = createDesktopVideoPipeline();
    double stripMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int still = 0; still < 12; ++still) {
            const auto position = std::chrono::microseconds(fileLength) * (2 * still + 1) / 24;
            const auto png = awaitTask(pipeline->thumbnail(tenMinuteFile(), 96, position));
            if (!png) {
                state.SkipWithError(toString(png.error()).toUtf8().constData());
                return;
            }
        }
        stripMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(stripMs / 1000);
    }
    state.counters["strip_ms"] = stripMs;
    state.counters["budget_ms"] = filmstripBudgetMs;
    state.counters["within_budget"] = stripMs <= filmstripBudgetMs ? 1 : 0;
}
BENCHMARK(BM_Filmstrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Waveform(benchmark::State &state)
{
    const auto pipeline = createDesktopVideoPipeline();
    double growthMb = 0;
    double waveformMs = 0;
    for (auto _ : state) {
        resetPeakResident();
        const qint64 before = peakResidentKilobytes();
        QElapsedTimer clock;
        clock.start();
        const auto levels = awaitTask(pipeline->waveform(tenMinuteFile(), 240));
        waveformMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(waveformMs / 1000);
        growthMb = double(peakResidentKilobytes() - before) / 1024;
        if (!levels || levels->channels.size() != 2) {
            state.SkipWithError("no levels of two channels");
            return;
        }
    }
    state.counters["waveform_ms"] = waveformMs;
    state.counters["growth_mb"] = growthMb;
    state.counters["budget_mb"] = waveformGrowthBudgetMb;
    state.counters["within_budget"] = growthMb <= waveformGrowthBudgetMb ? 1 : 0;
}
BENCHMARK(BM_Waveform)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    folder = &temporary;
    QElapsedTimer making;
    making.start();
    if (!makeTenMinuteFile()) {
        std::fprintf(
            stderr, "could not make the ten-minute file with ffmpeg (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    std::fprintf(stderr, "made the ten-minute 1080p file in %.1f s\n", double(making.elapsed()) / 1000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
