// One final recognised text on its way through a read that follows the
// voice: from the speech engine's stream through the follow controller and
// the script follower to the read's new word and the snapshot it hands a
// hosting hub, on a script of 100,000 words.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/read/prompter_session.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <random>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// The run speaks 20,000 × 4 = 80,000 words, fewer than the script holds. Raising the iterations or
// the words per result past 100,000 in all would leave `mid` nothing to hand over.
constexpr int scriptWords = 100000;
constexpr int wordsPerResult = 4;

class CountingHub final : public DesktopConnectivity
{
public:
    qint64 published = 0;
    bool isHosting() const override { return true; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override { ++published; }
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return 1; }
    QString hostSecret() const override { return QStringLiteral("secret"); }
};

/// An engine whose one listening session the benchmark speaks into.
class ScriptedEngine final : public SpeechRecognitionEngine
{
public:
    // Binds to the caller's pointer, which therefore has to outlive the engine.
    explicit ScriptedEngine(QPointer<RecognitionStream> &stream) : m_stream(stream) {}
    std::unique_ptr<RecognitionStream> start(const QString &, PcmAudioSource *) override
    {
        auto stream = std::make_unique<RecognitionStream>([] {});
        // The stream is given away and only watched from here: the QPointer turns null once its
        // new owner destroys it.
        m_stream = stream.get();
        // Listening is announced from the event loop, after `start` has returned, so the caller
        // holds the stream before the event comes. With the stream as its context, the timer is
        // dropped if the stream is destroyed first.
        QTimer::singleShot(0, stream.get(), [open = QPointer(stream.get())] {
            if (open)
                open->add(RecognitionListening{});
        });
        return stream;
    }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> reset() override { co_return; }

private:
    QPointer<RecognitionStream> &m_stream;
};

/// 100,000 made-up words of 2 to 4 letters (so that the text stays within a
/// script's length), drawn with Zipf frequencies, in paragraphs of 60.
QStringList scriptWordList()
{
    // The fixed seed gives the same vocabulary and the same draws on every run with one standard
    // library.
    std::mt19937 random(7);
    const QString letters = QStringLiteral("abcdefghijklmnoprstuvwyz");
    QStringList vocabulary;
    while (vocabulary.size() < 3000) {
        QString word;
        const int length = 2 + int(random() % 3);
        for (int i = 0; i < length; ++i)
            word += letters[int(random() % letters.size())];
        // Two letters give only 24 × 24 = 576 different words, so repeats do come up and are drawn
        // again.
        if (!vocabulary.contains(word))
            vocabulary.append(word);
    }
    std::vector<double> weights;
    // Ranks start at 1 to avoid dividing by zero: the first word weighs 1, the second 0.5, the
    // fourth 0.25. The distribution scales the weights itself.
    for (int rank = 1; rank <= vocabulary.size(); ++rank)
        weights.push_back(1.0 / rank);
    std::discrete_distribution<int> draw(weights.begin(), weights.end());
    QStringList words;
    for (int i = 0; i < scriptWords; ++i)
        words.append(vocabulary[draw(random)]);
    return words;
}

QString textOf(const QStringList &words)
{
    QString text;
    for (int i = 0; i < words.size(); ++i)
        text += words[i] + (i % 60 == 59 ? QStringLiteral("\n\n") : QStringLiteral(" "));
    return text;
}

// Script and speech come from one word list, so each iteration hands over exactly the next four
// script words. Opening the read stays outside the loop; what is timed is slicing those words,
// adding the result and whatever that sets off before `add` returns.
void finalResultToSnapshot(benchmark::State &state)
{
    const QStringList words = scriptWordList();
    QTemporaryDir folder;
    FakeHost host;
    // Serves as both the engine's clock and its timers; the benchmark never advances it.
    auto clock = std::make_shared<VirtualClock>();
    auto backend = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(QStringLiteral("preferences.json"))});
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.clock = clock, .timers = clock}};
    CountingHub hub;
    QPointer<RecognitionStream> stream;
    const Script script(ScriptFields{.id = QStringLiteral("long"),
                                     .languageCode = QStringLiteral("en"),
                                     .text = textOf(words)});
    const auto session = resultOf(PrompterSession::start(
        engine, script,
        {.connectivity = &hub,
         .createEngine = [&stream](const QString &) { return std::make_unique<ScriptedEngine>(stream); }},
        {.onReadEnded = [](double) {}}));
    // Lets the zero timer from `ScriptedEngine::start` fire, so that the listening event arrives
    // before the check that follows.
    drainEvents();
    // Without this check the loop could dereference a null stream, or time results that a read not
    // listening does not follow.
    if (!stream || session->voice().followPhase() != FollowPhase::listening) {
        state.SkipWithError("the read does not listen");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        QStringList heard = words.mid(next, wordsPerResult);
        next += wordsPerResult;
        stream->add(RecognitionResult{TranscriptionResult{heard, true}});
    }
    state.counters["words"] = session->script().totalWords();
    // A figure far below the 80,000 words spoken means the read fell behind the voice, and the
    // timing then covers less work.
    state.counters["reached"] = session->position();
    // The count is not reset before the loop, so any snapshot published while the read opened is
    // included.
    state.counters["snapshots"] = double(hub.published);
    resultOf(session->end());
    drainEvents();
}
BENCHMARK(finalResultToSnapshot)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes after QApplication has taken Qt's own options out of the command line.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
