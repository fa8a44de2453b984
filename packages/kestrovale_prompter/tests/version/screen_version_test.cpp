/*
 * Checks the model that keeps a translated version of a script in step with the reader. A fixture
 * turns plain strings into paragraphs and tokens, and ScreenVersion::of pairs them with the blocks
 * of a version message. The model then maps a token position to a block, to progress within it and
 * to a subtitle word. Positions are optional: no value means that nothing has been read yet.
 */
#include "kestrovale/prompter/version/screen_version.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// A script given paragraph by paragraph and a version of it.
struct VersionFixture {
    // Both members come from the same texts in the same order, so index i is the same paragraph in
    // each, and also the version block that belongs to it.
    QList<VersionParagraph> paragraphs;
    TokenizedScript tokenized;

    explicit VersionFixture(const QStringList &texts)
    {
        QList<TokenizerParagraph> input;
        for (const QString &text : texts) {
            input.append({std::nullopt, text});
            // Blank paragraphs are kept with the flag false rather than dropped, because dropping
            // one would shift all later blocks against the version.
            paragraphs.append({!text.trimmed().isEmpty(), text});
        }
        tokenized = TokenizedScript::fromParagraphs(input);
    }

    static std::shared_ptr<const ScriptVersionMessage> message(const QString &language,
                                                               const QStringList &blocks)
    {
        return std::make_shared<const ScriptVersionMessage>(
            ScriptVersionMessage{.orig = u"h"_s, .lang = language, .blocks = blocks});
    }

    std::shared_ptr<ScreenVersion> of(const std::shared_ptr<const ScriptVersionMessage> &version,
                                      const std::shared_ptr<ScreenVersion> &previous = nullptr) const
    {
        // The fixture's own members are passed each time, so repeated calls on one fixture present
        // the same script objects, which reuse depends on.
        return ScreenVersion::of(previous, version, version->lang, paragraphs, tokenized);
    }
};

TEST(ScreenVersionTest, IsNotShownWhenTheBlockCountDiffers)
{
    const VersionFixture script({u"One two."_s, u"Three four."_s});
    EXPECT_FALSE(script.of(VersionFixture::message(u"de"_s, {u"Eins zwei."_s})));
    EXPECT_FALSE(script.of(VersionFixture::message(u"de"_s, {u"a"_s, u"b"_s, u"c"_s})));
    // Here the counts agree at zero, yet there is still nothing to show.
    const VersionFixture empty(QStringList{});
    EXPECT_FALSE(empty.of(VersionFixture::message(u"de"_s, {})));
}

TEST(ScreenVersionTest, IsReusedForTheSameMessageAndScriptObjects)
{
    const VersionFixture script({u"One two."_s});
    const auto message = VersionFixture::message(u"de"_s, {u"Eins zwei."_s});
    const auto first = script.of(message);
    ASSERT_TRUE(first);
    EXPECT_EQ(script.of(message, first), first);
    // Equal in content but a separate object: reuse goes by identity, not by comparing text.
    const auto equalCopy = VersionFixture::message(u"de"_s, {u"Eins zwei."_s});
    EXPECT_NE(script.of(equalCopy, first), first) << "another message object builds a new model";
}

TEST(ScreenVersionTest, FollowsFromBeforeTheFirstToPastTheLastWord)
{
    const VersionFixture script({u"One two three"_s, u"   "_s, u"four five"_s});
    const auto version = script.of(VersionFixture::message(u"de"_s,
                                                           {u"Eins zwei drei"_s, u""_s, u"vier fünf"_s}));
    ASSERT_TRUE(version);
    // A range holds the number of tokens in the block and then the number before it. The blank
    // block has none and starts at 3, the same place as the block after it.
    EXPECT_EQ(version->ranges(), (QList<BlockRange>{{3, 0}, {0, 3}, {2, 3}}));

    EXPECT_EQ(version->follow(std::nullopt), (BlockProgress{0, 0.0}));
    // Tokens 0 to 4 are all the words there are: three in the first paragraph and two in the
    // third.
    for (int token = 0; token < 5; ++token) {
        const auto at = version->follow(token);
        ASSERT_TRUE(at);
        EXPECT_NE(at->block, 1) << "a blank block never becomes the page, token " << token;
    }
    // A position beyond the five tokens stays on the last block, read to its end.
    EXPECT_EQ(version->follow(100), (BlockProgress{2, 1.0}));
}

TEST(ScreenVersionTest, EmptyVersionBlocksShowTheScriptsOwnText)
{
    const VersionFixture script({u"One two"_s, u""_s, u"Three four"_s});
    // The three blocks differ: a normal translation, text sent for a blank paragraph, and a blank
    // translation of a spoken paragraph. Only the last falls back to the script's text.
    const auto version = script.of(VersionFixture::message(u"de"_s, {u" Eins zwei "_s, u"Leer"_s, u"  "_s}));
    ASSERT_TRUE(version);
    EXPECT_EQ(
        version->blocks(),
        (QList<VersionBlockText>{{u" Eins zwei "_s, false}, {u"Leer"_s, false}, {u"Three four"_s, true}}))
        << "a translated block is shown as sent";
    const SubtitleTrack &track = version->subtitles();
    EXPECT_EQ(track.words, (QStringList{u"Eins"_s, u"zwei"_s, u"Three"_s, u"four"_s}))
        << "the blank block adds no subtitle words";
    // The middle block adds no words, so it shares its start with the block after it.
    EXPECT_EQ(track.blockStarts, (QList<int>{0, 2, 2}));
    EXPECT_EQ(track.fallbackBlocks, (QSet<int>{2}));
    // Comparing addresses shows that a second call returns the same track instead of building
    // another.
    EXPECT_EQ(&version->subtitles(), &track) << "built once";
}

TEST(ScreenVersionTest, SubtitlesFollowTheReaderBySentences)
{
    const VersionFixture script({u"Hello there."_s, u"One two three. Four five six seven."_s});
    // Both sides of the second block have two sentences, so it is mapped sentence by sentence
    // rather than over its whole length.
    const auto version = script.of(
        VersionFixture::message(u"fr"_s, {u"Salut."_s, u"Un deux. Trois quatre cinq six sept huit."_s}));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->subtitleAt(std::nullopt), 0);
    EXPECT_EQ(version->subtitleAt(0), 0) << "a one-word block always maps to that word";
    EXPECT_EQ(version->subtitleAt(1), 1) << "both words of the first block read: the next block begins";
    // Tokens 2..8 are the second block; at token 6 five of its words are read, halfway through
    // the second sentence: the sixth word of the version block, after its start 1.
    EXPECT_EQ(version->subtitleAt(6), 1 + 5);
    // The second version block has eight words, numbered 0 to 7 after its start at 1.
    EXPECT_EQ(version->subtitleAt(500), 1 + 7) << "past the end stays on the last word";
}

TEST(ScreenVersionTest, UntranslatedBlocksMapOntoTheirOwnWords)
{
    const VersionFixture script({u"Alpha beta gamma"_s});
    // The empty block falls back to the script's own three words, so positions map one to one.
    const auto version = script.of(VersionFixture::message(u"de"_s, {u""_s}));
    ASSERT_TRUE(version);
    // A position counts the tokens read up to it: the subtitle is the word after.
    EXPECT_EQ(version->subtitleAt(std::nullopt), 0);
    EXPECT_EQ(version->subtitleAt(0), 1);
    EXPECT_EQ(version->subtitleAt(1), 2);
    EXPECT_EQ(version->subtitleAt(2), 2) << "the block's last word is as far as it goes";
}

TEST(ScreenVersionTest, NoSpokenBlockFollowsNothing)
{
    const VersionFixture script({u"— …"_s});
    // The paragraph is not blank, but it holds nothing to speak. The model is still built, unlike
    // with a wrong block count; it just has no block to follow.
    const auto version = script.of(VersionFixture::message(u"de"_s, {u"—"_s}));
    ASSERT_TRUE(version);
    EXPECT_FALSE(version->follow(0));
    EXPECT_FALSE(version->subtitleAt(0));
}

TEST(ScreenVersionTest, CaptionsCountOnlySpokenParagraphs)
{
    const VersionFixture script({u""_s, u" "_s, u"Hallo Welt"_s, u""_s, u"Zweiter Absatz"_s});
    const auto version = script.of(
        VersionFixture::message(u"de"_s, {u""_s, u""_s, u"Hello world"_s, u""_s, u"Second one"_s}));
    ASSERT_TRUE(version);
    // The argument is a block index, while the number shown skips blank paragraphs: blocks 0, 1
    // and 3 are not counted, so block 2 is §1 and block 4 is §2.
    EXPECT_EQ(version->captionAt(2), u"DE · §1");
    EXPECT_EQ(version->captionAt(4), u"DE · §2");
}

TEST(ScreenVersionTest, RightToLeftLanguages)
{
    // A region suffix and upper case must not matter: "ar-EG" and "HE" count too.
    for (const char *code : {"he", "ar", "fa", "ur", "yi", "ps", "sd", "ug", "dv", "ar-EG", "HE"})
        EXPECT_TRUE(isRightToLeftLanguage(QString::fromUtf8(code))) << code;
    // "arx" starts with "ar" but is another code, so a plain prefix test would be wrong.
    for (const char *code : {"de", "en", "", "arx", "hr"})
        EXPECT_FALSE(isRightToLeftLanguage(QString::fromUtf8(code))) << code;

    const VersionFixture script({u"One"_s});
    EXPECT_TRUE(script.of(VersionFixture::message(u"he"_s, {u"אחת"_s}))->rightToLeft());
    EXPECT_FALSE(script.of(VersionFixture::message(u"de"_s, {u"Eins"_s}))->rightToLeft());
}

} // namespace
