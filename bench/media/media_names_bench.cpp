// What a media list pays for its texts: the detail line of an item with a
// creation date (one ICU date and time), the title of a stamped name (the
// stamp read, then worded), and a list worded in two locales by turns.

#include "kestrovale/media_pool/media_names.h"

#include <benchmark/benchmark.h>

#include <QList>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;

namespace {

class FixedClock final : public WallClock
{
public:
    DateTime currentUtc() const override
    {
        return DateTime::fromMillisecondsSinceEpoch(1'718'452'800'000, true);
    }
};

SessionMediaItem item(const QString &name, qint64 createdMs)
{
    SessionMediaItem media;
    media.id = name;
    media.name = name;
    media.size = 48'234'112;
    media.kind = u"video"_s;
    media.createdMs = createdMs;
    return media;
}

void detailLine(benchmark::State &state)
{
    const FixedClock clock;
    qint64 created = 1'709'647'440'000;
    for (auto _ : state) {
        created += 61'000;
        benchmark::DoNotOptimize(mediaDetails(item(u"take1.mov"_s, created), u"en_US"_s, clock));
    }
}
BENCHMARK(detailLine);

void stampedTitle(benchmark::State &state)
{
    const FixedClock clock;
    const SessionMediaItem stamped = item(u"2024-03-05_14-07-09-123.mp4"_s, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(mediaTitle(stamped, u"de"_s, clock));
}
BENCHMARK(stampedTitle);

// 500 tiles, each its title and detail line, the locale switching between
// listings as a user changing the language would.
void listingInTwoLocales(benchmark::State &state)
{
    const FixedClock clock;
    QList<SessionMediaItem> items;
    for (int i = 0; i < 500; ++i)
        items << item(i % 2 ? u"take%1.mov"_s.arg(i)
                            : u"2024-03-%1_14-07-09.mov"_s.arg(1 + i % 28, 2, 10, QChar(u'0')),
                      1'709'647'440'000 + i * 3'600'000LL);
    bool german = false;
    for (auto _ : state) {
        const QString locale = (german = !german) ? u"de"_s : u"en_US"_s;
        for (const SessionMediaItem &media : items) {
            benchmark::DoNotOptimize(mediaTitle(media, locale, clock));
            benchmark::DoNotOptimize(mediaDetails(media, locale, clock));
        }
    }
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(listingInTwoLocales)->Unit(benchmark::kMillisecond);

} // namespace
