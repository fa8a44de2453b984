// Building a script over a long text and reading what the library and the
// prompter read first: its paragraphs, spoken word counts and format.
#include "kestrovale/domain/script.h"

#include <benchmark/benchmark.h>

using namespace kestrovale;

namespace {

QString longText()
{
    // About 2,000 paragraphs of ~250 units, with cue lines on some of them.
    QString text;
    text.reserve(Script::maxTextLength);
    int paragraph = 0;
    while (text.size() < Script::maxTextLength - 300) {
        if (paragraph % 10 == 0)
            text += QStringLiteral("##>") + QString::number(paragraph % 3 + 1) + u'\n';
        for (int word = 0; word < 40; ++word)
            text += QStringLiteral("word") + QString::number(word % 7) + u' ';
        text += QStringLiteral("end.\n\n");
        ++paragraph;
    }
    return text.left(Script::maxTextLength);
}

Script scriptOver(const QString &text)
{
    return Script({.id = QStringLiteral("s1"),
                   .title = QStringLiteral("Bench"),
                   .languageCode = QStringLiteral("en"),
                   .text = text,
                   .coverColor = 0xFFFF375F});
}

void BM_BuildScriptAndReadDerivedData(benchmark::State &state)
{
    const QString base = longText();
    for (auto _ : state) {
        state.PauseTiming();
        QString text = base;
        text.detach(); // a new text object, so the fingerprint is computed afresh
        state.ResumeTiming();
        const Script script = scriptOver(text);
        benchmark::DoNotOptimize(script.paragraphs().size());
        benchmark::DoNotOptimize(script.wordCount());
        benchmark::DoNotOptimize(script.format()->encode());
    }
    state.SetBytesProcessed(state.iterations() * base.size() * 2);
}
BENCHMARK(BM_BuildScriptAndReadDerivedData)->Unit(benchmark::kMillisecond);

void BM_SecondScriptOverSharedText(benchmark::State &state)
{
    // The fingerprint cache knows this text object: building another value
    // over it must not scan the text again.
    const QString text = longText();
    const Script first = scriptOver(text);
    benchmark::DoNotOptimize(first.format());
    for (auto _ : state) {
        const Script second = scriptOver(text);
        benchmark::DoNotOptimize(second.format());
    }
}
BENCHMARK(BM_SecondScriptOverSharedText)->Unit(benchmark::kMicrosecond);

void BM_FingerprintScan(benchmark::State &state)
{
    const QString base = longText();
    for (auto _ : state) {
        state.PauseTiming();
        QString text = base;
        text.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ScriptFormat::fingerprint(text));
    }
}
BENCHMARK(BM_FingerprintScan)->Unit(benchmark::kMicrosecond);

} // namespace
