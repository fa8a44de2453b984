/*
 * Pins the data and the low-level text steps beneath language detection, calling the internal
 * header directly. The tests on the tables check the order of the languages, the letter rows, the
 * folds and the stop words through sizes, samples and owners. The tests on the tokens check the
 * code that works on text: tokenizer, letter census, script decision and lower-casing. Helpers at
 * the top turn views, language sets and code points into Qt strings, which compare easily. Tallies
 * per Latin language are arrays, so the expected ones are filled through the same index lookup
 * that the header offers.
 */
#include "language/language_detection_tokens.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>
#include <vector>

using namespace kestrovale::language_detection;

namespace {

// Splits a list separated by single spaces. The results are views into the argument, so its
// storage has to outlive them; the callers pass stored tables and literals. An empty list gives no
// words, but two spaces in a row give an empty word, which would upset the counts checked below.
std::vector<std::u16string_view> wordsOf(std::u16string_view words)
{
    std::vector<std::u16string_view> result;
    while (!words.empty()) {
        const std::size_t space = words.find(u' ');
        // For the last word find returns npos, and substr(0, npos) then takes all that is left.
        result.push_back(words.substr(0, space));
        // The last word needs its own branch: npos + 1 wraps to 0, so substr would return the same
        // text again and the loop would not end. For "da no" the rest is first "no" and then
        // empty.
        words = space == std::u16string_view::npos ? std::u16string_view() : words.substr(space + 1);
    }
    return result;
}

// Passes the length along because a view cut from a longer list has no zero after it: without it,
// "da" taken from "da no" would be read on into the next word.
QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

// Runs a Tokenizer to its end. next() has to succeed before token() is read, and input without
// tokens gives an empty list.
QStringList tokensOf(const QString &input)
{
    QStringList tokens;
    Tokenizer tokenizer(input);
    // Each token is copied before the next step, so the list does not rely on a view staying valid
    // while the tokenizer moves on.
    while (tokenizer.next())
        tokens.append(text(tokenizer.token()));
    return tokens;
}

// Names the Latin languages that list the word as a stop word. The result follows the order of
// latinLanguages, which matters where a whole list is compared. The lists are stored folded, so a
// word with its accents finds nothing.
QStringList ownersOf(std::u16string_view word)
{
    QStringList owners;
    // One lookup returns the owners as a set of language indices; the loop only unpacks it into
    // codes.
    const LatinLanguageSet set = stopWordOwners(word);
    for (int language = 0; language < latinLanguageCount; ++language) {
        if (holdsLatinLanguage(set, language))
            owners.append(text(latinLanguages[std::size_t(language)]));
    }
    return owners;
}

// Gives the position used to address LatinCounts. The result is cast to an unsigned subscript
// without a check, so callers must pass a code that latinLanguages holds.
int latin(std::u16string_view code)
{
    return latinLanguageIndex(code);
}

// Gives one UTF-16 unit up to 0xFFFF and a surrogate pair above that, so the result can have
// length 2.
QString single(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

// Order is part of the contract, because sets and tallies address a Latin language by its index.
// The stop word rows are ordered differently, with uz after no instead of after lv, so a row
// number there must not be used as a language index.
TEST(LanguageDetectionTables, LanguageListsInTheirOrder)
{
    QStringList latinCodes;
    for (const auto code : latinLanguages)
        latinCodes.append(text(code));
    EXPECT_EQ(
        latinCodes.join(u' '),
        QStringLiteral("en de fr es it pt nl pl tr vi sv da no fi cs sk hu ro hr sl et lt lv uz eu ca"));
    QStringList cyrillicCodes;
    for (const auto code : cyrillicLanguages)
        cyrillicCodes.append(text(code));
    EXPECT_EQ(cyrillicCodes.join(u' '), QStringLiteral("ru uk kk ky"));
}

// Totals catch a letter lost or added in an edit, which the samples in the later tests could miss.
TEST(LanguageDetectionTables, LetterTableSizes)
{
    std::size_t distinctive = 0;
    for (const LanguageLetters &row : distinctiveLetters)
        distinctive += row.letters.size();
    // 26 for vi, 7 for lv, 5 for pl, 3 each for cs, sk, ro and lt, 2 each for hu and tr, and 1
    // each for de, pt and fr.
    EXPECT_EQ(distinctive, 57u);
    // Counts rows, whereas the totals around it add up the letters inside the rows.
    EXPECT_EQ(std::size(sharedLetters), 20u);

    std::size_t cyrillic = 0;
    for (const CyrillicClassLetters &row : cyrillicLetterClasses)
        cyrillic += row.letters.size();
    // Equals the distinct lower-case letters that the class test below feeds in: 5 + 3 + 3 + 1 +
    // 4.
    EXPECT_EQ(cyrillic, 16u);

    std::size_t folds = 0;
    for (const FoldRow &row : latinFolds)
        folds += row.letters.size();
    EXPECT_EQ(folds, 121u);

    EXPECT_EQ(std::size(loweredForScript), 26u);
}

TEST(LanguageDetectionTables, DistinctiveLettersPerLanguage)
{
    const std::pair<std::u16string_view, std::size_t> expected[] = {
        {u"vi", 26}, {u"cs", 3}, {u"sk", 3}, {u"hu", 2}, {u"ro", 3}, {u"lt", 3},
        {u"lv", 7},  {u"de", 1}, {u"pt", 1}, {u"pl", 5}, {u"fr", 1}, {u"tr", 2},
    };
    // Fatal on purpose: the loop indexes both arrays with one row number and could read past the
    // shorter one.
    ASSERT_EQ(std::size(distinctiveLetters), std::size(expected));
    for (std::size_t row = 0; row < std::size(expected); ++row) {
        EXPECT_EQ(distinctiveLetters[row].language, expected[row].first);
        EXPECT_EQ(distinctiveLetters[row].letters.size(), expected[row].second) << row;
    }
}

TEST(LanguageDetectionTables, StopWordSetSizes)
{
    const std::pair<std::u16string_view, std::size_t> expectedLatin[] = {
        {u"en", 104}, {u"de", 127}, {u"fr", 110}, {u"es", 129}, {u"it", 161}, {u"pt", 136}, {u"nl", 106},
        {u"pl", 112}, {u"tr", 88},  {u"vi", 50},  {u"sv", 125}, {u"da", 114}, {u"no", 142}, {u"uz", 136},
        {u"fi", 164}, {u"cs", 108}, {u"sk", 165}, {u"hu", 89},  {u"ro", 94},  {u"hr", 146}, {u"sl", 72},
        {u"et", 72},  {u"lt", 80},  {u"lv", 78},  {u"eu", 132}, {u"ca", 141},
    };
    // Ends the test before the shared row index could run past either array.
    ASSERT_EQ(std::size(latinStopWords), std::size(expectedLatin));
    std::size_t total = 0;
    for (std::size_t row = 0; row < std::size(expectedLatin); ++row) {
        const auto words = wordsOf(latinStopWords[row].words);
        EXPECT_EQ(latinStopWords[row].language, expectedLatin[row].first);
        EXPECT_EQ(words.size(), expectedLatin[row].second) << row;
        // A set: a repeated word would count its language twice as an owner.
        EXPECT_EQ(std::set<std::u16string_view>(words.begin(), words.end()).size(), words.size()) << row;
        total += words.size();
    }
    // A word counts once for each language that lists it, so "de" adds 12. Editing one list means
    // changing its own size and this sum.
    EXPECT_EQ(total, 2981u);

    const std::pair<std::u16string_view, std::size_t> expectedCyrillic[] = {{u"ru", 104},
                                                                            {u"kk", 60},
                                                                            {u"ky", 64}};
    ASSERT_EQ(std::size(cyrillicStopWords), std::size(expectedCyrillic));
    for (std::size_t row = 0; row < std::size(expectedCyrillic); ++row) {
        EXPECT_EQ(cyrillicStopWords[row].language, expectedCyrillic[row].first);
        // Goes through the lookup by code and not through the stored row, so it also shows that
        // the lookup finds the right list.
        EXPECT_EQ(cyrillicStopWordSet(expectedCyrillic[row].first).size(), expectedCyrillic[row].second);
    }
    // Ukrainian has no stop word row, and asking for it has to give an empty set.
    EXPECT_TRUE(cyrillicStopWordSet(u"uk").empty());
}

TEST(LanguageDetectionTables, StopWordSamplesOfEachLanguage)
{
    // The first and the last word of each stored list, and a folded word.
    const struct {
        std::u16string_view language;
        std::u16string_view first;
        std::u16string_view last;
    } samples[] = {
        {u"en", u"the", u"once"},    {u"de", u"der", u"macht"},   {u"fr", u"le", u"partir"},
        {u"es", u"el", u"dentro"},   {u"it", u"il", u"contro"},   {u"pt", u"os", u"vez"},
        {u"nl", u"het", u"alle"},    {u"pl", u"i", u"ile"},       {u"tr", u"bir", u"ilk"},
        {u"vi", u"khong", u"hon"},   {u"sv", u"och", u"da"},      {u"da", u"af", u"fordi"},
        {u"no", u"hva", u"spraket"}, {u"uz", u"va", u"til"},      {u"fi", u"on", u"olla"},
        {u"cs", u"jsem", u"vymaze"}, {u"sk", u"sme", u"zapnite"}, {u"hu", u"hogy", u"kozben"},
        {u"ro", u"sunt", u"ori"},    {u"hr", u"u", u"jedno"},     {u"sl", u"v", u"sam"},
        {u"et", u"kui", u"sellega"}, {u"lt", u"kaip", u"kitas"},  {u"lv", u"ka", u"esat"},
        {u"eu", u"eta", u"batzuen"}, {u"ca", u"de", u"anem"},
    };
    // Asks only whether the language is among the owners, since a sample may have several: "de",
    // the first Catalan word, has twelve.
    for (const auto &sample : samples) {
        const QString language = text(sample.language);
        EXPECT_TRUE(ownersOf(sample.first).contains(language)) << language.toStdString();
        EXPECT_TRUE(ownersOf(sample.last).contains(language)) << language.toStdString();
    }
    // für, från and não are stored without their marks, the form in which the tokenizer delivers
    // them.
    EXPECT_TRUE(ownersOf(u"fur").contains(QStringLiteral("de")));
    EXPECT_TRUE(ownersOf(u"fran").contains(QStringLiteral("sv")));
    EXPECT_TRUE(ownersOf(u"nao").contains(QStringLiteral("pt")));
    EXPECT_TRUE(ownersOf(u"für").isEmpty()); // stored folded only

    EXPECT_TRUE(cyrillicStopWordSet(u"ru").contains(u"и"));
    // Cyrillic words keep their letters: the spellings with ё and with е are separate entries.
    EXPECT_TRUE(cyrillicStopWordSet(u"ru").contains(u"всё"));
    EXPECT_TRUE(cyrillicStopWordSet(u"ru").contains(u"все"));
    EXPECT_TRUE(cyrillicStopWordSet(u"ru").contains(u"да"));
    EXPECT_TRUE(cyrillicStopWordSet(u"kk").contains(u"және"));
    EXPECT_TRUE(cyrillicStopWordSet(u"kk").contains(u"ішінде"));
    EXPECT_TRUE(cyrillicStopWordSet(u"ky").contains(u"жана"));
    EXPECT_TRUE(cyrillicStopWordSet(u"ky").contains(u"болбосо"));
}

TEST(LanguageDetectionTables, OwnersOfASharedWord)
{
    // The exact list, in the order of latinLanguages, so both a missing and an additional owner
    // fail.
    EXPECT_EQ(ownersOf(u"de"), QStringLiteral("fr es pt nl tr vi sv da no hu ro ca").split(u' '));
    EXPECT_EQ(ownersOf(u"the"), QStringList{QStringLiteral("en")});
    EXPECT_TRUE(ownersOf(u"xyzzy").isEmpty());
}

// Compares whole arrays, so a letter that also counted for a second language, or as a shared
// letter, would fail.
TEST(LanguageDetectionTables, DistinctiveLettersCountForTheirLanguage)
{
    const struct {
        char32_t letter;
        std::u16string_view language;
    } samples[] = {
        {0x01B0, u"vi"}, {0x1EF1, u"vi"}, {0x0159, u"cs"}, {0x016F, u"cs"}, {0x013E, u"sk"}, {0x0155, u"sk"},
        {0x0151, u"hu"}, {0x0171, u"hu"}, {0x0219, u"ro"}, {0x0163, u"ro"}, {0x0117, u"lt"}, {0x0173, u"lt"},
        {0x0101, u"lv"}, {0x0146, u"lv"}, {0x00DF, u"de"}, {0x00E3, u"pt"}, {0x0142, u"pl"}, {0x0144, u"pl"},
        {0x0153, u"fr"}, {0x0131, u"tr"}, {0x011F, u"tr"},
    };
    for (const auto &sample : samples) {
        const LetterCensus census = letterCensus(single(sample.letter));
        LatinCounts expected{};
        expected[std::size_t(latin(sample.language))] = 1;
        // The cast makes the message print a number; streaming a char32_t directly is deleted
        // since C++20.
        EXPECT_EQ(census.distinctive, expected) << std::hex << std::uint32_t(sample.letter);
        EXPECT_EQ(census.shared, LatinCounts{}) << std::hex << std::uint32_t(sample.letter);
        EXPECT_EQ(census.latin, 1);
    }
    // Capitals are lower-cased first.
    EXPECT_EQ(letterCensus(QStringLiteral("Ř")).distinctive[std::size_t(latin(u"cs"))], 1);
}

TEST(LanguageDetectionTables, SharedLettersCountForEachCandidate)
{
    const struct {
        char32_t letter;
        std::u16string_view candidates;
    } samples[] = {
        {0x00E4, u"de fi et sv"},    {0x00E5, u"sv da no fi"}, {0x00F8, u"da no"},       {0x00E6, u"da no"},
        {0x00F6, u"de fi hu sv tr"}, {0x00FC, u"de et hu tr"}, {0x00E2, u"fr pt ro vi"}, {0x00F1, u"es eu"},
        {0x0107, u"pl hr"},          {0x015F, u"tr ro"},
    };
    for (const auto &sample : samples) {
        // The letter is given twice, so each candidate has to reach 2. A census that only noted
        // presence would stop at 1.
        const LetterCensus census = letterCensus(QString(single(sample.letter) + single(sample.letter)));
        LatinCounts expected{};
        for (const auto code : wordsOf(sample.candidates))
            expected[std::size_t(latin(code))] = 2;
        EXPECT_EQ(census.shared, expected) << std::hex << std::uint32_t(sample.letter);
        EXPECT_EQ(census.distinctive, LatinCounts{}) << std::hex << std::uint32_t(sample.letter);
    }
}

TEST(LanguageDetectionTables, CyrillicLetterClasses)
{
    // The capital Ә joins the five letters before it, which makes kkOnly 6. The classes add up to
    // 17; абв belong to none of them but still count as Cyrillic, which gives 20 letters in 7
    // words.
    const LetterCensus census = letterCensus(QStringLiteral("әғқұһ їєґ ңөү і ыэъё Ә абв"));
    EXPECT_EQ(census.cyrillicClasses.kkOnly, 6);
    EXPECT_EQ(census.cyrillicClasses.ukOnly, 3);
    EXPECT_EQ(census.cyrillicClasses.turkic, 3);
    EXPECT_EQ(census.cyrillicClasses.i, 1);
    EXPECT_EQ(census.cyrillicClasses.ruShared, 4);
    EXPECT_EQ(census.cyrillic, 20);
    EXPECT_EQ(census.words, 7);
}

// An empty result from latinFoldOf means that there is no fold, not that the letter vanishes. A
// fold can be longer than its letter, as with æ, œ and ß.
TEST(LanguageDetectionTables, FoldsAndLettersThatPassUnchanged)
{
    const struct {
        char32_t letter;
        std::u16string_view fold;
    } samples[] = {
        {0x00E0, u"a"},
        {0x1EB7, u"a"},
        {0x00E6, u"ae"},
        {0x010D, u"c"},
        {0x0111, u"d"},
        {0x1EC7, u"e"},
        {0x0123, u"g"},
        {0x0131, u"i"},
        {0x0137, u"k"},
        {0x0142, u"l"},
        {0x0148, u"n"},
        {0x00F8, u"o"},
        {0x1EE3, u"o"},
        {0x0153, u"oe"},
        {0x0159, u"r"},
        {0x0219, u"s"},
        {0x00DF, u"ss"},
        {0x0165, u"t"},
        {0x01B0, u"u"},
        {0x1EF9, u"y"},
        {0x017E, u"z"},
        // Latin-class letters without a fold.
        {0x00F0, u""},
        {0x00FE, u""},
        {0x014B, u""},
        {0x014D, u""},
        {0x015D, u""},
    };
    for (const auto &sample : samples)
        EXPECT_EQ(latinFoldOf(sample.letter), sample.fold) << std::hex << std::uint32_t(sample.letter);
    // Shows the other half of that rule: the tokenizer keeps letters without a fold, and they do
    // not split the word.
    EXPECT_EQ(tokensOf(QStringLiteral("ðþŋōŝ")), QStringList{QStringLiteral("ðþŋōŝ")});
}

TEST(LanguageDetectionTokens, Tokenize)
{
    // The marks ʻ and ʼ are dropped inside a word, while the typographic apostrophe ’ and the
    // middle dot split it. Digits belong to tokens, so "1990s" stays whole but "3.0" becomes two.
    // Cyrillic words and the emoji yield no token, and a mark on its own leaves none behind.
    const struct {
        QString input;
        QStringList tokens;
    } cases[] = {
        {QStringLiteral("Straße, Œuvre!"), {QStringLiteral("strasse"), QStringLiteral("oeuvre")}},
        {QStringLiteral("oʻzbek"), {QStringLiteral("ozbek")}},
        {QStringLiteral("gʼalaba"), {QStringLiteral("galaba")}},
        {QStringLiteral("o’zbek"), {QStringLiteral("o"), QStringLiteral("zbek")}},
        {QStringLiteral("col·legi 2024"),
         {QStringLiteral("col"), QStringLiteral("legi"), QStringLiteral("2024")}},
        {QStringLiteral("Web 3.0 in 1990s"),
         {QStringLiteral("web"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("in"),
          QStringLiteral("1990s")}},
        {QStringLiteral("Привет world мир"), {QStringLiteral("world")}},
        {QStringLiteral("a\U0001F600b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("NÃO, Já!"), {QStringLiteral("nao"), QStringLiteral("ja")}},
        {QStringLiteral("ʻ ʼ"), {}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tokensOf(c.input), c.tokens) << c.input.toStdString();
}

// Counts middle dots that have an l directly on both sides, in either case. The tokenizer splits
// at the dot, so this evidence has to be taken from the raw text.
TEST(LanguageDetectionTokens, PuntVolat)
{
    EXPECT_EQ(puntVolatCount(QStringLiteral("col·legi 2024")), 1);
    EXPECT_EQ(puntVolatCount(QStringLiteral("COL·LEGI i il·lusió")), 2);
    EXPECT_EQ(puntVolatCount(QStringLiteral("·l")), 0);
    EXPECT_EQ(puntVolatCount(QStringLiteral("l·")), 0);
    // The first dot has the wrong neighbours, and the second has a space before it.
    EXPECT_EQ(puntVolatCount(QStringLiteral("a·b l ·l")), 0);
    // The census gives the dots to Catalan.
    EXPECT_EQ(letterCensus(QStringLiteral("col·legi")).distinctive[std::size_t(latin(u"ca"))], 1);
}

TEST(LanguageDetectionTokens, CensusCountsLettersAndWords)
{
    const LetterCensus greeting = letterCensus(QStringLiteral("Привет, мир"));
    EXPECT_EQ(greeting.cyrillic, 9);
    EXPECT_EQ(greeting.words, 2);
    EXPECT_EQ(greeting.totalLetters(), 9);

    const LetterCensus book = letterCensus(QStringLiteral("Кітап"));
    // і occurs in Kazakh as well as Ukrainian, so it has a class of its own and must not count as
    // ukOnly.
    EXPECT_EQ(book.cyrillicClasses.i, 1);
    EXPECT_EQ(book.cyrillicClasses.ukOnly, 0);

    // Letters of two scripts side by side are one word; digits, marks and
    // letters of other scripts end a word and count for nothing.
    const LetterCensus mixed = letterCensus(QStringLiteral("abcабв 12 x1y ΑΒ ქართ नमस्ते 日本 \U0001D400"));
    // Three from "abc" plus the x and the y on either side of the digit.
    EXPECT_EQ(mixed.latin, 5);
    EXPECT_EQ(mixed.cyrillic, 3);
    EXPECT_EQ(mixed.greek, 2);
    EXPECT_EQ(mixed.georgian, 4);
    // Counts code points: the vowel sign and the virama of नमस्ते are included and do not end the
    // word.
    EXPECT_EQ(mixed.devanagari, 6);
    // "abcабв", "x", "y" and one word each in Greek, Georgian and Devanagari.
    EXPECT_EQ(mixed.words, 6);

    // Upper-case Latin counts once lower-cased.
    EXPECT_EQ(letterCensus(QStringLiteral("ABC ÀÉ")).latin, 5);
    EXPECT_EQ(letterCensus(QStringLiteral("12,5 % — !")).totalLetters(), 0);
}

// The script with the most letters wins, and in the ties listed here Latin loses: two against two
// goes to the other script, while one more Latin letter turns the result. Ɛ counts for no script,
// so "ƐƐa" is decided by its single a. The Kelvin, ohm and angstrom signs count by the letters
// they lower-case to.
TEST(LanguageDetectionTokens, DominantScript)
{
    const struct {
        QString word;
        std::optional<LetterScript> script;
    } cases[] = {
        {QStringLiteral("12,5 %"), std::nullopt},
        {QStringLiteral("ΚΩ"), LetterScript::greek},
        {QStringLiteral("\u212Am"), LetterScript::latin}, // Kelvin sign, m
        {QStringLiteral("\u2126"), LetterScript::greek},  // ohm sign
        {QStringLiteral("\u212B"), LetterScript::latin},  // angstrom sign
        {QStringLiteral("abвг"), LetterScript::cyrillic}, // a tie goes to Cyrillic
        {QStringLiteral("abcг"), LetterScript::latin},
        {QStringLiteral("Ɛ"), std::nullopt},
        {QStringLiteral("ɛ"), std::nullopt},
        {QStringLiteral("ƐƐa"), LetterScript::latin},
        {QStringLiteral("WORD"), LetterScript::latin},
        {QStringLiteral("ПРИВЕТ"), LetterScript::cyrillic},
        {QStringLiteral("नमabc"), LetterScript::latin},
        {QStringLiteral("नमab"), LetterScript::devanagari}, // Devanagari wins its ties
        {QStringLiteral("ქაab"), LetterScript::georgian},
        {QStringLiteral("αβab"), LetterScript::greek}, // Greek wins its ties
        {QStringLiteral("αβabc"), LetterScript::latin},
        {QStringLiteral("Ⴀ"), LetterScript::georgian}, // Georgian capital
    };
    for (const auto &c : cases)
        EXPECT_EQ(dominantScript(c.word), c.script) << c.word.toStdString();
}

// The expected values come from the Qt in use, so a Qt with different Unicode tables can make this
// test fail without a change to lowerCase.
TEST(LanguageDetectionTokens, LowerCaseMapsEveryCodePointAsQtDoes)
{
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates are not characters by themselves; they are covered at the end, with
        // written-out results.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        const QString letter = single(codePoint);
        // Fatal, because one wrong range could otherwise report thousands of the 1,112,064 code
        // points.
        ASSERT_EQ(lowerCase(letter), letter.toLower()) << std::hex << std::uint32_t(codePoint);
    }
    // Whole strings cover what single letters cannot: Σ at the end of a word, İ among other
    // letters, and pairs above 0xFFFF. The loop variable hides the helper text() here.
    for (const QString &text :
         {QStringLiteral("ΟΔΟΣ İSTANBUL ΣΑ Ǆǅ ẞ \u2126 \u212A \u212B"),
          QStringLiteral("\U00010400\U0001E900 Déjà VU"), QStringLiteral("already lower"), QString()})
        EXPECT_EQ(lowerCase(text), text.toLower()) << text.toStdString();
    // Lone surrogates stay; Qt keeps or replaces them depending on position.
    const QString lone = QStringLiteral("AB") + QChar(0xDC00) + QStringLiteral("C") + QChar(0xD800);
    EXPECT_EQ(lowerCase(lone), QStringLiteral("ab") + QChar(0xDC00) + QStringLiteral("c") + QChar(0xD800));
}
