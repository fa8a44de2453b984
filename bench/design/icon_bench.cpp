// What the icon path cache saves: parsing a drawing against finding its parsed
// path, and what drawing an icon costs once its path is at hand.

#include "kestrovale/design/icons/icon_path_table.h"
#include "kestrovale/design/icons/svg_path_parser.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

void parseEveryDeskIcon(benchmark::State &state)
{
    const QList<QString> names = deskIconNames();
    for (auto _ : state)
        for (const QString &name : names)
            benchmark::DoNotOptimize(parseSvgPath(*deskIconTable().pathData(name)));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(parseEveryDeskIcon);

void cachedPath(benchmark::State &state)
{
    deskIconPath(u"search");
    for (auto _ : state)
        benchmark::DoNotOptimize(&deskIconPath(u"search"));
}
BENCHMARK(cachedPath);

void paintIcon(benchmark::State &state, QStringView name, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    const QPainterPath &path = deskIconPath(name);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintVectorIcon(painter, path, QPointF(), size, Qt::black, iconGridStroke, isFilledByDefault(name));
    }
}
BENCHMARK_CAPTURE(paintIcon, search16, u"search", 16);
BENCHMARK_CAPTURE(paintIcon, gear16, u"gear", 16);
BENCHMARK_CAPTURE(paintIcon, record16, u"record", 16);
BENCHMARK_CAPTURE(paintIcon, search40, u"search", 40);

} // namespace
