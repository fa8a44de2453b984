// Writing and reading the stored record of a long script with block ids
// and two translated versions.
#include "kestrovale/data/script_json.h"
#include "kestrovale/domain/script_versions.h"

#include <benchmark/benchmark.h>

using namespace kestrovale;

namespace {

Script longScript()
{
    QStringList paragraphs;
    for (int p = 0; p < 2000; ++p) {
        QString paragraph = QStringLiteral("Paragraph %1 ").arg(p);
        while (paragraph.size() < 248)
            paragraph += QStringLiteral("spoken words \u00E9 ");
        paragraphs.append(paragraph.trimmed());
    }
    const QString text = paragraphs.join(QStringLiteral("\n\n")).left(Script::maxTextLength);
    Script script = ScriptVersions::withBlocks(Script({.id = QStringLiteral("s1bench"),
                                                       .title = QStringLiteral("Bench"),
                                                       .languageCode = QStringLiteral("en"),
                                                       .text = text,
                                                       .updatedAt = DateTime::currentLocal(),
                                                       .coverColor = 0xFFFF375F}));
    for (const QString &language : {QStringLiteral("de"), QStringLiteral("fr")}) {
        ScriptVersion version{language, QStringLiteral("engine"), {}};
        for (const ScriptBlock &block : ScriptVersions::blocks(script))
            version.blocks.insert(
                block.id, VersionBlock{block.paragraph.text, block.hash(), false, QStringLiteral("engine")});
        script = ScriptVersions::withVersion(script, version);
    }
    return script;
}

void BM_EncodeScript(benchmark::State &state)
{
    const Script script = longScript();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptJson::encode(script));
}
BENCHMARK(BM_EncodeScript)->Unit(benchmark::kMillisecond);

void BM_DecodeScript(benchmark::State &state)
{
    const QString record = ScriptJson::encode(longScript());
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptJson::decode(record));
    state.counters["recordUnits"] = double(record.size());
}
BENCHMARK(BM_DecodeScript)->Unit(benchmark::kMillisecond);

} // namespace
