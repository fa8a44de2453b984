#include "kestrovale/domain/source_projection.h"

#include "entities/tracked_text.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/script.h"
#include "markdown_sources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using kestrovale::testing::projectionCases;

namespace {

// The map is right both ways for every unit: each spoken unit came from an
// equal source unit (or the space or tab a collapsed run began with, or the
// carriage return a line feed stands for), offsets ascend, and the two
// lookups invert each other; every source offset maps to the first spoken
// unit at or after it.
void expectOffsetMapHolds(const SourceProjection &projection, const std::string &label)
{
    const QString &text = projection.text();
    const QString &source = projection.source();
    const QList<qsizetype> &offsets = projection.sourceOffsets();
    ASSERT_EQ(offsets.size(), text.size()) << label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype o = offsets[i];
        ASSERT_TRUE(o >= 0 && o < source.size()) << label << " unit " << i;
        if (i > 0) {
            ASSERT_LT(offsets[i - 1], o) << label << " unit " << i;
        }
        const QChar spoken = text[i];
        const QChar from = source[o];
        const bool same = spoken == from || (spoken == u' ' && from == u'\t')
            || (spoken == u'\n' && from == u'\r');
        ASSERT_TRUE(same) << label << " unit " << i << " came from source unit " << o;
        ASSERT_EQ(projection.sourceOffsetOf(i), o) << label;
        ASSERT_EQ(projection.projectionOffsetOf(o), i) << label;
    }
    qsizetype before = 0; // spoken units whose source offset is below o
    for (qsizetype o = 0; o <= source.size() + 1; ++o) {
        while (before < offsets.size() && offsets[before] < o)
            ++before;
        ASSERT_EQ(projection.projectionOffsetOf(o), before) << label << " source offset " << o;
    }
    EXPECT_EQ(projection.sourceOffsetOf(text.size()), source.size()) << label;
    EXPECT_EQ(projection.sourceOffsetOf(text.size() + 7), source.size()) << label;
    EXPECT_EQ(projection.sourceOffsetOf(-3), projection.sourceOffsetOf(0)) << label;

    // A plain source loses nothing but white space.
    if (projection.sourceFormat() == SourceTextFormat::plain) {
        for (qsizetype o = 0; o < source.size(); ++o) {
            if (!isTrimSpace(source[o].unicode())) {
                ASSERT_TRUE(std::binary_search(offsets.cbegin(), offsets.cend(), o))
                    << label << " lost " << o;
            }
        }
    }
}

QString randomSource(std::mt19937 &random)
{
    static const QString alphabet = QStringLiteral(
        "abcXY   \t\t\r\n\n\n#>*-+_`~![]()\"@:12?\u00A0\u2028\U0001F600");
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> length(0, 80);
    QString source;
    const int size = length(random);
    for (int i = 0; i < size; ++i)
        source += alphabet[pick(random)];
    if (random() % 4 == 0)
        source.prepend(QStringLiteral("##>\"a  b\" "));
    return source;
}

// Normalisation as defined line by line: CR LF and CR made LF, each line cut
// at LF, spaces collapsed outside cue-mark prefixes, trimmed, blank lines
// counted, kept lines joined by one or two line feeds.
TrackedText normalizedLineByLine(const QString &source)
{
    TrackedText t = TrackedText::of(source);
    t = t.rewrite(findCrLf(t.text), [](const PatternMatch &m) {
        return Replacement{std::nullopt, m.start + 1, m.end};
    });
    t = t.substitute(findCarriageReturns(t.text), QStringLiteral("\n"));
    TrackedText result;
    qsizetype blank = 0;
    qsizetype endOfLastKept = -1;
    qsizetype feedBefore = -1;
    qsizetype start = 0;
    while (start <= t.text.size()) {
        qsizetype end = t.text.indexOf(u'\n', start);
        if (end < 0)
            end = t.text.size();
        const TrackedText line = editOutsideMarkers(t.slice(start, end), [](const TrackedText &piece) {
                                     return piece.substitute(findSpaceRuns(piece.text), QStringLiteral(" "));
                                 }).trimmed();
        if (line.text.isEmpty()) {
            ++blank;
        } else {
            if (!result.text.isEmpty()) {
                result.append(u'\n', endOfLastKept);
                if (blank > 0)
                    result.append(u'\n', feedBefore);
            }
            result.append(line, 0, line.text.size());
            blank = 0;
            if (end < t.text.size())
                endOfLastKept = t.offsets[end];
        }
        if (end < t.text.size())
            feedBefore = t.offsets[end];
        start = end + 1;
    }
    return result.trimmed();
}

} // namespace

TEST(SourceProjection, PlainProjectionIsTheLineByLineNormalisation)
{
    std::mt19937 random(11);
    QList<QString> sources;
    for (const auto &c : projectionCases())
        sources.append(c.source);
    for (int n = 0; n < 1500; ++n)
        sources.append(randomSource(random));
    sources.append(QStringLiteral("x\u2028  ##>1   y \t\n\u00A0##>2  z\n  ##>\"a  b\"  c"));
    for (const QString &source : sources) {
        const TrackedText expected = normalizedLineByLine(source);
        const SourceProjection projection = SourceProjection::of(source, SourceTextFormat::plain);
        ASSERT_EQ(projection.text(), expected.text) << source.toStdString();
        // Element by element: QList's own == hands memcmp a null pointer
        // when one of two empty lists was never allocated.
        ASSERT_THAT(projection.sourceOffsets(), ::testing::ElementsAreArray(expected.offsets))
            << source.toStdString();
    }
}

TEST(SourceProjection, ProjectsEachSourceAndMapsEveryUnitBothWays)
{
    for (const auto &c : projectionCases()) {
        const SourceProjection projection = SourceProjection::of(c.source, c.format);
        EXPECT_EQ(projection.text(), c.spoken) << c.name;
        EXPECT_EQ(projection.source(), c.source) << c.name;
        EXPECT_EQ(projection.sourceFormat(), c.format) << c.name;
        expectOffsetMapHolds(projection, c.name);
        // The other reading of the same source obeys the same map.
        const SourceTextFormat other = c.format == SourceTextFormat::plain ? SourceTextFormat::markdown
                                                                           : SourceTextFormat::plain;
        expectOffsetMapHolds(SourceProjection::of(c.source, other), std::string(c.name) + " (other format)");
    }
}

TEST(SourceProjection, OffsetMapHoldsOnRandomSources)
{
    std::mt19937 random(7);
    for (int n = 0; n < 1500; ++n) {
        const QString source = randomSource(random);
        for (const SourceTextFormat format : {SourceTextFormat::plain, SourceTextFormat::markdown})
            expectOffsetMapHolds(SourceProjection::of(source, format), "random source " + std::to_string(n));
    }
}

TEST(SourceProjection, ReplacedUnitsCarryTheOffsetsOfWhatTheyReplace)
{
    const struct {
        const char *name;
        SourceTextFormat format;
        QString source;
        QList<qsizetype> offsets;
    } cases[] = {
        // A space for a run of spaces and tabs: the run's first unit.
        {"space run", SourceTextFormat::plain, QStringLiteral("a \t b"), {0, 1, 4}},
        // CR LF keeps its own line feed; a lone CR becomes one.
        {"crlf", SourceTextFormat::plain, QStringLiteral("a\r\nb"), {0, 2, 3}},
        {"cr", SourceTextFormat::plain, QStringLiteral("a\rb"), {0, 1, 2}},
        // Paragraph break: the line feed that ended the paragraph, then the
        // one just before the next.
        {"blank lines", SourceTextFormat::plain, QStringLiteral("a\n\n \n\nb"), {0, 1, 5, 6}},
        {"markup", SourceTextFormat::markdown, QStringLiteral("# **Hi** [x](y)"), {4, 5, 8, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SourceProjection::of(c.source, c.format).sourceOffsets(), c.offsets) << c.name;
}

TEST(SourceProjection, OffsetsInsideRemovedMarkupMapToTheNextSurvivingUnit)
{
    const SourceProjection projection = SourceProjection::of(QStringLiteral("**Hello**"),
                                                             SourceTextFormat::markdown);
    ASSERT_EQ(projection.text(), QStringLiteral("Hello"));
    EXPECT_EQ(projection.projectionOffsetOf(1), 0); // inside the opening "**"
    EXPECT_EQ(projection.projectionOffsetOf(8), 5); // inside the closing one: the end
    EXPECT_EQ(projection.sourceOffsetOf(5), 9);
    EXPECT_EQ(projection.sourceOffsetOf(-1), 2);
}

TEST(SourceProjection, NegativeIndexIntoAnEmptyProjectionReadsAsItsEnd)
{
    const SourceProjection projection = SourceProjection::of(QStringLiteral("  \n"), SourceTextFormat::plain);
    ASSERT_TRUE(projection.text().isEmpty());
    EXPECT_EQ(projection.sourceOffsetOf(-1), 3);
    EXPECT_EQ(projection.sourceOffsetOf(0), 3);
    EXPECT_EQ(projection.projectionOffsetOf(-5), 0);
}

TEST(SourceProjection, FormatIsComputedOnceAndOnlyMarkdownCarriesOne)
{
    const SourceProjection plain = SourceProjection::of(QStringLiteral("# **a**"), SourceTextFormat::plain);
    EXPECT_TRUE(plain.format().isEmpty());
    EXPECT_TRUE(plain.format().matches(plain.text()));

    const SourceProjection markdown = SourceProjection::of(QStringLiteral("x **a**"),
                                                           SourceTextFormat::markdown);
    const ScriptFormat &first = markdown.format();
    EXPECT_EQ(first.runs(), (QList<FormatRun>{FormatRun{2, 3, FormatStyle{FormatStyle::bold}}}));
    EXPECT_TRUE(first.matches(markdown.text()));
    const SourceProjection copy = markdown;
    EXPECT_TRUE(copy.format().isSameObject(first));
}

TEST(SourceProjection, ScriptBuildsItsProjectionOnceFromItsSourceText)
{
    const Script local({.id = QStringLiteral("a"),
                        .title = QString(),
                        .languageCode = QStringLiteral("en"),
                        .text = QStringLiteral("Hi")});
    EXPECT_FALSE(local.sourceProjection().has_value());

    const Script linked({.id = QStringLiteral("b"),
                         .title = QString(),
                         .source = ScriptSource::file,
                         .languageCode = QStringLiteral("en"),
                         .text = QStringLiteral("Title"),
                         .sourceText = QStringLiteral("# Title"),
                         .sourceFormat = SourceTextFormat::markdown});
    const std::optional<SourceProjection> &projection = linked.sourceProjection();
    ASSERT_TRUE(projection.has_value());
    EXPECT_EQ(projection->text(), QStringLiteral("Title"));
    EXPECT_EQ(&linked.sourceProjection(), &projection);
    // A copy of the value starts without it and builds its own.
    const Script copy = linked.copyWith({.title = QStringLiteral("t")});
    EXPECT_NE(&copy.sourceProjection().value(), &projection.value());
    EXPECT_EQ(copy.sourceProjection()->text(), QStringLiteral("Title"));
}
