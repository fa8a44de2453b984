// The road of a read to the overlay strip on this computer: from `publish`
// of a snapshot on the main window's host session, over the loopback LAN
// server (key exchange done, sealed frames), through the strip's member
// session and model, to the next paint of the strip's text. The strip runs
// as in the program (`DesktopWindowApp` of kind "overlay" on an engine of
// its own), on the offscreen platform. p50, p95 and max over the runs are
// counters; the goal is a p95 within two frames at 60 Hz (33.3 ms).
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/display_windows/desktop_window_app.h"
#include "kestrovale/display_windows/loopback_show_member.h"
#include "kestrovale/display_windows/overlay_surface.h"
#include "kestrovale/display_windows/strip_text_area.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// Counts the paints of the strip's text.
class PaintCounter final : public QObject
{
public:
    // Only ever grows; a run compares it with the value it noted before publishing.
    int paints = 0;

protected:
    // Sees each event before the widget does, and returns false so that the widget still gets it
    // and really paints.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// 200 paragraphs of 52 words, 10,400 in all. The phrase ends in a space so that its four copies do
// not run together.
QString longScript()
{
    QStringList paragraphs;
    for (int p = 0; p < 200; ++p)
        paragraphs.append(
            u"the reader follows every word of this script while the text glides on "_s.repeated(4));
    return paragraphs.join(u"\n\n"_s);
}

// Sets up host, script and strip in that order, then times each `publish` until the paint count
// rises. The host and the window are declared outside the inner block, so both outlive the engine
// and the strip built on it.
void publishToStripRepaint(benchmark::State &state)
{
    auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
    if (!lan.ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    // Read now, since the next statement moves the transport into the host.
    const int port = lan.value()->port();
    HostSession host(std::move(lan).value(),
                     HostSessionSettings{.hostId = u"desk"_s,
                                         .hostName = u"Desk"_s,
                                         .pin = u"4821"_s,
                                         .sessionId = u"abc123def456"_s});
    const QString text = longScript();
    // The script and a first snapshot naming the same id are in place before the strip dials in,
    // so there is something to show as soon as it joins.
    host.setScript(SessionScriptMessage{.id = u"s1"_s,
                                        .title = u"Talk"_s,
                                        .lang = u"en"_s,
                                        .text = text,
                                        .hash = sessionScriptHash(text, std::nullopt)});
    host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 0});

    QTemporaryDir folder;
    kestrovale::testing::FakeHost windowHost;
    for (const QString &method : {u"enterOverlayMode"_s, u"exitOverlayMode"_s, u"setOpacity"_s,
                                  u"setGroundKey"_s, u"setClickThrough"_s})
        windowHost.accept(u"kestrovale/overlay"_s, method);
    QWidget window;
    window.resize(760, 150);
    {
        // The strip finds the host through these arguments: the port just bound, and a
        // `host_secret` that has to match the host's `pin`.
        AppEngine engine(EngineInit{.arguments = {u"strip-1"_s, u"overlay"_s, u"host_port=%1"_s.arg(port),
                                                  u"host_secret=4821"_s, u"member_name=Strip"_s},
                                    .endpoint = windowHost.engineEnd(),
                                    .window = &window},
                         std::make_shared<EngineScope>(),
                         std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                             .file = folder.filePath(u"preferences.json"_s)}));
        auto *root = new DesktopWindowApp(engine, &window);
        // A hidden widget gets no paint events, so the window must be shown before anything is
        // counted.
        window.show();
        auto *surface = qobject_cast<OverlaySurface *>(root->surface());
        SessionDisplayModel &model = root->member()->model();
        // A missing surface ends the set-up at once, without waiting. Being connected is not
        // enough: the script's words must have arrived too, or the first runs would time the
        // joining.
        if (!surface || !kestrovale::testing::waitUntil([&] {
                return model.connectionState() == SessionConnectionState::connected
                    && model.script().totalWords() > 0;
            })) {
            state.SkipWithError("the strip did not join");
            // Deleted by hand on this way out as well as at the end, while the engine it was built
            // on still exists.
            delete root;
            return;
        }
        PaintCounter counter;
        surface->textArea()->installEventFilter(&counter);
        std::vector<double> times;
        qint64 position = 0;
        for (auto _ : state) {
            // Noted before `publish`, so that a paint following it at once still counts.
            const int before = counter.paints;
            // Moves on in every run, so each snapshot differs from the last and gives the strip
            // something to repaint; after 200 runs it stands at 1,400.
            position += 7;
            QElapsedTimer timer;
            timer.start();
            host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = position});
            const bool painted = kestrovale::testing::waitUntil([&] { return counter.paints > before; });
            // Taken right after the wait, before any other work can add to it.
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (!painted) {
                state.SkipWithError("no repaint");
                break;
            }
            // Manual time is given in seconds: 20 ms is passed as 0.02. The settling wait below is
            // thereby left out of the reported time.
            state.SetIterationTime(ms / 1000.0);
            times.push_back(ms);
            // Let the glide settle before the next word.
            static_cast<void>(kestrovale::testing::waitUntil([] { return false; },
                                                             std::chrono::milliseconds(20)));
        }
        std::sort(times.begin(), times.end());
        if (!times.empty()) {
            // Picks from the sorted times by rank: with 200 samples p50 is index 100 and p95 index
            // 190. The `min` keeps the index inside the list for a `q` of 1.
            const auto at = [&](double q) {
                return times[std::min(times.size() - 1, size_t(q * double(times.size())))];
            };
            state.counters["p50_ms"] = at(0.50);
            state.counters["p95_ms"] = at(0.95);
            state.counters["max_ms"] = times.back();
        }
        // Must go before the block ends, since the engine is destroyed there.
        delete root;
        kestrovale::testing::drainEvents();
    }
    bool closed = false;
    // `close` is a coroutine and this body is not, so a small one awaits it and raises a flag.
    // Host and flag are parameters, not captures: the lambda is a temporary that dies with this
    // statement, while the coroutine may still be suspended.
    auto closing = [](HostSession &session, bool &flag) -> QCoro::Task<void> {
        co_await session.close();
        flag = true;
    }(host, closed);
    static_cast<void>(kestrovale::testing::waitUntil([&] { return closed; }));
}
// The count is fixed so that the percentiles rest on 200 samples; manual time makes the library
// use the publish-to-paint times set in the loop.
BENCHMARK(publishToStripRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

// Widgets need a QApplication for the whole run, so it is built here before any benchmark starts.
// It also takes Qt's own options out of `argv` before the benchmark library reads the rest.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
