// Reading and writing the local date-times that every stored script carries,
// under a zone with daylight saving time: under UTC (the zone a server or a
// container often runs in) local time needs no offset and Qt takes a shorter
// path.
#include "kestrovale/core/date_time.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cstdlib>
#include <ctime>

using namespace kestrovale;

namespace {

QStringList isoTexts(bool utc)
{
    QStringList texts;
    DateTime t = *DateTime::parseIso(u"2023-03-01T08:15:00.000");
    for (int i = 0; i < 1000; ++i) {
        t = t.addMicroseconds(qint64(7919) * 60 * 1000 * 1000); // spread over two years
        texts.append(utc ? t.toUtc().toIsoString() : t.toIsoString());
    }
    return texts;
}

void BM_ParseLocalIso(benchmark::State &state)
{
    const QStringList texts = isoTexts(false);
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(DateTime::parseIso(text));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_ParseLocalIso)->ThreadRange(1, 8)->UseRealTime();

void BM_ParseLocalIsoThroughQt(benchmark::State &state)
{
    // What each parse cost before: one locked local-time conversion.
    const QStringList texts = isoTexts(false);
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch());
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_ParseLocalIsoThroughQt)->ThreadRange(1, 8)->UseRealTime();

void BM_WriteLocalIso(benchmark::State &state)
{
    QList<DateTime> times;
    for (const QString &text : isoTexts(false))
        times.append(*DateTime::parseIso(text));
    for (auto _ : state) {
        for (const DateTime &time : times)
            benchmark::DoNotOptimize(time.toIsoString());
    }
    state.SetItemsProcessed(state.iterations() * times.size());
}
BENCHMARK(BM_WriteLocalIso);

} // namespace

// The zone is set before Qt reads it for the first time.
int main(int argc, char **argv)
{
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
