// The cost of every frame of the prompter text (the tick plus the paint into
// a 1920×1080 image) on a script of the longest length (500,000 UTF-16
// units, with cue pills, notes and bold), through a scripted read in
// virtual time at 60 frames a second: a word every 250 ms, a seek of ten
// viewports, a drag.
#include "long_script.h"

#include "kestrovale/prompter/prompter_layout_model.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/prompter_text_scrolling.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using kestrovale::bench::longScript;

namespace {

constexpr qint64 frameUs = 16'667;
const QSize screen(1920, 1080);

void sendMouse(QWidget *target, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

/// Ten seconds of a read: a word every 250 ms, a seek of ten viewports at
/// 4 s, a drag of 300 px at 7 s. A frame is the tick plus, when the text
/// asked to be drawn again (it moved, a paragraph in view is live, or its
/// inputs or the pointer changed), the paint. Args: mode, font scale × 10,
/// device pixel ratio, mirrored, paint.
void readFrames(benchmark::State &state)
{
    const auto mode = ReadingMode(state.range(0));
    const double fontScale = double(state.range(1)) / 10.0;
    const double dpr = double(state.range(2));
    const bool mirrored = state.range(3) != 0;
    const bool paint = state.range(4) != 0;

    VirtualClock time;
    PrompterMirror output;
    output.resize(screen);
    auto *clock = new FakeFrameClock(time, &output);
    PrompterTextInputs inputs{.script = longScript(),
                              .lastToken = 2000,
                              .fontScale = fontScale,
                              .readingMode = mode,
                              .highlightLead = 1};
    inputs.onSeek = [](int) {};
    auto *text = new PrompterText(inputs);
    output.addLayer(text);
    output.setMirrored(mirrored);
    output.show();
    (void)text->layoutModel();
    QImage frame(screen * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);

    const PrompterTextScrolling &scrolling = *text->findChild<PrompterTextScrolling *>();
    std::vector<double> frameMs;
    int painted = 0;
    for (auto _ : state) {
        frameMs.clear();
        qint64 now = 0;
        int token = 2000;
        QElapsedTimer timer;
        painted = 0;
        for (int i = 0; i < 600; ++i) {
            now += frameUs;
            timer.start();
            // What asks for a paint: new inputs, the pointer, or the frame itself.
            bool dirty = false;
            if (i % 15 == 0) {
                dirty = true;
                inputs.lastToken = ++token;
                if (i == 240)
                    inputs.lastToken = token += 900; // about ten viewports on
                text->setInputs(inputs);
            }
            dirty = dirty || (i >= 420 && i <= 441);
            if (i == 420)
                sendMouse(text, QEvent::MouseButtonPress, {960, 600});
            if (i > 420 && i <= 440)
                sendMouse(text, QEvent::MouseMove, {960, 600.0 - 15 * (i - 420)});
            if (i == 441)
                sendMouse(text, QEvent::MouseButtonRelease, {960, 300});
            clock->tickAt(std::chrono::microseconds(now));
            if (paint && (dirty || scrolling.lastFrameRepainted())) {
                ++painted;
                QPainter painter(&frame);
                text->render(&painter, {}, {}, QWidget::DrawChildren);
            }
            frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1, size_t(std::ceil(q * double(sorted.size()))) - 1)];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = sorted.back();
    state.counters["painted"] = painted;
    state.counters["over_8ms"] = double(std::count_if(sorted.begin(), sorted.end(),
                                                      [](double ms) { return ms > 8; }));
}
BENCHMARK(readFrames)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {6, 10, 18}, {1, 2}, {0, 1}, {1}})
    // The ticks alone: the chase, the holds, the drag and the pills' opacities.
    ->Args({0, 10, 1, 0, 0})
    ->ArgNames({"mode", "scale10", "dpr", "mirror", "paint"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

/// A far seek with nothing laid out up front: the view opens at token 2,000
/// (its first frame lays out the head's paragraphs and the view), and at 1 s
/// the read jumps to token 70,000, most of the script further on. The frames
/// from the seek to the end of the chase 3 s later, and how many paragraphs
/// were laid out by the frame after the seek (the rest fill in between
/// frames). Args: font scale × 10, device pixel ratio.
void seekFrames(benchmark::State &state)
{
    const double fontScale = double(state.range(0)) / 10.0;
    const double dpr = double(state.range(1));
    std::vector<double> frameMs;
    double firstMs = 0;
    double seekMs = 0;
    int laidOutAfterSeek = 0;
    int paragraphs = 0;
    for (auto _ : state) {
        VirtualClock time;
        PrompterMirror output;
        output.resize(screen);
        auto *clock = new FakeFrameClock(time, &output);
        PrompterTextInputs inputs{.script = longScript(), .lastToken = 2000, .fontScale = fontScale};
        QImage frame(screen * dpr, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        frameMs.clear();
        QElapsedTimer timer;
        timer.start();
        auto *text = new PrompterText(inputs);
        output.addLayer(text);
        output.show();
        const auto frameAt = [&](qint64 now) {
            clock->tickAt(std::chrono::microseconds(now));
            QPainter painter(&frame);
            text->render(&painter, {}, {}, QWidget::DrawChildren);
        };
        qint64 now = frameUs;
        frameAt(now);
        firstMs = double(timer.nsecsElapsed()) / 1e6;
        for (int i = 1; i < 60; ++i)
            frameAt(now += frameUs);
        inputs.lastToken = 70'000;
        text->setInputs(inputs);
        for (int i = 0; i < 180; ++i) {
            timer.start();
            frameAt(now += frameUs);
            frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (i == 0) {
                seekMs = frameMs.back();
                laidOutAfterSeek = text->partialLayoutModel().laidOutCount();
            }
        }
        paragraphs = text->partialLayoutModel().paragraphCount();
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1, size_t(std::ceil(q * double(sorted.size()))) - 1)];
    };
    state.counters["first_ms"] = firstMs;
    state.counters["seek_ms"] = seekMs;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = sorted.back();
    state.counters["laid_out"] = laidOutAfterSeek;
    state.counters["paragraphs"] = paragraphs;
}
BENCHMARK(seekFrames)
    ->ArgsProduct({{6, 10, 18}, {1, 2}})
    ->ArgNames({"scale10", "dpr"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
