// Projecting a long Markdown file, as a linked file is projected on every
// change, and translating positions between it and its spoken text.
#include "kestrovale/domain/source_projection.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace kestrovale;

namespace {

// Counted in UTF-16 units: 204,800 of them, which the byte counters below double to 409,600 bytes.
constexpr qsizetype kSourceUnits = 200 * 1024;
constexpr int kLookups = 10000;

// About 200 KB of Markdown: headings, emphasis, lists, links and images,
// code spans and fences, quotes, cue lines and runs of blank lines.
QString markdownSource()
{
    const QString blocks[] = {
        QStringLiteral("## Part %1 of the talk\n\n"),
        QStringLiteral(
            "Some **bold words** and _a little_ emphasis, with `code` and a [link](https://example.com/page_%1).\n"
            "A second line   with  extra   spaces and ~~struck~~ text.\n\n"),
        QStringLiteral(
            "- first point %1\n- second point with *stress*\n  * nested ![image](pic_%1.png) item\n\n\n"),
        QStringLiteral(
            "##>2 \"Look up\" then read\n##>@1:30\nA cue-marked paragraph %1 about snake_case names.\n\n"),
        QStringLiteral("> A quoted thought, number %1.\n\n```\nlet x = a * b_c;\n```\n\n"),
    };
    QString source;
    // The loop stops only after reaching the target, so the last block may run past it; the extra
    // 512 units leave room for that without another allocation.
    source.reserve(kSourceUnits + 512);
    // The five blocks take turns, each numbered by i. One arg call fills both markers of the list
    // block, since it replaces every occurrence of %1.
    for (int i = 0; source.size() < kSourceUnits; ++i)
        source += blocks[i % 5].arg(i);
    // The cut can fall inside a block, so the source may end in unfinished markup.
    source.truncate(kSourceUnits);
    return source;
}

void BM_ProjectMarkdown(benchmark::State &state)
{
    const QString source = markdownSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(SourceProjection::of(source, SourceTextFormat::markdown).text().size());
    state.SetBytesProcessed(state.iterations() * source.size() * 2);
    // Projected once more outside the timed loop, only to report how much text remains once the
    // Markdown is projected.
    state.counters["spokenUnits"] = double(
        SourceProjection::of(source, SourceTextFormat::markdown).text().size());
}
BENCHMARK(BM_ProjectMarkdown)->Unit(benchmark::kMillisecond);

// Uses the same source as the Markdown benchmark, so the difference between the two is due to the
// format alone.
void BM_ProjectPlain(benchmark::State &state)
{
    const QString source = markdownSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(SourceProjection::of(source, SourceTextFormat::plain).text().size());
    state.SetBytesProcessed(state.iterations() * source.size() * 2);
}
BENCHMARK(BM_ProjectPlain)->Unit(benchmark::kMillisecond);

void BM_MarkdownFormat(benchmark::State &state)
{
    // The formatting is computed once per projection, on first read.
    const QString source = markdownSource();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs its own projection, built while the clock is paused: a reused one
        // would already hold its formatting, and every read after the first would time only the
        // stored result.
        const SourceProjection projection = SourceProjection::of(source, SourceTextFormat::markdown);
        state.ResumeTiming();
        benchmark::DoNotOptimize(projection.format().runs().size());
    }
}
BENCHMARK(BM_MarkdownFormat)->Unit(benchmark::kMillisecond);

void BM_MapTenThousandOffsetsEachWay(benchmark::State &state)
{
    const SourceProjection projection = SourceProjection::of(markdownSource(), SourceTextFormat::markdown);
    // The fixed seed repeats the same sequence of offsets on every run, and drawing them before
    // the loop keeps the generator out of the timing.
    std::mt19937 random(42);
    std::vector<qsizetype> sourceOffsets(kLookups);
    std::vector<qsizetype> spokenOffsets(kLookups);
    for (int i = 0; i < kLookups; ++i) {
        // The + 1 makes the end position a possible offset: a text of 10 units gives 0 to 10.
        sourceOffsets[size_t(i)] = qsizetype(random() % quint32(projection.source().size() + 1));
        spokenOffsets[size_t(i)] = qsizetype(random() % quint32(projection.text().size() + 1));
    }
    for (auto _ : state) {
        // Summing uses the result of all 20,000 translations, so none can be optimized away while
        // only one value is handed to the library.
        qsizetype sum = 0;
        for (int i = 0; i < kLookups; ++i) {
            sum += projection.projectionOffsetOf(sourceOffsets[size_t(i)]);
            sum += projection.sourceOffsetOf(spokenOffsets[size_t(i)]);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapTenThousandOffsetsEachWay)->Unit(benchmark::kMicrosecond);

void BM_WriteBackOneTypedWord(benchmark::State &state)
{
    // The editor of a linked file writes each edit back into the source.
    const SourceProjection projection = SourceProjection::of(markdownSource(), SourceTextFormat::markdown);
    const QString &spoken = projection.text();
    // The first space at or after the middle, so the new word lands between two whole words: "one
    // two" becomes "one typed two". The text needs a space in its second half, since first(at)
    // does not accept -1.
    const qsizetype at = spoken.indexOf(u' ', spoken.size() / 2);
    const QString edited = spoken.first(at) + QStringLiteral(" typed") + QStringView(spoken).sliced(at);
    for (auto _ : state)
        benchmark::DoNotOptimize(projection.sourceFor(edited).size());
}
BENCHMARK(BM_WriteBackOneTypedWord)->Unit(benchmark::kMillisecond);

} // namespace
