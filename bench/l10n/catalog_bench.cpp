// What a screen pays for its texts: a getter, a method with one value, a plural
// method, and the helpers behind them.

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/decimal_format.h"
#include "kestrovale/l10n/plural_selection.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

std::unique_ptr<AppLocalizations> english()
{
    return std::move(lookupAppLocalizations(DeskLocale{.language = u"en"_s})).value();
}

void getter(benchmark::State &state)
{
    const auto catalog = english();
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog->prompterVoiceBlocked());
}
BENCHMARK(getter);

void oneArgumentMethod(benchmark::State &state)
{
    const auto catalog = english();
    const QString title = u"Evening news, second half"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog->operatorWindowTitle(title));
}
BENCHMARK(oneArgumentMethod);

void wholeNumberMethod(benchmark::State &state)
{
    const auto catalog = english();
    qint64 megabytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog->packNeededDownload(++megabytes));
}
BENCHMARK(wholeNumberMethod);

void pluralMethod(benchmark::State &state)
{
    const auto catalog = english();
    qint64 count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog->voicePackLanguages(count++ % 30));
}
BENCHMARK(pluralMethod);

void pluralCategoryRussian(benchmark::State &state)
{
    const PluralForms slavic{.one = true, .few = true, .many = true};
    qint64 count = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(selectPlural(count++ % 1000, u"ru", slavic));
}
BENCHMARK(pluralCategoryRussian);

void decimalFormat(benchmark::State &state)
{
    double gigabytes = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatDecimal(gigabytes, u"fr"));
        gigabytes += 0.37;
    }
}
BENCHMARK(decimalFormat);

void lookup(benchmark::State &state)
{
    const DeskLocale locale{.language = u"pl"_s, .country = u"PL"_s};
    for (auto _ : state)
        benchmark::DoNotOptimize(lookupAppLocalizations(locale));
}
BENCHMARK(lookup);

} // namespace
