/*
 * Checks the functions of text_rules against regular expressions that state the same rule. For the
 * breaks, the one-line form and the note block, each sample goes through both the function and an
 * EcmaRegex, and the two answers must agree, so no positions are written by hand. The word,
 * folding and counting helpers are compared with literal results instead.
 */
#include "kestrovale/core/ecma_regex.h"
#include "text_rules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Every match of the pattern replaced, as a global ECMAScript replace does.
QString replaced(const EcmaRegex &pattern, const QString &text, const QString &by)
{
    QString out;
    // End of the last match: the text between it and the next match is copied as it is.
    qsizetype from = 0;
    for (const EcmaRegex::Match &match : pattern.matchAll(text)) {
        out += QStringView(text).sliced(from, match.start() - from) + by;
        from = match.end();
    }
    // Copies what follows the last match; without a match this is the whole text.
    return out + QStringView(text).sliced(from);
}

const QString kTexts[] = {
    QString(),
    u"one"_s,
    u"\n"_s,
    u"\n\n"_s,
    u"\n\n\n"_s,
    u"a\n \t\nb\n\n\nc"_s,
    u"a\n \u3000\nb"_s,
    u"a\r\n\r\nb"_s,
    u"  lead \n  and\u2028 \n trail  "_s,
    u"Пётр\n\n \n\U0001F600\n"_s,
};

} // namespace

TEST(TextRules, TheScannersFindWhatTheirPatternsFind)
{
    const EcmaRegex paragraphBreak(u"\\n[ \\t]*\\n");
    const EcmaRegex lineBreakRun(u"\\s*\\n\\s*");
    for (const QString &text : kTexts) {
        SCOPED_TRACE(text.toStdString());
        std::vector<TextSpan> expected;
        for (const EcmaRegex::Match &match : paragraphBreak.matchAll(text))
            expected.push_back({match.start(), match.end()});
        EXPECT_EQ(text_rules::paragraphBreaks(text), expected);
        EXPECT_EQ(text_rules::oneLine(text), replaced(lineBreakRun, text.trimmed(), u" "_s));
    }
}

TEST(TextRules, TheNoteBlockIsWhereItsPatternMatches)
{
    // At most two asterisks are allowed, and no letter may follow the word. "Notebook" is
    // therefore passed over and the later "notes" matches, at 16. U+10400 is a letter written as a
    // surrogate pair, which needs the Unicode flag to be read as one.
    const EcmaRegex note(u"\\n\\s*\\n\\s*\\(?\\*{0,2}(note|notes|примечание|замечание|hinweis|nota|примітка|"
                         u"i changed|changes|изменения|исправления)(?!\\p{L})[\\s\\S]*$",
                         EcmaRegex::CaseInsensitive | EcmaRegex::Unicode);
    const QString texts[] = {
        u"Text.\n\nNote: kept."_s,
        u"Text.\nNote: no blank line."_s,
        u"Text.\n \t\n  (**NOTES**)\n- a"_s,
        u"Text.\n\n***Note"_s,
        u"Text.\n\nNotebook.\n\nnotes"_s,
        u"Text.\n\nNOTA BENE"_s,
        u"Text.\n\nПРИМЕЧАНИЕ."_s,
        u"Text.\n\nПримітка"_s,
        u"Text.\n\nI CHANGED it"_s,
        u"Text.\n\nI changedx"_s,
        u"Text.\n\nchanges\U00010400"_s,
        u"Text.\n\nchanges\U0001F600"_s,
        u"Text.\n\nИсправления:"_s,
        u"Text.\n\nhinweis"_s,
        u"\n\nnote"_s,
        u"Text.\u2028\n\nZamechanie\n\nзамечание"_s,
        u"Text.\n\n(changes"_s,
        u"Text.\n\n(\nnote"_s,
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto match = note.match(text);
        // No match must come back as -1.
        EXPECT_EQ(text_rules::noteBlockStart(text), match ? match->start() : -1);
    }
}

TEST(TextRules, FlatWordsAreTheLowerCasedRunsOfLettersAndDigits)
{
    EXPECT_EQ(text_rules::flat(u"  Don't — STOP, Пётр 42!"_s), u"don t stop пётр 42"_s);
    EXPECT_EQ(text_rules::flat(u"\U0001F600 ?!"_s), QString());
    EXPECT_EQ(text_rules::folded(u"  a \n\t b\u3000c "_s), u"a b c"_s);
    // Four UTF-16 units but three code points: the letter, the emoji's pair, and a surrogate
    // without a partner, which counts as one.
    const QString lone = u"a\U0001F600"_s + QChar(0xD800);
    EXPECT_EQ(text_rules::codePointCount(lone), 3);
}
