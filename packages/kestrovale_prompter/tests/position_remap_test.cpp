#include "kestrovale/prompter/position_remap.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

TEST(PositionRemapTest, ThePositionFollowsItsWordsThroughEdits)
{
    struct Row {
        const char *name;
        QString oldText;
        QString newText;
        int word;
        int expected;
    };
    // clang-format off
    const Row rows[] = {
        {"insertion before",      u"a b c d"_s,           u"x a b c d"_s,          3, 4},
        {"deleted current word",  u"one two three four"_s, u"one two four"_s,      2, 2},
        {"deletion before",       u"a b c d e"_s,         u"a c d e"_s,            3, 2},
        {"empty new text",        u"a b c"_s,             u""_s,                   1, 0},
        {"empty old text",        u""_s,                  u"a b"_s,                5, 0},
        {"case and punctuation",  u"Hello, World! again"_s, u"hello world again"_s, 0, 0},
        {"punctuation midway",    u"say Hello, world"_s,  u"say hello world"_s,    1, 1},
        {"nearest repeat wins",   u"go go go go go"_s,    u"go go go go go"_s,     3, 3},
        {"clamped old word",      u"a b c"_s,             u"a b c"_s,              99, 2},
        {"no word survives",      u"a b c d e"_s,         u"v w x y z q r s t"_s,  2, 4},
        {"preceding word found",  u"keep gone"_s,         u"keep other"_s,         1, 0},
        {"single old word",       u"solo"_s,              u"x y z"_s,              0, 0},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(remapFlatPosition(row.word, words(row.newText), words(row.oldText)), row.expected)
            << row.name;
}

TEST(PositionRemapTest, AWindowBeatsASingleWordFartherFromTheExpectedPlace)
{
    // "b c" appears once, at the end; a lone "c" sits nearer the expected place.
    const QStringList oldWords = words(u"a b c x x x"_s);
    const QStringList newWords = words(u"c x x x a b c"_s);
    EXPECT_EQ(remapFlatPosition(2, newWords, oldWords), 6);
}

TEST(PositionRemapTest, ScriptsAreFlattenedOverTheirParagraphs)
{
    const PrompterScript before = PrompterScript::fromText(u"one two\n\nthree four"_s);
    const PrompterScript after = PrompterScript::fromText(u"zero\n\none two\n\nthree four"_s);
    EXPECT_EQ(remapWordPosition(before, after, 2), 3);
    EXPECT_EQ(remapWordPosition(before, PrompterScript(), 2), 0);
}

} // namespace
} // namespace kestrovale
