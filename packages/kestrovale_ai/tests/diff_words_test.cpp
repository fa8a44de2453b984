#include "kestrovale/ai/diff_words.h"

#include "kestrovale/core/testing/row_name.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ostream>

namespace kestrovale {
using namespace Qt::StringLiterals;

void PrintTo(const ScriptDiffSpan &span, std::ostream *out)
{
    const char *kind = span.kind == ScriptDiffKind::equal ? "="
        : span.kind == ScriptDiffKind::removed            ? "-"
                                                          : "+";
    *out << kind << "«" << span.text.toStdString() << "»";
}

namespace {

constexpr auto eq = ScriptDiffKind::equal;
constexpr auto rm = ScriptDiffKind::removed;
constexpr auto ad = ScriptDiffKind::added;

struct DiffCase {
    std::string name;
    QString before;
    QString after;
    QList<ScriptDiffSpan> spans;
};

class DiffWordsTable : public ::testing::TestWithParam<DiffCase>
{};

TEST_P(DiffWordsTable, GivesTheWordDifference)
{
    EXPECT_EQ(diffWords(GetParam().before, GetParam().after), GetParam().spans);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiffWordsTable,
    ::testing::Values(
        DiffCase{"bothEmpty", {}, {}, {}},
        DiffCase{"equal", u"a good day"_s, u"a good day"_s, {{eq, u"a good day"_s}}},
        DiffCase{"allAdded", {}, u"new words"_s, {{ad, u"new words"_s}}},
        DiffCase{"allRemoved", u"old words"_s, {}, {{rm, u"old words"_s}}},
        DiffCase{"oneWordReplaced",
                 u"a good day"_s,
                 u"a better day"_s,
                 {{eq, u"a "_s}, {rm, u"good"_s}, {ad, u"better"_s}, {eq, u" day"_s}}},
        DiffCase{"wordInserted",
                 u"read it aloud"_s,
                 u"read it slowly aloud"_s,
                 {{eq, u"read it "_s}, {ad, u"slowly "_s}, {eq, u"aloud"_s}}},
        DiffCase{"twoApart",
                 u"good day to you"_s,
                 u"bad day to them"_s,
                 {{rm, u"good"_s}, {ad, u"bad"_s}, {eq, u" day to "_s}, {rm, u"you"_s}, {ad, u"them"_s}}},
        DiffCase{"punctuationIsPartOfTheWord",
                 u"Hello, world"_s,
                 u"Hello world"_s,
                 {{rm, u"Hello,"_s}, {ad, u"Hello"_s}, {eq, u" world"_s}}}),
    kestrovale::testing::RowName());

// Whatever the texts, the spans rebuild both sides and never hold two
// neighbours of one kind.
TEST(DiffWords, RebuildsBothTextsFromTheSpans)
{
    QRandomGenerator random(55);
    const QStringList words = {u"a"_s, u"day"_s, u"good"_s, u"  "_s, u"\n"_s, u"ok."_s};
    for (int round = 0; round < 300; ++round) {
        const auto textOf = [&] {
            QString text;
            const int count = int(random.bounded(8));
            for (int i = 0; i < count; ++i)
                text += words[int(random.bounded(qsizetype(words.size())))]
                    + (random.bounded(3) ? u" "_s : QString());
            return text;
        };
        const QString before = textOf();
        const QString after = textOf();
        QString left;
        QString right;
        const QList<ScriptDiffSpan> spans = diffWords(before, after);
        for (qsizetype i = 0; i < spans.size(); ++i) {
            ASSERT_FALSE(spans[i].text.isEmpty());
            if (i > 0) {
                ASSERT_NE(spans[i].kind, spans[i - 1].kind);
            }
            if (spans[i].kind != ScriptDiffKind::added)
                left += spans[i].text;
            if (spans[i].kind != ScriptDiffKind::removed)
                right += spans[i].text;
        }
        ASSERT_EQ(left, before);
        ASSERT_EQ(right, after);
    }
}

} // namespace
} // namespace kestrovale
