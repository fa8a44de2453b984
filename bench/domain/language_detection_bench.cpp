/*
 * Times language detection over 1,000 texts of 4,000 units, directly with two detection functions
 * and through a content memo that starts either empty or filled. The four benchmarks walk the same
 * static list of texts, built on first use and constant afterwards, so their rates can be
 * compared. Each iteration is one pass over the list, and one helper turns passes into throughput.
 * The memo pair shares a recall loop and differs only in where the memo is created.
 */
#include "kestrovale/domain/content_memo.h"
#include "kestrovale/domain/language_detection.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <optional>

using namespace kestrovale;

namespace {

// Together the texts hold 1,000 × 4,000 = 4,000,000 units, below the memo's capacity of 8,388,608.
// Raising either number beyond that could make memoWarm time detection too.
constexpr int textCount = 1000;
constexpr qsizetype textLength = 4000;
// The paragraph verdict memo's capacity: 8 Mi code units of text.
constexpr qsizetype memoCapacity = 8 * 1024 * 1024;

using VerdictMemo = ContentMemo<QString, std::optional<QString>>;

// Sentences of scripts in several languages and alphabets; every text is
// built from one of them, numbered so that no two texts are equal.
const QStringList &sentences()
{
    static const QStringList list = {
        QStringLiteral(
            "Thank you all for coming tonight, and welcome to the show we have prepared for you. "),
        QStringLiteral(
            "Vielen Dank, dass Sie heute Abend hier sind, und willkommen zu unserer neuen Sendung. "),
        QStringLiteral(
            "Merci à tous d'être venus ce soir, et bienvenue dans l'émission que nous avons préparée. "),
        QStringLiteral(
            "Gracias a todos por venir esta noche y bienvenidos al programa que hemos preparado. "),
        QStringLiteral("Dziękuję wszystkim za przybycie dziś wieczorem i witamy w naszym nowym programie. "),
        QStringLiteral("Tak til jer alle, fordi I kom i aften, og velkommen til det program, vi har lavet. "),
        QStringLiteral(
            "Cảm ơn tất cả các bạn đã đến tối nay và chào mừng đến với chương trình của chúng tôi. "),
        QStringLiteral(
            "Спасибо всем, что пришли сегодня вечером, и добро пожаловать на нашу новую передачу. "),
        QStringLiteral(
            "Дякуємо всім, що прийшли сьогодні ввечері, і ласкаво просимо на нашу нову програму. "),
        QStringLiteral("Σας ευχαριστούμε όλους που ήρθατε απόψε και καλώς ήρθατε στη νέα μας εκπομπή. "),
    };
    return list;
}

QStringList makeTexts()
{
    QStringList texts;
    texts.reserve(textCount);
    for (int index = 0; index < textCount; ++index) {
        const QString &sentence = sentences()[index % sentences().size()];
        // The number leads the text so that truncation cannot remove it: texts 3 and 13 repeat the
        // same sentence but begin with "3. " and "13. ".
        QString text = QStringLiteral("%1. ").arg(index);
        while (text.size() < textLength)
            text += sentence;
        // Whole sentences overshoot the target; the cut gives every text the exact length that
        // setCounters multiplies by.
        text.truncate(textLength);
        texts.append(text);
    }
    return texts;
}

const QStringList &texts()
{
    static const QStringList list = makeTexts();
    return list;
}

void setCounters(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * textCount);
    // Two bytes per UTF-16 unit: 1,000 × 4,000 × 2 = 8,000,000 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * textCount * textLength * qsizetype(sizeof(char16_t)));
}

void detectEachText(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &text : texts())
            benchmark::DoNotOptimize(detectLanguageOrNull(text));
    }
    setCounters(state);
}

void detectEachTextDecisively(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &text : texts())
            benchmark::DoNotOptimize(detectDecisiveLanguage(text));
    }
    setCounters(state);
}

void recallEachText(VerdictMemo &memo)
{
    for (const QString &text : texts())
        benchmark::DoNotOptimize(memo.recall(text, text.size(),
                                             [&text] { return detectLanguageOrNull(text); }));
}

void memoCold(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh memo per iteration keeps verdicts of the previous pass from being found; its
        // construction and destruction are timed as well.
        VerdictMemo memo(memoCapacity);
        recallEachText(memo);
    }
    setCounters(state);
}

void memoWarm(benchmark::State &state)
{
    VerdictMemo memo(memoCapacity);
    // This untimed pass fills the memo, which must outlive the loop for the timed passes to find
    // its verdicts.
    recallEachText(memo);
    for (auto _ : state)
        recallEachText(memo);
    setCounters(state);
}

} // namespace

BENCHMARK(detectEachText)->Unit(benchmark::kMillisecond);
BENCHMARK(detectEachTextDecisively)->Unit(benchmark::kMillisecond);
BENCHMARK(memoCold)->Unit(benchmark::kMillisecond);
BENCHMARK(memoWarm)->Unit(benchmark::kMillisecond);
