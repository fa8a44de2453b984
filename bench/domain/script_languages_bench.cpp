#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_reseed.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QStringList>

#include <chrono>

using namespace kestrovale;

namespace {

constexpr int scriptCount = 1000;
constexpr int paragraphsPerScript = 20;
constexpr int wordsPerParagraph = 100; // 2,000 words a script

struct Language {
    QString code;
    QStringList words;
};

// Sentences of scripts in several languages and alphabets, cut into words.
const QList<Language> &languages()
{
    static const QList<Language> list = [] {
        const std::pair<const char16_t *, const char16_t *> sentences[] = {
            {u"en", u"Thank you all for coming tonight, and welcome to the show we have prepared for you."},
            {u"de", u"Vielen Dank, dass Sie heute Abend hier sind, und willkommen zu unserer neuen Sendung."},
            {u"fr",
             u"Merci à tous d'être venus ce soir, et bienvenue dans l'émission que nous avons préparée."},
            {u"es", u"Gracias a todos por venir esta noche y bienvenidos al programa que hemos preparado."},
            {u"pl", u"Dziękuję wszystkim za przybycie dziś wieczorem i witamy w naszym nowym programie."},
            {u"da", u"Tak til jer alle, fordi I kom i aften, og velkommen til det program, vi har lavet."},
            {u"ru", u"Спасибо всем, что пришли сегодня вечером, и добро пожаловать на нашу новую передачу."},
            {u"el", u"Σας ευχαριστούμε όλους που ήρθατε απόψε και καλώς ήρθατε στη νέα μας εκπομπή."},
        };
        QList<Language> built;
        for (const auto &[code, sentence] : sentences)
            built.append({QString::fromUtf16(code), QString::fromUtf16(sentence).split(u' ')});
        return built;
    }();
    return list;
}

/// `count` words of a language, starting with a number that makes the
/// paragraph unlike any other.
QString paragraphIn(const Language &language, int count, const QString &number)
{
    QStringList words{number};
    for (int i = 1; i < count; ++i)
        words.append(language.words[i % language.words.size()]);
    return words.join(u' ');
}

/// A script of 2,000 words: mostly in its own language, two paragraphs in
/// another one and one paragraph that mixes both. `round` keeps the texts of
/// every round new.
Script makeScript(int round, int index)
{
    const QList<Language> &all = languages();
    const Language &own = all[index % all.size()];
    const Language &other = all[(index + 3) % all.size()];
    QStringList paragraphs;
    for (int p = 0; p < paragraphsPerScript; ++p) {
        const QString number = QStringLiteral("%1.%2.%3").arg(round).arg(index).arg(p);
        if (p == 5 || p == 11)
            paragraphs.append(paragraphIn(other, wordsPerParagraph, number));
        else if (p == 17)
            paragraphs.append(paragraphIn(own, wordsPerParagraph / 2, number) + u' '
                              + paragraphIn(other, wordsPerParagraph / 2, number));
        else
            paragraphs.append(paragraphIn(own, wordsPerParagraph, number));
    }
    // Every fourth script is filed under another language than its own.
    const QString code = index % 4 == 0 ? other.code : own.code;
    return Script({.id = QString::number(index),
                   .title = QString(),
                   .languageCode = code,
                   .text = paragraphs.join(QStringLiteral("\n\n")),
                   .updatedAt = *DateTime::parseIso(u"2024-05-01T10:00:00.000"),
                   .coverColor = 0xFFFF375F});
}

QList<Script> makeBatch(int round, int count = scriptCount)
{
    QList<Script> scripts;
    scripts.reserve(count);
    for (int index = 0; index < count; ++index)
        scripts.append(makeScript(round, index));
    return scripts;
}

/// A round number never used before, also across repetitions, whose memos
/// outlive them.
int newRound()
{
    static int round = 0;
    return round++;
}

void setCounters(benchmark::State &state, int scripts)
{
    state.SetItemsProcessed(state.iterations() * scripts);
}

// A batch never seen before: the counting pass, the background job, the
// import of its memos.
void warmNewBatch(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Script> batch = makeBatch(newRound());
        state.ResumeTiming();
        QCoro::waitFor(warmScriptLanguages(batch));
    }
    setCounters(state, scriptCount);
}

// The same batch again: its values took the languages the first warm-up
// worked out, so nothing is left to do.
void warmSameBatch(benchmark::State &state)
{
    const QList<Script> batch = makeBatch(newRound());
    QCoro::waitFor(warmScriptLanguages(batch));
    for (auto _ : state)
        QCoro::waitFor(warmScriptLanguages(batch));
    setCounters(state, scriptCount);
}

// New values of the texts of a batch warmed before, as a store that decoded
// its files again would hand on. The batch holds about 12 Mi units of
// paragraph text, more than the 8 Mi the verdict memo keeps, so part of it
// is new each time.
void warmSameTexts(benchmark::State &state)
{
    const int round = newRound();
    QCoro::waitFor(warmScriptLanguages(makeBatch(round)));
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Script> batch = makeBatch(round);
        state.ResumeTiming();
        QCoro::waitFor(warmScriptLanguages(batch));
    }
    setCounters(state, scriptCount);
}

// Reading the languages of every script of a batch just warmed, on this
// thread. What the memos dropped for lack of room is detected here; a batch
// of 500 scripts (about 6 Mi units) fits. Every iteration needs a batch
// never seen before, warmed first (more than a second), so only the reading
// is timed, by hand, over a fixed number of iterations: paused timing would
// let the library run the warming as often as it needs readings to add up.
void readWarmedBatch(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        const QList<Script> batch = makeBatch(newRound(), count);
        QCoro::waitFor(warmScriptLanguages(batch));
        const auto started = std::chrono::steady_clock::now();
        for (const Script &script : batch)
            benchmark::DoNotOptimize(script.languages());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    setCounters(state, count);
}

// One new script of 2,000 words read inline: under the background
// threshold, this is what the user-interface thread pays for it.
void readOneNewScript(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const Script script = makeScript(newRound(), 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(script.languages());
    }
    setCounters(state, 1);
}

} // namespace

BENCHMARK(warmNewBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warmSameBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warmSameTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readWarmedBatch)
    ->Arg(scriptCount)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(readOneNewScript)->Unit(benchmark::kMillisecond)->UseRealTime();

// The background job reports back through the event loop, which needs an
// application object.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
