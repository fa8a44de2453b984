/*
 * Checks how prompter text is cut into paragraphs and display words, and how those words map to
 * reader tokens. A script comes in as plain text, as ready lists of paragraphs, formats and marks,
 * or as a Script whose marker lines are taken out. Marks and formats run parallel to the
 * paragraphs, one entry each. The last two tests use the tokenization made from the paragraphs,
 * where word and token numbers part ways.
 */
#include "kestrovale/prompter/prompter_script.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

Script scriptWithText(const QString &text, std::optional<ScriptFormat> format = ScriptFormat::notGiven(),
                      QStringList readers = {})
{
    ScriptFields fields;
    fields.id = u"s1"_s;
    fields.title = u"Title"_s;
    fields.languageCode = u"en"_s;
    fields.text = text;
    fields.readers = std::move(readers);
    fields.format = std::move(format);
    return Script(std::move(fields));
}

TEST(PrompterScriptTest, PlainTextSplitsAtBlankLines)
{
    // The line holding one space counts as blank too, so the run of breaks makes a single split
    // with no empty paragraph, and the tab and spaces before "three" are trimmed.
    const PrompterScript script = PrompterScript::fromText(u"one two\n\n \n\t   three\n\n"_s);
    EXPECT_EQ(script.paragraphs(), (QStringList{u"one two"_s, u"three"_s}));
    EXPECT_EQ(script.words(), (QList<QStringList>{{u"one"_s, u"two"_s}, {u"three"_s}}));
    // Starts count words over the whole script, not characters: the first paragraph has two words,
    // so the second starts at 2.
    EXPECT_EQ(script.paragraphStarts(), (QList<int>{0, 2}));
    EXPECT_EQ(script.totalWords(), 3);
    EXPECT_EQ(script.marks(), QList<ParagraphMarks>(2));
    EXPECT_EQ(script.formats(), QList<std::optional<ParagraphFormat>>(2));

    const PrompterScript empty;
    EXPECT_EQ(empty.totalWords(), 0);
    EXPECT_TRUE(PrompterScript::fromText(u" \n\n "_s).paragraphs().isEmpty());
}

TEST(PrompterScriptTest, MarksAndFormatsAreKeptOnlyOnePerParagraph)
{
    const QList<ParagraphMarks> oneMark = {ParagraphMarks{1, std::nullopt, true}};
    // One mark and one format for two paragraphs cannot be paired up, so each list is replaced
    // whole by two default entries; even paragraph 0 loses its values.
    const PrompterScript script({u"a"_s, u"b"_s}, {ParagraphFormat{{}, true}}, oneMark);
    EXPECT_EQ(script.marks(), QList<ParagraphMarks>(2));
    EXPECT_EQ(script.formats(), QList<std::optional<ParagraphFormat>>(2));
}

TEST(PrompterScriptTest, TokenizerGetsJoinedWordsUnlessFormattedOrBroken)
{
    // Only the first paragraph has its double space collapsed. The second keeps its text because
    // of the line break, the third because its run 0 to 6 counts characters of the text as
    // written.
    const PrompterScript script({u"two  spaces"_s, u"line\nbreak  here"_s, u"styled  text"_s},
                                {std::nullopt, std::nullopt, ParagraphFormat{{{1, 0, 6}}, false}},
                                {ParagraphMarks{}, ParagraphMarks{std::nullopt, u"Smile"_s, false},
                                 ParagraphMarks{}});
    const QList<TokenizerParagraph> paragraphs = script.tokenizerParagraphs();
    EXPECT_EQ(paragraphs,
              (QList<TokenizerParagraph>{{std::nullopt, u"two spaces"_s},
                                         {u"Smile"_s, u"line\nbreak  here"_s},
                                         {std::nullopt, u"styled  text"_s}}));
}

TEST(PrompterScriptTest, OfAScriptKeepsItsMarksFormatsAndReaders)
{
    const QString text = u"##>2\n##>\"Smile\"\nHello bold world\n\n##>?\nSecond  one"_s;
    // "bold" in the text: after the marker lines.
    const qsizetype boldStart = text.indexOf(u"bold"_s);
    // Runs count characters of the whole text here. The two marker lines take 5 + 11 = 16
    // characters, so "bold" lies at 22 to 26 and must come out as 6 to 10 within its paragraph.
    const ScriptFormat format({FormatRun{boldStart, boldStart + 4, FormatStyle{FormatStyle::bold}}}, {},
                              text);
    const PrompterScript script = PrompterScript::of(scriptWithText(text, format, {u"Ann"_s, u"Bo"_s}));

    EXPECT_EQ(script.paragraphs(), (QStringList{u"Hello bold world"_s, u"Second  one"_s}));
    EXPECT_EQ(script.marks(),
              (QList<ParagraphMarks>{{2, u"Smile"_s, false}, {std::nullopt, std::nullopt, true}}));
    EXPECT_EQ(script.formats(),
              (QList<std::optional<ParagraphFormat>>{ParagraphFormat{{{FormatStyle::bold, 6, 10}}, false},
                                                     std::nullopt}));
    EXPECT_EQ(script.readers(), (QStringList{u"Ann"_s, u"Bo"_s}));
    EXPECT_EQ(script.totalWords(), 5);
}

TEST(PrompterScriptTest, OfAScriptThatSplitsDifferentlyDropsItsMarks)
{
    // The ideographic space line does not separate script paragraphs, but
    // the prompter's blank-line split sees it as blank.
    const Script source = scriptWithText(u"##>2\nfirst\n\u3000\nsecond"_s, std::nullopt, {u"Ann"_s});
    const PrompterScript script = PrompterScript::of(source);
    EXPECT_EQ(script.paragraphs(), (QStringList{u"first"_s, u"second"_s}));
    // The Script has one paragraph where the split gives two, so the mark cannot be assigned;
    // marks fall back to defaults and the readers go with them.
    EXPECT_EQ(script.marks(), QList<ParagraphMarks>(2));
    EXPECT_TRUE(script.readers().isEmpty());
}

TEST(PrompterScriptTest, WirePositionsConvertDisplayWordsAndTokens)
{
    // Display words: 0 "Hi," 1 "—" 2 "there" | 3 "(aside)" 4 "end" 5 "!"
    const PrompterScript script({u"Hi, — there"_s, u"(aside) end !"_s},
                                {std::nullopt, ParagraphFormat{{{FormatStyle::note, 0, 7}}, false}});
    const ReaderTokenization &reader = readerTokenizationOf(script);
    EXPECT_EQ(reader.script().tokenCount(), 4);
    EXPECT_TRUE(reader.script().tokens()[2].silent);
    // Punctuation standing alone gets no token, while the silent note does, so four tokens cover
    // six display words and words 1 and 5 are missing here.
    EXPECT_EQ(reader.tokenToWord(), (QList<int>{0, 2, 3, 4}));

    // A word without a token takes the next token, as the dash at word 1 gives token 1. With none
    // after it, as for "!" at word 5, it takes the last.
    const int expectedTokens[] = {0, 1, 1, 2, 3, 3};
    for (int word = 0; word < 6; ++word)
        EXPECT_EQ(wirePositionOf(script, word), expectedTokens[word]) << word;
    EXPECT_EQ(wirePositionOf(script, 60), 3);
    EXPECT_EQ(wordOfWirePosition(script, 1), 2);
    EXPECT_EQ(wordOfWirePosition(script, -1), 0);
    // Past the end the answer is the last token's word, 4, not the last display word, 5.
    EXPECT_EQ(wordOfWirePosition(script, 9), 4);

    // Built once per value; copies share it.
    const PrompterScript copy = script;
    EXPECT_EQ(&readerTokenizationOf(copy), &reader);
}

TEST(PrompterScriptTest, AScriptWithoutTokensMapsToZero)
{
    const PrompterScript script = PrompterScript::fromText(u"— …"_s);
    EXPECT_EQ(wirePositionOf(script, 1), 0);
    EXPECT_EQ(wordOfWirePosition(script, 3), 0);
}

} // namespace
} // namespace kestrovale
