// The prompter text's layout of a script of the longest length (500,000
// UTF-16 units with cue pills, notes and bold) in a 1920×1080 view, what a
// read's opening takes of it, and its re-layout after the reader changes the
// font scale or the window's width.
#include "long_script.h"

#include "kestrovale/prompter/prompter_layout_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace kestrovale;
using kestrovale::bench::longScript;

namespace {

const QSize screen(1920, 1080);

PrompterTextStyle styleAt(double fontScale, ReadingMode mode = ReadingMode::glow)
{
    return {.font = QApplication::font(), .fontScale = fontScale, .readingMode = mode};
}

void wholeLayout(benchmark::State &state)
{
    const auto script = longScript();
    for (auto _ : state) {
        PrompterLayoutModel model;
        model.setScript(script);
        model.setStyle(styleAt(1.0));
        model.setGeometry({.viewSize = QSizeF(screen)});
        model.layOut();
        benchmark::DoNotOptimize(model.contentHeight());
    }
    state.counters["paragraphs"] = double(script->paragraphs().size());
    state.counters["tokens"] = double(script->tokenCount());
}
BENCHMARK(wholeLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

/// What a read's opening takes of the layout: a new script, and the head's
/// paragraph (token 40,000) laid out and placed (every paragraph above it at
/// its estimate).
void openAtTheHead(benchmark::State &state)
{
    const auto script = longScript();
    for (auto _ : state) {
        PrompterLayoutModel model;
        model.setScript(script);
        model.setStyle(styleAt(1.0));
        model.setGeometry({.viewSize = QSizeF(screen)});
        const int head = model.paragraphOfToken(40'000);
        model.layOutParagraph(head);
        benchmark::DoNotOptimize(model.blockTop(head));
    }
}
BENCHMARK(openAtTheHead)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The layout again after the reader changes the font scale (arg 0) or the
/// window's width (arg 1).
void relayout(benchmark::State &state)
{
    const auto script = longScript();
    PrompterLayoutModel model;
    model.setScript(script);
    model.setStyle(styleAt(1.0));
    model.setGeometry({.viewSize = QSizeF(screen)});
    model.layOut();
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (state.range(0) == 0)
            model.setStyle(styleAt(step % 2 ? 1.1 : 1.0));
        else
            model.setGeometry({.viewSize = QSizeF(screen.width() - (step % 2 ? 200 : 0), screen.height())});
        model.layOut();
        benchmark::DoNotOptimize(model.contentHeight());
    }
}
BENCHMARK(relayout)->Arg(0)->Arg(1)->ArgNames({"width"})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
