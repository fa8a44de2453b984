// What the ink cache saves: a repeat request against the full walk it replaces.
// A cache hit should cost under a hundredth of the walk.

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/ink_cache.h"

#include <benchmark/benchmark.h>

using namespace kestrovale;

namespace {

// A light yellow on the light palette walks far before it reads (some sixty steps);
// the accent needs a few; a colour with no readable shade walks the whole range.
constexpr QRgb longWalk = 0xFFFFD60A;
constexpr QRgb accent = 0xFFFF375F;

void inkCacheHit(benchmark::State &state)
{
    const DeskColors colors = DeskColors::light();
    InkCache::clear();
    colors.ink(longWalk);
    for (auto _ : state)
        benchmark::DoNotOptimize(colors.ink(longWalk));
}
BENCHMARK(inkCacheHit);

void inkFullWalk(benchmark::State &state, QRgb color)
{
    const DeskColors colors = DeskColors::light();
    for (auto _ : state) {
        InkCache::clear();
        benchmark::DoNotOptimize(colors.ink(color));
    }
}
BENCHMARK_CAPTURE(inkFullWalk, longWalk, longWalk);
BENCHMARK_CAPTURE(inkFullWalk, accent, accent);

void minContrastOnce(benchmark::State &state)
{
    const DeskColors colors = DeskColors::light();
    for (auto _ : state)
        benchmark::DoNotOptimize(colors.minContrast(longWalk));
}
BENCHMARK(minContrastOnce);

} // namespace
