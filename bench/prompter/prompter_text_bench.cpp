// The cost of every frame of the prompter text (the tick plus the paint into
// a 1920×1080 image) on a script of the longest length (500,000 UTF-16
// units, with cue pills, notes and bold), through a scripted read in
// virtual time at 60 frames a second: a word every 250 ms, a seek of ten
// viewports, a drag. Frames begin when they are due on the wall clock, and
// the event loop has the time between them, as in the app. Each frame is
// timed on the wall clock and on the thread's CPU clock (`cpu_` counters):
// on a shared machine the second leaves out the time others held the core.
//
// KESTROVALE_BENCH_FRAMES=n shortens each read to its first n frames, and
// KESTROVALE_BENCH_DRAIN=1 gives the time between frames all the work left
// for it: together, a run for counting instructions (valgrind --tool=callgrind
// --toggle-collect='*drawFrame*' counts what the frames themselves cost).
// With KESTROVALE_BENCH_DUMP_FRAMES=1 as well, callgrind writes the count of
// every frame of `readFrames` and `openingFrames` to a file of its own.
#include "frame_pacer.h"
#include "frame_timer.h"
#include "long_script.h"

#include "kestrovale/prompter/prompter_layout_model.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/prompter_text_scrolling.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KESTROVALE_DUMP_FRAME() CALLGRIND_DUMP_STATS
#else
#define KESTROVALE_DUMP_FRAME()
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using kestrovale::bench::FramePacer;
using kestrovale::bench::FrameTimer;
using kestrovale::bench::frameUs;
using kestrovale::bench::longScript;
using kestrovale::bench::quantileOf;

namespace {

const QSize screen(1920, 1080);

void sendMouse(QWidget *target, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

int framesOr(int frames)
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("KESTROVALE_BENCH_FRAMES", &ok);
    return ok && wanted > 0 ? std::min(wanted, frames) : frames;
}

FramePacer pacer()
{
    return FramePacer(qEnvironmentVariableIntValue("KESTROVALE_BENCH_DRAIN") == 1);
}

/// An output as a screen holds it: the text a layer of a mirror, on a frame
/// clock in virtual time, and the image its frames are drawn into.
struct Output {
    Output(double devicePixelRatio, bool mirrored)
        : clock(new FakeFrameClock(time, &mirror)),
          frame(screen * devicePixelRatio, QImage::Format_ARGB32_Premultiplied)
    {
        mirror.resize(screen);
        mirror.setMirrored(mirrored);
        // A screen's buffer has been drawn into before a read opens on it:
        // its first touch (thousands of page faults) is no frame's.
        frame.fill(Qt::black);
        // The frames here are its only paints: Qt's own would draw it
        // between them, at the screen's ratio.
        mirror.setUpdatesEnabled(false);
        frame.setDevicePixelRatio(devicePixelRatio);
    }
    void show(PrompterText *shown)
    {
        text = shown;
        mirror.addLayer(text);
        mirror.show();
    }
    const PrompterTextScrolling &scrolling() const { return *text->findChild<PrompterTextScrolling *>(); }

    VirtualClock time;
    PrompterMirror mirror;
    FakeFrameClock *clock;
    PrompterText *text = nullptr;
    QImage frame;
};

/// One frame: the tick at `nowUs` and, when `dirty` or the tick asked for
/// it, the text drawn into the output's image; gives whether it was drawn.
/// Apart, so that a profiler can count what frames cost alone.
[[gnu::noinline]] bool drawFrame(Output &output, qint64 nowUs, bool dirty)
{
    output.clock->tickAt(std::chrono::microseconds(nowUs));
    if (!dirty && !output.scrolling().lastFrameRepainted())
        return false;
    QPainter painter(&output.frame);
    output.text->render(&painter, {}, {}, QWidget::DrawChildren);
    return true;
}

void countFrames(benchmark::State &state, const std::vector<double> &frameMs, const char *prefix = "")
{
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const auto name = [&](const char *counter) { return std::string(prefix) + counter; };
    state.counters[name("p50_ms")] = quantileOf(sorted, 0.50);
    state.counters[name("p95_ms")] = quantileOf(sorted, 0.95);
    state.counters[name("p99_ms")] = quantileOf(sorted, 0.99);
    state.counters[name("max_ms")] = sorted.empty() ? 0 : sorted.back();
}

/// Ten seconds of a read: a word every 250 ms, a seek of ten viewports at
/// 4 s, a drag of 300 px at 7 s. A frame is the tick plus, when the text
/// asked to be drawn again (it moved, a paragraph in view is live, or its
/// inputs or the pointer changed), the paint. The whole script is laid out
/// before the first; the first frames (the first view's) are counted apart
/// too. Args: mode, font scale × 10, device pixel ratio, mirrored, paint.
void readFrames(benchmark::State &state)
{
    const auto mode = ReadingMode(state.range(0));
    const double fontScale = double(state.range(1)) / 10.0;
    const double dpr = double(state.range(2));
    const bool mirrored = state.range(3) != 0;
    const bool paint = state.range(4) != 0;
    const int frames = framesOr(600);
    constexpr int openingFrames = 10;

    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    int painted = 0;
    double lateMs = 0;
    const bool dumpFrames = qEnvironmentVariableIntValue("KESTROVALE_BENCH_DUMP_FRAMES") == 1;
    for (auto _ : state) {
        Output output(dpr, mirrored);
        PrompterTextInputs inputs{.script = longScript(),
                                  .lastToken = 2000,
                                  .fontScale = fontScale,
                                  .readingMode = mode,
                                  .highlightLead = 1};
        inputs.onSeek = [](int) {};
        PrompterText *text = new PrompterText(inputs);
        output.show(text);
        (void)text->layoutModel();

        frameMs.clear();
        cpuMs.clear();
        qint64 now = 0;
        int token = 2000;
        FrameTimer timer;
        painted = 0;
        lateMs = 0;
        FramePacer pace = pacer();
        for (int i = 0; i < frames; ++i) {
            lateMs = std::max(lateMs, pace.waitForFrame(i));
            now += frameUs;
            timer.start();
            // What asks for a paint: new inputs, the pointer, or the frame itself.
            bool dirty = i == 0;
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
            if (paint)
                painted += drawFrame(output, now, dirty) ? 1 : 0;
            else
                output.clock->tickAt(std::chrono::microseconds(now));
            frameMs.push_back(timer.wallMs());
            cpuMs.push_back(timer.cpuMs());
            if (dumpFrames)
                KESTROVALE_DUMP_FRAME();
        }
    }
    countFrames(state, frameMs);
    countFrames(state,
                std::vector<double>(frameMs.begin(),
                                    frameMs.begin() + std::min<qsizetype>(openingFrames, frameMs.size())),
                "opening_");
    countFrames(state, cpuMs, "cpu_");
    countFrames(state,
                std::vector<double>(cpuMs.begin(),
                                    cpuMs.begin() + std::min<qsizetype>(openingFrames, cpuMs.size())),
                "opening_cpu_");
    state.counters["painted"] = painted;
    state.counters["over_8ms"] = double(std::count_if(frameMs.begin(), frameMs.end(),
                                                      [](double ms) { return ms > 8; }));
    state.counters["late_ms"] = lateMs;
}
BENCHMARK(readFrames)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {6, 10, 18}, {1, 2}, {0, 1}, {1}})
    // The ticks alone: the chase, the holds, the drag and the pills' opacities.
    ->Args({0, 10, 1, 0, 0})
    ->ArgNames({"mode", "scale10", "dpr", "mirror", "paint"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

/// Whether the text shows around the reading line: some pixel of the rows
/// there is not the ground.
bool textShowsAtTheReadingLine(const QImage &frame, double readingLine, QRgb ground)
{
    const int middle = int(frame.height() * readingLine);
    for (int y = std::max(0, middle - frame.height() / 20);
         y < std::min(frame.height(), middle + frame.height() / 20); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if ((row[x] | 0xFF000000u) != ground)
                return true;
        }
    }
    return false;
}

/// A read opened the way the prompter screens open one: the text is shown
/// empty, then given a script whose reader is in its middle (token 40,000);
/// nothing is laid out up front. The first second of frames from there,
/// the first of them the one the script arrives in, and the first frame at
/// which the reader's word shows on the reading line. Args: mode, font
/// scale × 10, device pixel ratio.
void openingFrames(benchmark::State &state)
{
    const auto mode = ReadingMode(state.range(0));
    const double fontScale = double(state.range(1)) / 10.0;
    const double dpr = double(state.range(2));
    const int frames = framesOr(60);
    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    int shownAt = -1;
    double lateMs = 0;
    const bool dumpFrames = qEnvironmentVariableIntValue("KESTROVALE_BENCH_DUMP_FRAMES") == 1;
    for (auto _ : state) {
        Output output(dpr, false);
        PrompterText *text = new PrompterText(PrompterTextInputs{});
        output.show(text);
        qint64 now = 0;
        FramePacer pace = pacer();
        // A few frames of the empty text, as the screen shows it before the read.
        for (int i = 0; i < 3; ++i) {
            pace.waitForFrame(i);
            drawFrame(output, now += frameUs, true);
        }
        frameMs.clear();
        cpuMs.clear();
        shownAt = -1;
        lateMs = 0;
        FrameTimer timer;
        for (int i = 0; i < frames; ++i) {
            lateMs = std::max(lateMs, pace.waitForFrame(3 + i));
            timer.start();
            if (i == 0) {
                PrompterTextInputs inputs{.script = longScript(),
                                          .lastToken = 40'000,
                                          .fontScale = fontScale,
                                          .readingMode = mode,
                                          .highlightLead = 1};
                text->setInputs(inputs);
            }
            drawFrame(output, now += frameUs, i == 0);
            frameMs.push_back(timer.wallMs());
            cpuMs.push_back(timer.cpuMs());
            if (dumpFrames)
                KESTROVALE_DUMP_FRAME();
            if (shownAt < 0 && output.scrolling().scroller().targetOffset()
                && std::abs(text->scrollOffset() - *output.scrolling().scroller().targetOffset()) < 1
                && textShowsAtTheReadingLine(output.frame, text->inputs().readingLine,
                                             text->inputs().groundColor))
                shownAt = i;
        }
    }
    state.counters["first_ms"] = frameMs.empty() ? 0 : frameMs.front();
    countFrames(state, frameMs);
    countFrames(state, cpuMs, "cpu_");
    state.counters["over_16ms"] = double(std::count_if(frameMs.begin(), frameMs.end(),
                                                       [](double ms) { return ms > 16.7; }));
    state.counters["shown_at"] = shownAt;
    state.counters["late_ms"] = lateMs;
}
BENCHMARK(openingFrames)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {6, 10, 18}, {1, 2}})
    ->ArgNames({"mode", "scale10", "dpr"})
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
    const int chase = framesOr(180);
    for (auto _ : state) {
        Output output(dpr, false);
        PrompterTextInputs inputs{.script = longScript(), .lastToken = 2000, .fontScale = fontScale};
        frameMs.clear();
        QElapsedTimer timer;
        FramePacer pace = pacer();
        timer.start();
        PrompterText *text = new PrompterText(inputs);
        output.show(text);
        qint64 now = frameUs;
        drawFrame(output, now, true);
        firstMs = double(timer.nsecsElapsed()) / 1e6;
        for (int i = 1; i < 60; ++i) {
            pace.waitForFrame(i);
            drawFrame(output, now += frameUs, true);
        }
        inputs.lastToken = 70'000;
        text->setInputs(inputs);
        for (int i = 0; i < chase; ++i) {
            pace.waitForFrame(60 + i);
            timer.start();
            drawFrame(output, now += frameUs, true);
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
    state.counters["first_ms"] = firstMs;
    state.counters["seek_ms"] = seekMs;
    state.counters["p50_ms"] = quantileOf(sorted, 0.50);
    state.counters["p99_ms"] = quantileOf(sorted, 0.99);
    state.counters["max_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["laid_out"] = laidOutAfterSeek;
    state.counters["paragraphs"] = paragraphs;
}
BENCHMARK(seekFrames)
    ->ArgsProduct({{6, 10, 18}, {1, 2}})
    ->ArgNames({"scale10", "dpr"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

/// What the app has done long before a read opens (the fonts loaded, a
/// first text drawn), at a size no benchmark draws.
void warmUp()
{
    for (const double dpr : {1.0, 2.0}) {
        Output output(dpr, false);
        PrompterText *text = new PrompterText({.script = longScript(), .lastToken = 10, .fontScale = 0.9});
        output.show(text);
        (void)text->layoutModel();
        drawFrame(output, frameUs, true);
        drawFrame(output, 2 * frameUs, true);
    }
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    warmUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
