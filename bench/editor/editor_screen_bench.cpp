// The editor screen over the longest script it takes (see
// editor_bench_support.h): the title, the header's word count, saving and
// the document together. Budgets, checked here and never in a test:
//   opening, the screen built to the first painted page   200 ms
//   a keystroke, key event to repainted block              16 ms at the 99th percentile
#include "editor_bench_support.h"

#include "kestrovale/editor/editor_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace kestrovale::bench;

namespace {

constexpr double openBudgetMs = 200;
constexpr double keystrokeBudgetMs = 16;

/// A window for the screen; saves are counted and land at once.
struct ScreenWindow {
    std::unique_ptr<QWidget> window = editorWindow();
    EditorView *view = nullptr;
    int saves = 0;

    void open()
    {
        const auto &script = longScript();
        EditorScreenParams params{.script = Script(ScriptFields{.id = u"long"_s,
                                                                .title = u"The longest text"_s,
                                                                .languageCode = u"en"_s,
                                                                .text = script.text,
                                                                .format = script.format}),
                                  .onSave = [this](Script) -> QCoro::Task<SaveOutcome> {
                                      ++saves;
                                      co_return SaveOutcome{};
                                  }};
        view = new EditorView(std::move(params), {}, {}, window.get());
        showFilling(window.get(), view);
    }
};

void openToFirstPaint(benchmark::State &state)
{
    double openMs = 0;
    for (auto _ : state) {
        ScreenWindow shown;
        shown.window->show();
        (void)QTest::qWaitForWindowExposed(shown.window.get());
        QElapsedTimer timer;
        timer.start();
        shown.open();
        openMs = msToFirstPaint(shown.view->document()->page(), timer);
    }
    reportAgainstBudget(state, "open_ms", openMs, openBudgetMs);
}
BENCHMARK(openToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Keys typed in the middle of the script, each from its key event to the
/// field's repaint, with the screen's saving on the app's own timers: long
/// enough that saves at the 1 s deadline fall among the keys.
void keystrokeToRepaint(benchmark::State &state)
{
    ScreenWindow shown;
    shown.open();
    (void)QTest::qWaitForWindowExposed(shown.window.get());
    QApplication::setActiveWindow(shown.window.get());
    settleWithCaretInTheMiddle(shown.view->document()->model(), shown.view->document()->page());
    KeystrokeTimer keystrokes(shown.view->document()->page());
    std::vector<double> samples;
    for (auto _ : state)
        samples = keystrokes.type(1500);
    reportAgainstBudget(state, samples, keystrokeBudgetMs);
    state.counters["saves"] = shown.saves;
}
BENCHMARK(keystrokeToRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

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
