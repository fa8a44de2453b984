#include "kestrovale/ai/diff_words.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

using namespace kestrovale;

namespace {

// A proposal's diff is made once, on the event loop, when its answer ends:
// it must stay within 50 ms for a whole script.

const QStringList vocabulary = {
    QStringLiteral("Thank"), QStringLiteral("you"),     QStringLiteral("all"),
    QStringLiteral("for"),   QStringLiteral("coming"),  QStringLiteral("tonight,"),
    QStringLiteral("and"),   QStringLiteral("welcome"), QStringLiteral("to"),
    QStringLiteral("the"),   QStringLiteral("harbour"), QStringLiteral("show."),
};

// `words` words, each followed by one space: twice as many tokens. Every
// `changeEvery`-th word (none when 0) is changed.
QString textOf(int words, int changeEvery = 0)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        const bool changed = changeEvery > 0 && i % changeEvery == changeEvery / 2;
        text += changed ? QStringLiteral("changed") : vocabulary[i % vocabulary.size()];
        text += u' ';
    }
    return text;
}

bool hasEqualSpan(const QList<ScriptDiffSpan> &spans)
{
    for (const ScriptDiffSpan &span : spans) {
        if (span.kind == ScriptDiffKind::equal)
            return true;
    }
    return false;
}

// 100,000 tokens a side multiply far past the 400,000-cell limit: the
// answer is the whole replacement, and what it costs is the scan of both
// texts into tokens.
void wholeScriptOfFiftyThousandWords(benchmark::State &state)
{
    const QString before = textOf(50'000);
    const QString after = textOf(50'000, 10'000);
    if (diffWords(before, after).size() != 2) {
        state.SkipWithError("expected the whole replacement");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(diffWords(before, after));
}
BENCHMARK(wholeScriptOfFiftyThousandWords)->Unit(benchmark::kMillisecond);

// 500 × 800 tokens: exactly at the limit, so the whole table is filled and
// walked.
void pairAtTheCellLimit(benchmark::State &state)
{
    const QString before = textOf(250);
    const QString after = textOf(400, 7);
    if (!hasEqualSpan(diffWords(before, after))) {
        state.SkipWithError("expected a word-by-word difference");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(diffWords(before, after));
}
BENCHMARK(pairAtTheCellLimit)->Unit(benchmark::kMillisecond);

} // namespace
