/*
 * Times the language guard's token estimate, its check of a translation and its check of a text's
 * script. The sample paragraphs are built once during static initialisation and have equal length,
 * so the loops measure the guard's calls alone.
 */
#include "kestrovale/ai/language_guard.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

using namespace kestrovale;

namespace {

// Every on-device prompt is measured with `estimatedTokens` and every
// translated paragraph judged with `accepts`: both run on the event loop,
// so a paragraph of a few thousand units must cost microseconds.
constexpr qsizetype paragraphLength = 4000;

// Repeats the sentence past the limit and cuts the rest: the 76-unit English sentence is added 53
// times to reach 4,028 units, then cut to 4,000. An empty sentence would loop forever.
QString paragraphOf(const QString &sentence)
{
    QString text;
    while (text.size() < paragraphLength)
        text += sentence;
    text.truncate(paragraphLength);
    return text;
}

const QString english = paragraphOf(
    QStringLiteral("Thank you all for coming tonight, and welcome to the show we have prepared. "));
const QString german = paragraphOf(
    QStringLiteral("Vielen Dank, dass Sie heute Abend hier sind, und willkommen zu unserer Sendung. "));
const QString japanese = paragraphOf(
    QStringLiteral("今夜はお越しいただき、ありがとうございます。番組へようこそ。"));
const QString russian = paragraphOf(
    QStringLiteral("Спасибо всем, что пришли сегодня вечером, и добро пожаловать на передачу. "));

void estimatedTokensOfAParagraph(benchmark::State &state)
{
    const QStringList paragraphs = {english, japanese, russian};
    for (auto _ : state) {
        for (const QString &paragraph : paragraphs)
            benchmark::DoNotOptimize(LanguageGuard::estimatedTokens(paragraph));
    }
    // The factor 3 must match the number of paragraphs above. One iteration covers 3 × 4,000 units
    // of 2 bytes, or 24,000 bytes.
    state.SetBytesProcessed(state.iterations() * 3 * paragraphLength * qsizetype(sizeof(QChar)));
}
BENCHMARK(estimatedTokensOfAParagraph);

void acceptsATranslatedParagraph(benchmark::State &state)
{
    // One iteration judges three paragraphs, so the reported time is for all three together.
    for (auto _ : state) {
        benchmark::DoNotOptimize(LanguageGuard::accepts(german, english, QStringLiteral("de")));
        benchmark::DoNotOptimize(LanguageGuard::accepts(japanese, english, QStringLiteral("ja")));
        benchmark::DoNotOptimize(LanguageGuard::accepts(russian, english, QStringLiteral("ru")));
    }
}
BENCHMARK(acceptsATranslatedParagraph);

void inScriptOfAParagraph(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageGuard::inScriptOf(russian, QStringLiteral("ru"), english));
}
BENCHMARK(inScriptOfAParagraph);

} // namespace
