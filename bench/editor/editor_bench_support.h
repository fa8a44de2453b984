#pragma once

// What the editor's benchmarks share: the longest script the editor takes,
// 100,000 short words (about 406,000 UTF-16 units, within the 500,000 a
// script holds) in 5,000 paragraphs, every tenth with cue markers, a bold or
// italic run in each and a section every fiftieth; percentiles of samples;
// a counter of a widget's paints; the window an editor is shown in, the
// waits for its first paint and for a settled page, keys timed to their
// repaint, and the counters measures are reported in.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kestrovale::bench {

constexpr int paragraphCount = 5000;
constexpr int wordsPerParagraph = 20;

struct LongScript {
    QString text;
    ScriptFormat format;
};

inline const LongScript &longScript()
{
    static const LongScript script = [] {
        using namespace Qt::StringLiterals;
        static const QStringList words = {u"the"_s, u"sun"_s, u"rose"_s, u"on"_s,  u"a"_s,    u"calm"_s,
                                          u"sea"_s, u"and"_s, u"we"_s,   u"saw"_s, u"land"_s, u"far"_s};
        QString text;
        text.reserve(480'000);
        QList<FormatRun> runs;
        QList<qsizetype> sections;
        for (int p = 0; p < paragraphCount; ++p) {
            if (p > 0)
                text += u"\n\n";
            const qsizetype start = text.size();
            if (p % 50 == 0)
                sections.append(start);
            if (p % 10 == 0)
                text += u"##>%1\n##>\"Breathe\"\n"_s.arg(p % 3 + 1);
            const qsizetype body = text.size();
            for (int w = 0; w < wordsPerParagraph; ++w) {
                if (w > 0)
                    text += u' ';
                text += words[(p * 7 + w) % words.size()];
            }
            runs.append(FormatRun{body + 4, body + 12,
                                  FormatStyle{p % 2 == 0 ? FormatStyle::bold : FormatStyle::italic}});
        }
        return LongScript{text, ScriptFormat(runs, sections, text)};
    }();
    return script;
}

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

inline Percentiles percentiles(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(std::ceil(q * double(samples.size()))) - 1)];
    };
    return {at(0.50), at(0.99), samples.back()};
}

/// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

/// The window an editor is measured in: the desk's light theme, English,
/// 1200x900.
inline std::unique_ptr<QWidget> editorWindow()
{
    auto window = std::make_unique<QWidget>();
    DeskThemeScope::install(window.get(), DeskColors::light());
    l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
    window->resize(1200, 900);
    return window;
}

/// Puts `content` in `window`, edge to edge, and shows it.
inline void showFilling(QWidget *window, QWidget *content)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->show();
}

/// Milliseconds from `timer`'s start to the first paint of `watched`, or to
/// 10 s when none comes.
inline double msToFirstPaint(QWidget *watched, const QElapsedTimer &timer)
{
    PaintCounter counter(watched);
    while (counter.paints == 0 && timer.elapsed() < 10'000)
        QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

/// The caret in the middle of the document, then every row measured and the
/// page settled (60 s at most), so that the keys typed next are timed alone.
inline void settleWithCaretInTheMiddle(DocModel &model, DocPage *page)
{
    model.placeCaret(model.lastText().size() / 2);
    QElapsedTimer settle;
    settle.start();
    while ((page->unmeasuredRows() > 0 || !page->settled()) && settle.elapsed() < 60'000)
        QCoreApplication::processEvents();
}

/// Keys typed into a page's field, each timed from its key event to the
/// field's repaint (1 s at most).
class KeystrokeTimer
{
public:
    explicit KeystrokeTimer(DocPage *page) : m_field(focusedField(page)), m_counter(m_field->viewport()) {}

    /// The milliseconds of `count` keys, cycling through "and then ".
    std::vector<double> type(int count)
    {
        using namespace Qt::StringLiterals;
        const QString keys = u"and then "_s;
        std::vector<double> samples;
        for (int i = 0; i < count; ++i) {
            const int before = m_counter.paints;
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(m_field, keys[m_typed++ % keys.size()].toLatin1());
            while (m_counter.paints == before && timer.elapsed() < 1000)
                QCoreApplication::processEvents();
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return samples;
    }

private:
    static BlockField *focusedField(DocPage *page)
    {
        BlockField *field = page->field();
        field->setFocus();
        return field;
    }

    BlockField *m_field;
    PaintCounter m_counter;
    int m_typed = 0;
};

/// The counters of one measure against its budget.
inline void reportAgainstBudget(benchmark::State &state, const char *name, double ms, double budgetMs)
{
    state.counters[name] = ms;
    state.counters["budget_ms"] = budgetMs;
    state.counters["within_budget"] = ms <= budgetMs ? 1 : 0;
}

/// The counters of samples whose 99th percentile has a budget.
inline void reportAgainstBudget(benchmark::State &state, const std::vector<double> &samples, double budgetMs)
{
    const Percentiles p = percentiles(samples);
    state.counters["p50_ms"] = p.p50;
    state.counters["max_ms"] = p.max;
    reportAgainstBudget(state, "p99_ms", p.p99, budgetMs);
}

} // namespace kestrovale::bench
