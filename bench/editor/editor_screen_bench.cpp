// The editor screen over the longest script it takes (see
// editor_bench_support.h): the title, the header's word count, saving and
// the document together. Budgets, checked here and never in a test:
//   opening, the screen built to the first painted page   200 ms
//   a keystroke, key event to repainted block              16 ms at the 99th percentile
#include "editor_bench_support.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::bench::longScript;
using kestrovale::bench::PaintCounter;
using kestrovale::bench::percentiles;
using kestrovale::bench::Percentiles;

namespace {

constexpr double openBudgetMs = 200;
constexpr double keystrokeBudgetMs = 16;

/// A window for the screen; saves are counted and land at once.
struct ScreenWindow {
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
    int saves = 0;

    ScreenWindow()
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1200, 900);
    }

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
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window->show();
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
        PaintCounter counter(shown.view->document()->page());
        while (counter.paints == 0 && timer.elapsed() < 10'000)
            QCoreApplication::processEvents();
        openMs = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["open_ms"] = openMs;
    state.counters["budget_ms"] = openBudgetMs;
    state.counters["within_budget"] = openMs <= openBudgetMs ? 1 : 0;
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
    DocPage *page = shown.view->document()->page();
    DocModel &model = shown.view->document()->model();
    model.placeCaret(model.lastText().size() / 2);
    QElapsedTimer settle;
    settle.start();
    while ((page->unmeasuredRows() > 0 || !page->settled()) && settle.elapsed() < 60'000)
        QCoreApplication::processEvents();
    BlockField *field = page->field();
    field->setFocus();
    PaintCounter counter(field->viewport());
    std::vector<double> samples;
    const QString keys = u"and then "_s;
    int typed = 0;
    for (auto _ : state) {
        samples.clear();
        for (int i = 0; i < 1500; ++i) {
            const int before = counter.paints;
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(field, keys[typed++ % keys.size()].toLatin1());
            while (counter.paints == before && timer.elapsed() < 1000)
                QCoreApplication::processEvents();
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const Percentiles p = percentiles(samples);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    state.counters["max_ms"] = p.max;
    state.counters["budget_ms"] = keystrokeBudgetMs;
    state.counters["within_budget"] = p.p99 <= keystrokeBudgetMs ? 1 : 0;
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
