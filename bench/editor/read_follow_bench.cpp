// The document editor's page following and leading a live read over the
// longest script (see editor_bench_support.h), in station mode. Budgets,
// checked here and never in a test:
//   a notification of the read, with a voice word, to the frame after it
//                                                  16 ms for every frame
//   a lead drag at display rate (a wheel step per 16 ms), each step to the
//   frame after it                                 16 ms for every frame
//   seeks sent to the read during the drag         at most one per 100 ms
// Timers run on a virtual clock moved 16 ms per frame, so the seek count is
// the signal's own pacing, not the machine's speed.
#include "editor_bench_support.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page_follow.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/on_air_place.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include <benchmark/benchmark.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <chrono>
#include <memory>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::bench;
using namespace std::chrono_literals;

namespace {

constexpr double frameBudgetMs = 16;
constexpr auto frameTime = 16ms;
constexpr int steps = 600;

/// The long script in the editor, read live in station mode.
struct LiveEditor {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    testing::FakeLiveReadSession session{paragraphCount * wordsPerParagraph, {0}};
    testing::FakeLiveVoiceSource voice;
    LiveReadingSignal signal{clock};
    std::unique_ptr<QWidget> window = editorWindow();
    ScriptDocumentEditor *editor = nullptr;

    LiveEditor()
    {
        const LongScript &script = longScript();
        editor = new ScriptDocumentEditor({.text = script.text,
                                           .format = script.format,
                                           .liveSignal = &signal,
                                           .stationActive = true,
                                           .timers = clock},
                                          {}, window.get());
        showFilling(window.get(), editor);
        (void)QTest::qWaitForWindowExposed(window.get());
        settleWithCaretInTheMiddle(editor->model(), editor->page());
        session.word = paragraphCount * wordsPerParagraph / 2;
        signal.bind(1, &session);
        signal.setVoice(&voice);
        frame();
    }

    /// What waits for the frame runs, and a glide ends where it goes.
    void frame()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVariantAnimation *glide = editor->follow().scrollAnimation();
        if (glide->state() == QAbstractAnimation::Running)
            glide->setCurrentTime(glide->duration());
        QCoreApplication::processEvents();
    }
};

void liveReadWordByWord(benchmark::State &state)
{
    LiveEditor live;
    std::vector<double> samples;
    for (auto _ : state) {
        samples.clear();
        for (int i = 0; i < steps; ++i) {
            QElapsedTimer timer;
            timer.start();
            live.session.word += 1;
            live.voice.next = live.session.word + 1;
            live.session.tell();
            live.frame();
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
            live.clock->advance(frameTime);
        }
    }
    const Percentiles p = percentiles(samples);
    reportAgainstBudget(state, samples, frameBudgetMs);
    state.counters["every_frame_within_budget"] = p.max <= frameBudgetMs ? 1 : 0;
}
BENCHMARK(liveReadWordByWord)->Unit(benchmark::kMillisecond)->Iterations(1);

void leadDragAtDisplayRate(benchmark::State &state)
{
    LiveEditor live;
    live.signal.lead(true);
    live.frame();
    QApplication::setWheelScrollLines(1);
    live.editor->verticalScrollBar()->setSingleStep(6);
    std::vector<double> samples;
    const std::size_t seeksBefore = live.session.seeks.size();
    for (auto _ : state) {
        samples.clear();
        for (int i = 0; i < steps; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QPointF at(600, 450);
            QWheelEvent wheel(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(live.editor->viewport(), &wheel);
            live.frame();
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
            live.clock->advance(frameTime);
        }
    }
    const double seeks = double(live.session.seeks.size() - seeksBefore);
    const double allowed = double(steps) * double(frameTime.count()) / 100.0 + 1;
    const Percentiles p = percentiles(samples);
    reportAgainstBudget(state, samples, frameBudgetMs);
    state.counters["every_frame_within_budget"] = p.max <= frameBudgetMs ? 1 : 0;
    state.counters["seeks"] = seeks;
    state.counters["seeks_allowed"] = allowed;
    state.counters["seeks_within_budget"] = seeks <= allowed && seeks > 0 ? 1 : 0;
}
BENCHMARK(leadDragAtDisplayRate)->Unit(benchmark::kMillisecond)->Iterations(1);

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
