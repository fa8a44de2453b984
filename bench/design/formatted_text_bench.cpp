// The formatted text controller on a long block: one keystroke, the styled
// text the field repaints after it, and a replacement whose line comparison
// fills a table close to its bound.
#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace kestrovale;

namespace {

constexpr qsizetype kLength = 500'000;

struct LongBlock {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
};

// About 2,000 paragraphs of ~250 units, each a section, with a bold word, an
// italic word and, in every other paragraph, a note: a few thousand runs.
LongBlock longBlock()
{
    LongBlock block;
    block.text.reserve(kLength + 300);
    int paragraph = 0;
    while (block.text.size() < kLength - 300) {
        const qsizetype start = block.text.size();
        block.sections.append(start);
        for (int word = 0; word < 40; ++word)
            block.text += QStringLiteral("word") + QString::number(word % 7) + u' ';
        block.text += QStringLiteral("end.\n\n");
        block.runs.append(FormatRun{start, start + 5, FormatStyle{FormatStyle::bold}});
        block.runs.append(FormatRun{start + 60, start + 65, FormatStyle{FormatStyle::italic}});
        if (paragraph % 2 == 0)
            block.runs.append(FormatRun{start + 120, start + 150, FormatStyle{FormatStyle::note}});
        ++paragraph;
    }
    block.text += QString(kLength - block.text.size(), u'x');
    return block;
}

FormattedTextController *controllerOver(const LongBlock &block)
{
    return new FormattedTextController(true,
                                       {.text = block.text, .runs = block.runs, .sections = block.sections});
}

void BM_KeystrokeInTheMiddle(benchmark::State &state)
{
    const LongBlock block = longBlock();
    const std::unique_ptr<FormattedTextController> controller(controllerOver(block));
    qsizetype caret = kLength / 2 + 3;
    controller->setValue({.text = block.text, .selection = TextSelection::collapsed(caret)});
    // A word and a space by turns: every other keystroke opens an undo step.
    const QChar keys[] = {u'a', u' '};
    int key = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString text = controller->text();
        text.insert(caret, keys[key]);
        key ^= 1;
        ++caret;
        const TextEditingValue typed{.text = text, .selection = TextSelection::collapsed(caret)};
        state.ResumeTiming();
        controller->setValue(typed);
    }
    state.counters["runs"] = double(controller->runs().size());
    state.counters["sections"] = double(controller->sections().size());
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_BackspaceInTheMiddle(benchmark::State &state)
{
    const LongBlock block = longBlock();
    const std::unique_ptr<FormattedTextController> controller(controllerOver(block));
    qsizetype caret = kLength / 2 + 3;
    for (auto _ : state) {
        state.PauseTiming();
        if (caret < kLength / 4)
            caret = kLength / 2 + 3;
        QString text = controller->text();
        text.remove(caret - 1, 1);
        --caret;
        const TextEditingValue deleted{.text = text, .selection = TextSelection::collapsed(caret)};
        state.ResumeTiming();
        controller->setValue(deleted);
    }
}
BENCHMARK(BM_BackspaceInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_StyledTextOfTheBlock(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    const LongBlock block = longBlock();
    const std::unique_ptr<FormattedTextController> controller(controllerOver(block));
    QTextCharFormat style;
    style.setFontPointSize(14);
    for (auto _ : state)
        benchmark::DoNotOptimize(controller->buildTextSpan(1.0, style, true));
    state.counters["pieces"] = double(controller->buildTextSpan(1.0, style, true).size());
}
BENCHMARK(BM_StyledTextOfTheBlock)->Unit(benchmark::kMicrosecond);

// One line of `words` distinct words; every third word differs in `other`.
QString lineOfWords(int words, bool other)
{
    QString line = other ? QStringLiteral("q") : QStringLiteral("p");
    for (int i = 0; i < words; ++i) {
        line += u' ';
        line += (other && i % 3 == 0 ? QStringLiteral("v") : QStringLiteral("w")) + QString::number(i);
    }
    return line + (other ? QStringLiteral(" s") : QStringLiteral(" r"));
}

void BM_ReplaceStretchNearTheBound(benchmark::State &state)
{
    // 998 words: 1,999 tokens a side, a table of 2,000 × 2,000 cells.
    const QString first = lineOfWords(998, false);
    const QString second = lineOfWords(998, true);
    const QString prefix = QStringLiteral("Before the line.\n\n");
    FormattedTextController controller(
        true,
        {.text = prefix + first + QStringLiteral("\n\nAfter it."),
         .runs = {FormatRun{prefix.size() + 10, prefix.size() + 900, FormatStyle{FormatStyle::bold}}}});
    bool forth = true;
    for (auto _ : state) {
        const QString &now = forth ? second : first;
        const QString &old = forth ? first : second;
        benchmark::DoNotOptimize(controller.replaceStretch(prefix.size(), prefix.size() + old.size(), now));
        forth = !forth;
    }
    state.counters["keptStretches"] = double(FormattedTextController::keptStretches(first, second).size());
}
BENCHMARK(BM_ReplaceStretchNearTheBound)->Unit(benchmark::kMillisecond);

} // namespace
