// One word heard from another device's voice on a script of the longest
// length, with the snapshot it hands the hub: the cost paid for every word a
// read moves.
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/read/prompter_session.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Reports itself as hosting and keeps only a count and the last position of what is published, so
// its own share of the measured time stays small.
class CountingHub final : public DesktopConnectivity
{
public:
    qint64 published = 0;
    qint64 lastPosition = 0;
    bool isHosting() const override { return true; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &snapshot) override
    {
        ++published;
        lastPosition = snapshot.position.value_or(0);
    }
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return 1; }
    QString hostSecret() const override { return QStringLiteral("secret"); }
};

/// 500,000 units of words, a blank line every 40 words.
QString longText()
{
    QString text;
    text.reserve(Script::maxTextLength);
    // Ends at the first piece that would pass the limit, so no word is cut and the text stays at
    // or just under it.
    for (int word = 0;; ++word) {
        // The numbers start over after 9972, so piece 9,973 is "word0," again; piece 39 is the
        // first to carry the blank line.
        const QString piece = QStringLiteral("word%1,").arg(word % 9973) + (word % 40 == 39 ? u"\n\n" : u" ");
        if (text.size() + piece.size() > Script::maxTextLength)
            break;
        text += piece;
    }
    return text;
}

void heardWithSnapshot(benchmark::State &state)
{
    // Declared before the backend, engine and session, so that the folder outlives them.
    QTemporaryDir folder;
    FakeHost host;
    auto backend = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(QStringLiteral("preferences.json"))});
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(), backend};
    CountingHub hub;
    const Script script(ScriptFields{.id = QStringLiteral("long"), .text = longText()});
    const auto session = resultOf(PrompterSession::start(engine, script, {.connectivity = &hub}));
    drainEvents();
    const int words = session->script().totalWords();
    session->heard(words / 2); // builds the tokenization and the hash once
    int step = 0;
    for (auto _ : state) {
        // The place alternates between words / 2 + 1 and words / 2. The call before the loop left
        // it at words / 2, so each iteration asks for a different word than the one before.
        session->heard(words / 2 + (++step % 2));
        benchmark::DoNotOptimize(hub.lastPosition);
    }
    state.counters["words"] = words;
    state.counters["units"] = double(script.text().size());
    // The session ends, and its queued work runs, while the hub, engine and host are still alive.
    resultOf(session->end());
    drainEvents();
}
BENCHMARK(heardWithSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
