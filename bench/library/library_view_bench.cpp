// The library screen over 10,000 texts shaped like the repository
// benchmark's (four paragraphs of about 1,150 units, a title, a reader and
// a collection). Budgets, checked here and never in a test:
//   the list's arrival to the first painted grid           100 ms
//   the longest event-loop turn meanwhile                    50 ms
//   a query typed one letter at a time, each keystroke to
//   the painted grid, at the 99th percentile                 30 ms
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/library_view.h"
#include "kestrovale/library_view/script_card.h"
#include "kestrovale/library_view/sourced_library.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

constexpr int scriptCount = 10'000;
constexpr double firstPaintBudgetMs = 100;
constexpr double turnBudgetMs = 50;
constexpr double keystrokeBudgetMs = 30;

Script sampleScript(int index)
{
    QStringList paragraphs;
    for (int p = 0; p < 4; ++p) {
        QString paragraph = QStringLiteral("Paragraph %1 of script %2:").arg(p).arg(index);
        while (paragraph.size() < 1150)
            paragraph += QStringLiteral(" steady spoken words");
        paragraphs.append(paragraph);
    }
    const DateTime updatedAt = DateTime::fromMicrosecondsSinceEpoch(
        1'700'000'000'000'000 + index * 1'000'000LL, false);
    return Script({.id = u"s" + QString::number(1'700'000'000'000'000 + index, 36),
                   .title = QStringLiteral("Script %1").arg(index),
                   .languageCode = QStringLiteral("en"),
                   .text = paragraphs.join(QStringLiteral("\n\n")),
                   .readers = {QStringLiteral("Host")},
                   .updatedAt = updatedAt,
                   .coverColor = 0xFF0A84FF,
                   .createdAt = updatedAt,
                   .collectionIds = {QStringLiteral("c1")}});
}

const QList<Script> &library()
{
    static const QList<Script> scripts = [] {
        QList<Script> made;
        made.reserve(scriptCount);
        for (int i = 0; i < scriptCount; ++i)
            made.append(sampleScript(i));
        return made;
    }();
    return scripts;
}

/// Counts the paints of cards and of the page's empty states.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QWidget *>(watched)
            && (qobject_cast<ScriptCard *>(watched) || watched->objectName().startsWith(u"library-")))
            ++paints;
        return false;
    }
};

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

Percentiles percentiles(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(std::ceil(q * double(samples.size()))) - 1)];
    };
    return {at(0.5), at(0.99), samples.back()};
}

/// A shown window with the library screen, its query kept as the shell
/// keeps it.
struct LibraryWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    SourcedLibrary *screen = nullptr;
    QString query;

    LibraryWindow()
    {
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1280, 820);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new SourcedLibrary(params({}), window.get());
        layout->addWidget(screen);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    SourcedLibraryParams params(QList<Script> scripts)
    {
        SourcedLibraryParams made;
        made.scripts = std::move(scripts);
        made.query = query;
        made.onQuery = [this](const QString &typed) {
            query = typed;
            SourcedLibraryParams next = screen->params();
            next.query = typed;
            screen->setParams(std::move(next));
        };
        return made;
    }
};

/// Turns of the event loop until `done`, each one timed; the longest.
double spinUntil(const std::function<bool()> &done, QElapsedTimer &clock)
{
    double longest = 0;
    while (!done() && clock.elapsed() < 10'000) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    }
    return longest;
}

void listToFirstPaintedGrid(benchmark::State &state)
{
    const QList<Script> &scripts = library();
    double firstPaintMs = 0;
    double longestTurnMs = 0;
    for (auto _ : state) {
        LibraryWindow shown;
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        QElapsedTimer clock;
        clock.start();
        // The list arrives as the repository hands it: one call.
        shown.screen->setParams(shown.params(scripts));
        const double arrival = double(clock.nsecsElapsed()) / 1e6;
        const double turns = spinUntil([&] { return counter.paints > 0; }, clock);
        firstPaintMs = double(clock.nsecsElapsed()) / 1e6;
        longestTurnMs = std::max(arrival, turns);
        qApp->removeEventFilter(&counter);
    }
    state.counters["first_paint_ms"] = firstPaintMs;
    state.counters["budget_ms"] = firstPaintBudgetMs;
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["turn_budget_ms"] = turnBudgetMs;
    state.counters["within_budget"] = firstPaintMs <= firstPaintBudgetMs && longestTurnMs <= turnBudgetMs ? 1
                                                                                                          : 0;
    state.counters["scripts"] = double(scripts.size());
}
BENCHMARK(listToFirstPaintedGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void keystrokeToPaintedGrid(benchmark::State &state)
{
    const QList<Script> &scripts = library();
    std::vector<double> samples;
    for (auto _ : state) {
        LibraryWindow shown;
        shown.screen->setParams(shown.params(scripts));
        // Typing starts once the list has settled: its search texts are made
        // in the background meanwhile.
        QElapsedTimer settle;
        settle.start();
        spinUntil([&] { return settle.elapsed() > 1500; }, settle);
        QLineEdit *field = shown.screen->view()->searchField()->editor();
        field->setFocus();
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        // Narrowing, then a miss, then back to every text.
        const QString typed = u"script 4217"_s;
        for (const QChar letter : typed) {
            counter.paints = 0;
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(field, letter.toLatin1());
            spinUntil([&] { return counter.paints > 0; }, clock);
            samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i < typed.size(); ++i) {
            counter.paints = 0;
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(field, Qt::Key_Backspace);
            spinUntil([&] { return counter.paints > 0; }, clock);
            samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        qApp->removeEventFilter(&counter);
    }
    if (qEnvironmentVariableIsSet("KESTROVALE_BENCH_SAMPLES"))
        for (const double sample : samples)
            qInfo("%.2f", sample);
    const Percentiles p = percentiles(samples);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    state.counters["max_ms"] = p.max;
    state.counters["budget_ms"] = keystrokeBudgetMs;
    state.counters["within_budget"] = p.p99 <= keystrokeBudgetMs ? 1 : 0;
    state.counters["keystrokes"] = double(samples.size());
}
BENCHMARK(keystrokeToPaintedGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The search alone over the whole library: a query extended one letter at
/// a time, as typing does.
void searchAsTyped(benchmark::State &state)
{
    QList<LibraryCard> cards;
    for (const Script &script : library())
        cards.append({.script = script, .source = LibrarySource::thisMac(scriptCount)});
    for (auto _ : state) {
        LibrarySearch search;
        QString query;
        for (const QChar letter : u"steady spoken"_s) {
            query.append(letter);
            benchmark::DoNotOptimize(search.visible(cards, false, query).size());
        }
    }
}
BENCHMARK(searchAsTyped)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
