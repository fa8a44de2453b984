// One frame of the strip's subtitles gliding from word to word over a
// script of the longest length (500,000 UTF-16 units in paragraphs of
// forty words): the live blocks are laid out again, every other block comes
// from the cache. The whole first layout is measured apart.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/windows/strip_subtitles.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace kestrovale;
using kestrovale::testing::VirtualClock;

namespace {

std::shared_ptr<const SubtitleTrack> longTrack()
{
    static const std::shared_ptr<const SubtitleTrack> track = [] {
        const QStringList vocabulary = QStringLiteral(
                                           "the reader follows every word of this script while the "
                                           "text glides on. Sentences end here! And questions too?")
                                           .split(u' ');
        QList<QStringList> blocks;
        qsizetype units = 0;
        for (int p = 0; units < 500'000; ++p) {
            QStringList words;
            for (int w = 0; w < 40; ++w) {
                words.append(vocabulary[(p * 7 + w) % vocabulary.size()]);
                units += words.last().size() + 1;
            }
            ++units;
            blocks.append(words);
        }
        return std::make_shared<const SubtitleTrack>(SubtitleTrack::ofWords(blocks));
    }();
    return track;
}

StripSubtitlesInputs inputsAt(int position)
{
    return {.track = longTrack(),
            .position = position,
            .look = StripLook::of({.wordsBefore = 6, .wordsAfter = 3}),
            .font = QGuiApplication::font(),
            .accent = QColor(0xFF, 0x37, 0x5F),
            .lines = 3,
            .width = 728};
}

void firstLayout(benchmark::State &state)
{
    const auto clock = std::make_shared<VirtualClock>();
    for (auto _ : state) {
        StripSubtitles subtitles(clock, clock);
        subtitles.setInputs(inputsAt(40'000));
        benchmark::DoNotOptimize(subtitles.columnHeight());
    }
    state.counters["blocks"] = double(longTrack()->blockStarts.size());
    state.counters["words"] = double(longTrack()->words.size());
}
BENCHMARK(firstLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void glideFrame(benchmark::State &state)
{
    const auto clock = std::make_shared<VirtualClock>();
    StripSubtitles subtitles(clock, clock);
    int position = 40'000;
    subtitles.setInputs(inputsAt(position));
    double laidOut = 0;
    for (auto _ : state) {
        if (!subtitles.glide().gliding()) {
            state.PauseTiming();
            subtitles.setInputs(inputsAt(++position));
            state.ResumeTiming();
        }
        // One frame of the glide: the timer fires and the live blocks are laid out.
        clock->advance(std::chrono::microseconds(16'667));
        laidOut += subtitles.laidOutLastFrame();
    }
    state.counters["laid out a frame"] = laidOut / double(state.iterations());
}
BENCHMARK(glideFrame)->Unit(benchmark::kMicrosecond);

/// A drag of the opacity slider or a resize that changes only the lines:
/// the blocks keep their heights, so only the live ones are laid out.
void lookChange(benchmark::State &state)
{
    const auto clock = std::make_shared<VirtualClock>();
    StripSubtitles subtitles(clock, clock);
    StripSubtitlesInputs inputs = inputsAt(40'000);
    subtitles.setInputs(inputs);
    bool faint = false;
    for (auto _ : state) {
        faint = !faint;
        inputs.look = inputs.look.copyWith({.opacity = faint ? 0.6 : 0.9});
        inputs.lines = faint ? 2 : 3;
        subtitles.setInputs(inputs);
        benchmark::DoNotOptimize(subtitles.columnHeight());
    }
}
BENCHMARK(lookChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
