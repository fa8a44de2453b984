// The video pipeline's writes over a ten-minute project made with ffmpeg's
// lavfi sources when the benchmark starts: three 1080p30 clips with sound,
// each trimmed to 200 s, joined at the encoder settings with 40 captions,
// volume points and music. Budgets, checked here and never in a test:
//   the combine                      within the project's length (real-time factor at least 1)
//   the event loop while it runs     no gap over 50 ms (a 10 ms timer)
//   the app's own memory growth      under 50 MB (ffmpeg's is its own)
//   the ten minutes as one clip trimmed by stream copy   5 s
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/peak_memory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace kestrovale;
using kestrovale::testing::awaitTask;
using kestrovale::testing::peakResidentKilobytes;
using kestrovale::testing::resetPeakResident;
using namespace std::chrono_literals;

namespace {

constexpr double realTimeFactorBudget = 1.0;
constexpr double loopGapBudgetMs = 50;
constexpr double growthBudgetMb = 50;
constexpr double trimBudgetMs = 5000;
constexpr std::chrono::seconds clipLength = 200s;
constexpr int clipCount = 3;
constexpr std::chrono::seconds projectLength = clipLength * clipCount;

QTemporaryDir *folder = nullptr;

QString file(const char *name)
{
    return folder->filePath(QString::fromUtf8(name));
}

bool runFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                     + arguments);
    return ffmpeg.waitForStarted(-1) && ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

QString clipPath(int clip)
{
    return folder->filePath(QStringLiteral("clip%1.mp4").arg(clip));
}

// One ten-minute file with a little to spare, cut by stream copy into the
// three clips, and ten minutes of music.
bool makeProject()
{
    if (!runFfmpeg({QStringLiteral("-f"),
                    QStringLiteral("lavfi"),
                    QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=630"),
                    QStringLiteral("-f"),
                    QStringLiteral("lavfi"),
                    QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:sample_rate=48000:duration=630"),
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
                    file("long.mp4")}))
        return false;
    for (int clip = 0; clip < clipCount; ++clip) {
        if (!runFfmpeg({QStringLiteral("-ss"), QString::number(clip * 205), QStringLiteral("-i"),
                        file("long.mp4"), QStringLiteral("-t"), QStringLiteral("210"), QStringLiteral("-c"),
                        QStringLiteral("copy"), clipPath(clip)}))
            return false;
    }
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=220:sample_rate=48000:duration=600"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), file("music.m4a")});
}

SequenceExport tenMinuteProject(const QString &output)
{
    SequenceExport request{.outputPath = output,
                           .width = 1920,
                           .height = 1080,
                           .musicPath = file("music.m4a"),
                           .volumePoints = {{0s, 1.0}, {100s, 0.6}, {300s, 1.2}, {590s, 0.2}}};
    for (int clip = 0; clip < clipCount; ++clip)
        request.segments.append({clipPath(clip), 5s, 5s + clipLength});
    for (int cue = 0; cue < 40; ++cue) {
        const auto start = std::chrono::microseconds(projectLength) * cue / 40;
        request.captions.append(
            BurnCaption{.text = QStringLiteral("Caption number %1 of the project").arg(cue + 1),
                        .start = start,
                        .end = start + 10s,
                        .kind = cue % 2 ? CaptionStyleKind::clean : CaptionStyleKind::karaoke});
    }
    return request;
}

/// The longest wait between two ticks of a 10 ms timer while `work` runs.
template <typename T>
T awaitMeasuringGaps(QCoro::Task<T> task, double &longestGapMs)
{
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    sinceTick.start();
    longestGapMs = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticks.start(10);
    T value = awaitTask(std::move(task));
    ticks.stop();
    return value;
}

void BM_CombineTenMinutes(benchmark::State &state)
{
    const auto pipeline = createDesktopVideoPipeline();
    double combineMs = 0;
    double gapMs = 0;
    double growthMb = 0;
    for (auto _ : state) {
        resetPeakResident();
        const qint64 before = peakResidentKilobytes();
        QElapsedTimer clock;
        clock.start();
        const auto combined = awaitMeasuringGaps(
            pipeline->exportSequence(tenMinuteProject(file("combined.mp4")), nullptr), gapMs);
        combineMs = double(clock.nsecsElapsed()) / 1e6;
        growthMb = double(peakResidentKilobytes() - before) / 1024;
        state.SetIterationTime(combineMs / 1000);
        if (!combined) {
            state.SkipWithError(toString(combined.error()).toUtf8().constData());
            return;
        }
    }
    const double factor = double(std::chrono::milliseconds(projectLength).count()) / combineMs;
    state.counters["combine_s"] = combineMs / 1000;
    state.counters["real_time_factor"] = factor;
    state.counters["longest_gap_ms"] = gapMs;
    state.counters["growth_mb"] = growthMb;
    state.counters["cores"] = QThread::idealThreadCount();
    state.counters["within_budget"] = factor >= realTimeFactorBudget && gapMs <= loopGapBudgetMs
            && growthMb <= growthBudgetMb
        ? 1
        : 0;
}
BENCHMARK(BM_CombineTenMinutes)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_TrimTenMinutesByCopy(benchmark::State &state)
{
    const auto pipeline = createDesktopVideoPipeline();
    double trimMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto trimmed = awaitTask(pipeline->trim(file("long.mp4"), 10s, 10s + projectLength,
                                                      file("trimmed.mp4"), nullptr));
        trimMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(trimMs / 1000);
        if (!trimmed) {
            state.SkipWithError(toString(trimmed.error()).toUtf8().constData());
            return;
        }
    }
    state.counters["trim_ms"] = trimMs;
    state.counters["budget_ms"] = trimBudgetMs;
    state.counters["within_budget"] = trimMs <= trimBudgetMs ? 1 : 0;
}
BENCHMARK(BM_TrimTenMinutesByCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    folder = &temporary;
    QElapsedTimer making;
    making.start();
    if (!makeProject()) {
        std::fprintf(
            stderr, "could not make the project's clips with ffmpeg (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    std::fprintf(stderr, "made the clips in %.1f s on %d cores\n", double(making.elapsed()) / 1000,
                 QThread::idealThreadCount());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
