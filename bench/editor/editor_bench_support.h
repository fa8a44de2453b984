#pragma once

// What the editor's benchmarks share: the longest script the editor takes,
// 100,000 short words (about 406,000 UTF-16 units, within the 500,000 a
// script holds) in 5,000 paragraphs, every tenth with cue markers, a bold or
// italic run in each and a section every fiftieth; percentiles of samples;
// a counter of a widget's paints.
#include "kestrovale/domain/script_format.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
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

} // namespace kestrovale::bench
