// The document editor on the longest script it takes (see
// editor_bench_support.h). Budgets, checked here and never in a test:
//   opening to the first painted viewport      200 ms
//   a keystroke, key event to repainted block   16 ms at the 99th percentile
//   the model's write-back of one keystroke      2 ms at the 99th percentile
#include "editor_bench_support.h"

#include "kestrovale/editor/script_document_editor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace kestrovale::bench;

namespace {

constexpr double openBudgetMs = 200;
constexpr double keystrokeBudgetMs = 16;
constexpr double writeBackBudgetMs = 2;

/// A window with the editor over the long script.
struct EditorWindow {
    std::unique_ptr<QWidget> window = editorWindow();
    ScriptDocumentEditor *editor = nullptr;

    void open()
    {
        const LongScript &script = longScript();
        editor = new ScriptDocumentEditor({.text = script.text, .format = script.format}, {}, window.get());
        showFilling(window.get(), editor);
    }
};

/// From the editor's creation to the first paint of its page, the window
/// already on screen; then how long the idle measuring of every other row
/// takes, between frames.
void openToFirstViewport(benchmark::State &state)
{
    double openMs = 0;
    double measuredMs = 0;
    for (auto _ : state) {
        EditorWindow shown;
        shown.window->show();
        (void)QTest::qWaitForWindowExposed(shown.window.get());
        QElapsedTimer timer;
        timer.start();
        shown.open();
        openMs = msToFirstPaint(shown.editor->page(), timer);
        while (shown.editor->page()->unmeasuredRows() > 0 && timer.elapsed() < 60'000)
            QCoreApplication::processEvents();
        measuredMs = double(timer.nsecsElapsed()) / 1e6;
    }
    reportAgainstBudget(state, "open_ms", openMs, openBudgetMs);
    state.counters["all_rows_measured_ms"] = measuredMs;
    state.counters["units"] = double(longScript().text.size());
}
BENCHMARK(openToFirstViewport)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Keys typed in the middle of the script, each from its key event to the
/// field's repaint.
void keystrokeToRepaint(benchmark::State &state)
{
    EditorWindow shown;
    shown.open();
    (void)QTest::qWaitForWindowExposed(shown.window.get());
    QApplication::setActiveWindow(shown.window.get());
    settleWithCaretInTheMiddle(shown.editor->model(), shown.editor->page());
    KeystrokeTimer keystrokes(shown.editor->page());
    std::vector<double> samples;
    for (auto _ : state)
        samples = keystrokes.type(400);
    reportAgainstBudget(state, samples, keystrokeBudgetMs);
}
BENCHMARK(keystrokeToRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

/// One typed unit in a middle block, through the controller as the field
/// hands it over: the controller's step and the whole document written back.
void writeBackOfAKeystroke(benchmark::State &state)
{
    DocModel model(true);
    const LongScript &script = longScript();
    model.load(script.text, script.format);
    int writes = 0;
    QObject::connect(&model, &DocModel::formatted, [&](const QString &, const ScriptFormat &) { ++writes; });
    FormattedTextController &controller = model.block(model.blockCount() / 2).controller();
    controller.setValue({.text = controller.text(), .selection = TextSelection::collapsed(0)});
    std::vector<double> samples;
    for (auto _ : state) {
        samples.clear();
        for (int i = 0; i < 1000; ++i) {
            const qsizetype caret = controller.selection().extentOffset;
            QString text = controller.text();
            text.insert(caret, i % 5 == 4 ? u' ' : u'x');
            QElapsedTimer timer;
            timer.start();
            controller.setValue({.text = text, .selection = TextSelection::collapsed(caret + 1)});
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    reportAgainstBudget(state, samples, writeBackBudgetMs);
    state.counters["writes"] = writes;
    state.counters["blocks"] = double(model.blockCount());
    state.counters["runs"] = double(model.lastFormat().runs().size());
    state.counters["sections"] = double(model.lastFormat().sections().size());
}
BENCHMARK(writeBackOfAKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Loading the document model alone: paragraphs cut and parsed, formats
/// placed, one controller per block.
void loadTheModel(benchmark::State &state)
{
    const LongScript &script = longScript();
    for (auto _ : state) {
        DocModel model(true);
        model.load(script.text, script.format);
        benchmark::DoNotOptimize(model.blockCount());
    }
}
BENCHMARK(loadTheModel)->Unit(benchmark::kMillisecond);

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
