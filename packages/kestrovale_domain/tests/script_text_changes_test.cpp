/*
 * Checks what has to move along when the text of a script is replaced: format runs, section
 * starts, block identifiers, translated blocks and the linked source. withText is given only the
 * new text, so it has to relate old and new paragraphs by itself; withFormattedText receives a
 * finished format, and withSourceText derives the spoken text from a source. Offsets count UTF-16
 * units and must fit the text they belong to, which the tests confirm through matches().
 */
#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_versions.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

const FormatStyle kBold{FormatStyle::bold};
const QString de = QStringLiteral("de");

// The text and `extra.format` are set independently, so a format passed in must have been built
// for the same text.
Script scriptOf(const QString &text, ScriptFields extra = {})
{
    extra.id = QStringLiteral("s1");
    extra.languageCode = QStringLiteral("en");
    extra.text = text;
    extra.coverColor = 0xFF000000;
    return Script(std::move(extra));
}

QString joined(const QStringList &paragraphs)
{
    return paragraphs.join(QStringLiteral("\n\n"));
}

// The first word at each section start.
QStringList sectionWords(const Script &script)
{
    // Needs a script that has a format. Only a space ends the word, so a section should start with
    // a word followed by one; a paragraph of a single word would run on into the next.
    QStringList words;
    for (const qsizetype s : script.format()->sections())
        words.append(script.text().sliced(s).section(u' ', 0, 0));
    return words;
}

QStringList styledPieces(const Script &script)
{
    // Writes each run as its style bits and the text it covers, e.g. "1:bold" for a bold run at
    // 6-10 of "Alpha bold". Cases can then be compared without working out new offsets.
    QStringList pieces;
    for (const FormatRun &run : script.format()->runs())
        pieces.append(QString::number(run.style.bits) + u':'
                      + script.text().sliced(run.start, run.end - run.start));
    return pieces;
}

} // namespace

TEST(ScriptTextChanges, UnchangedTextGivesTheSameValue)
{
    const Script script = scriptOf(QStringLiteral("Hello world"));
    // Put together from two parts so that it does not share the script's buffer: the text has to
    // be recognised as unchanged by its content.
    const QString sameContent = QStringLiteral("Hello ") + QStringLiteral("world");
    EXPECT_TRUE(script.withText(sameContent).isSameValue(script));
    // A text that only matches once clamped is unchanged too.
    const Script full = scriptOf(QString(Script::maxTextLength, u'a'));
    // Three units over the limit are cut before comparing, which leaves exactly the text the
    // script already has.
    EXPECT_TRUE(full.withText(QString(Script::maxTextLength + 3, u'a')).isSameValue(full));
    // withFormattedText always copies.
    const Script formatted = script.withFormattedText(script.text(), *script.format());
    EXPECT_FALSE(formatted.isSameValue(script));
    EXPECT_EQ(formatted, script);
}

TEST(ScriptTextChanges, ClampsAtTheLimitWithoutSplittingASurrogatePair)
{
    const qsizetype limit = Script::maxTextLength;
    // The filler and the four units of " end" add up to the limit exactly, and the run covers
    // "end" up to the last unit.
    const QString exact = QString(limit - 4, u'x') + QStringLiteral(" end");
    const ScriptFormat exactFormat({FormatRun{limit - 3, limit, kBold}}, {}, exact);
    const Script keptWhole = scriptOf(QStringLiteral("old")).withFormattedText(exact, exactFormat);
    EXPECT_EQ(keptWhole.text().size(), limit);
    // When nothing is cut, the format is taken as it is and not built again.
    EXPECT_TRUE(keptWhole.format()->isSameObject(exactFormat));

    // 500001 units whose unit 499999 is the high half of a pair: 499999 kept.
    QString over = QStringLiteral("Bold ") + QString(limit - 6, u'y') + QStringLiteral("\U0001F600");
    ASSERT_EQ(over.size(), limit + 1);
    ASSERT_TRUE(over[limit - 1].isHighSurrogate());
    // The second run reaches from the last "y" across the emoji, so the cut has to shorten it as
    // well.
    const ScriptFormat overFormat({FormatRun{0, 4, kBold}, FormatRun{limit - 2, limit + 1, kBold}}, {}, over);

    const Script cut = scriptOf(QStringLiteral("old")).withFormattedText(over, overFormat);
    EXPECT_EQ(cut.text(), over.first(limit - 1));
    EXPECT_TRUE(cut.format()->matches(cut.text()));
    // The run from limit - 2 to limit + 1 now ends at limit - 1 and covers a single "y". An end
    // left beyond the text would no longer fit it.
    EXPECT_EQ(cut.format()->runs(),
              (QList<FormatRun>{FormatRun{0, 4, kBold}, FormatRun{limit - 2, limit - 1, kBold}}));

    // The constructor does not clamp, so this script starts out one unit too long. withText cuts
    // old text plus "more" at the same place, and the formatting at the start has to survive.
    const Script viaText = scriptOf(over, {.format = overFormat}).withText(over + QStringLiteral("more"));
    EXPECT_EQ(viaText.text(), over.first(limit - 1));
    EXPECT_TRUE(viaText.format()->matches(viaText.text()));
    EXPECT_EQ(viaText.format()->runs().first(), (FormatRun{0, 4, kBold}));
}

TEST(ScriptTextChanges, FormattingFollowsInsertionsDeletionsAndRewrites)
{
    const QString text = joined({QStringLiteral("Alpha bold"), QStringLiteral("Beta gone"),
                                 QStringLiteral("Gamma note")});
    // The paragraphs start at 0, 12 and 23, as each break takes two units. The runs cover "bold"
    // at 6-10, "gone" at 17-21 and "note" at 29-33.
    const ScriptFormat format({FormatRun{6, 10, kBold}, FormatRun{17, 21, FormatStyle{FormatStyle::italic}},
                               FormatRun{29, 33, FormatStyle{FormatStyle::note}}},
                              {0, 12, 23}, text);
    const Script script = scriptOf(text, {.format = format});
    // Typed text takes no style, so the X splits the bold run in two. An inserted paragraph does
    // not start a section, and a deleted one takes its section with it. A rewritten paragraph
    // loses its run but keeps its section start.
    const struct {
        const char *name;
        QString text;
        QStringList pieces;
        QStringList sections;
    } cases[] = {
        {"insert a paragraph",
         joined({QStringLiteral("Alpha bold"), QStringLiteral("New"), QStringLiteral("Beta gone"),
                 QStringLiteral("Gamma note")}),
         {QStringLiteral("1:bold"), QStringLiteral("2:gone"), QStringLiteral("4:note")},
         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
        {"type inside a run",
         joined({QStringLiteral("Alpha boXld"), QStringLiteral("Beta gone"), QStringLiteral("Gamma note")}),
         {QStringLiteral("1:bo"), QStringLiteral("1:ld"), QStringLiteral("2:gone"), QStringLiteral("4:note")},
         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
        {"delete a paragraph",
         joined({QStringLiteral("Alpha bold"), QStringLiteral("Gamma note")}),
         {QStringLiteral("1:bold"), QStringLiteral("4:note")},
         {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"rewrite a paragraph",
         joined({QStringLiteral("Alpha bold"), QStringLiteral("Other words"), QStringLiteral("Gamma note")}),
         {QStringLiteral("1:bold"), QStringLiteral("4:note")},
         {QStringLiteral("Alpha"), QStringLiteral("Other"), QStringLiteral("Gamma")}},
    };
    for (const auto &c : cases) {
        // Starts from the original script each time, so the cases do not build on one another.
        const Script changed = script.withText(c.text);
        EXPECT_EQ(changed.text(), c.text) << c.name;
        EXPECT_TRUE(changed.format()->matches(c.text)) << c.name;
        EXPECT_EQ(styledPieces(changed), c.pieces) << c.name;
        EXPECT_EQ(sectionWords(changed), c.sections) << c.name;
    }
    // A text change does not give a format to a script that has none.
    EXPECT_FALSE(
        script.copyWith({.format = Replace<ScriptFormat>::none()}).withText(QStringLiteral("x")).format());
}

TEST(ScriptTextChanges, BlockIdsFollowTheParagraphs)
{
    const QStringList original = {QStringLiteral("First paragraph of the text"),
                                  QStringLiteral("Second paragraph here to translate"),
                                  QStringLiteral("Third paragraph at the end")};
    // Gives each paragraph an identifier; scriptOf alone sets none.
    const Script script = ScriptVersions::withBlocks(scriptOf(joined(original)));
    const QStringList ids = *script.blockIds();

    const Script inserted = script.withText(joined({original[0], QStringLiteral("Brand new"), original[1],
                                                    original[2]}));
    ASSERT_TRUE(inserted.blockIds());
    EXPECT_EQ(inserted.blockIds()->at(0), ids[0]);
    // The second paragraph moved to index 2 and took its identifier along, so identifiers follow
    // the content and not the position.
    EXPECT_EQ(inserted.blockIds()->at(2), ids[1]);
    EXPECT_EQ(inserted.blockIds()->at(3), ids[2]);
    // The new paragraph must not reuse an existing identifier, or translations of another
    // paragraph would be attached to it.
    EXPECT_FALSE(ids.contains(inserted.blockIds()->at(1)));

    // Identifiers that do not count (one per paragraph) are dropped.
    const Script miscounted = script.copyWith({.blockIds = Replace<QStringList>::with({ids[0]})});
    // One identifier for three paragraphs cannot be assigned reliably, so the list is dropped
    // instead of being filled up.
    EXPECT_FALSE(miscounted.withText(joined({original[0], QStringLiteral("Other")})).blockIds());
    // withText carries identifiers on but does not introduce them.
    EXPECT_FALSE(scriptOf(QStringLiteral("a")).withText(QStringLiteral("b")).blockIds());
}

TEST(ScriptTextChanges, TranslatedBlocksGoStaleAndComeBackWithTheirText)
{
    const QStringList original = {QStringLiteral("Good morning everyone here today"),
                                  QStringLiteral("The second paragraph stays"),
                                  QStringLiteral("A third one to delete and restore")};
    Script script = ScriptVersions::withBlocks(scriptOf(joined(original)));
    const QStringList ids = *script.blockIds();
    // Only the first and the third paragraph are translated. The second serves as an untouched
    // neighbour.
    script = ScriptVersions::withVersionBlock(script, de, ids[0], QStringLiteral("Guten Morgen"));
    script = ScriptVersions::withVersionBlock(script, de, ids[2], QStringLiteral("Ein dritter"));

    const Script edited = script.withText(joined({QStringLiteral("Good morning everyone here tonight"),
                                                  original[1], original[2]}));
    // Changing one word keeps the paragraph's identifier. That is what lets its translation be
    // found again and shown as stale instead of being lost.
    EXPECT_EQ(*edited.blockIds(), ids);
    EXPECT_EQ(ScriptVersions::versionBlockState(edited, de, ids[0]), VersionBlockState::stale);
    EXPECT_EQ(ScriptVersions::versionBlockState(edited, de, ids[2]), VersionBlockState::fine);

    // Deleted, then typed back as it was (an undo): the paragraph takes its
    // identifier back from the version that still holds it.
    const Script deleted = script.withText(joined({original[0], original[1]}));
    // The script's own list gives up the third identifier, but the German version still holds the
    // block under it.
    EXPECT_EQ(*deleted.blockIds(), ids.first(2));
    const Script restored = deleted.withText(joined(original));
    EXPECT_EQ(*restored.blockIds(), ids);
    // With the original wording back, the translation counts as fine again and not as stale.
    EXPECT_EQ(ScriptVersions::versionBlockState(restored, de, ids[2]), VersionBlockState::fine);
}

TEST(ScriptTextChanges, SourceTextSpeaksItsProjection)
{
    // The markdown source format is what makes withSourceText strip the marks; the last case below
    // does without it.
    const Script linked = scriptOf(
        QStringLiteral("Old"), {.source = ScriptSource::file, .sourceFormat = SourceTextFormat::markdown});
    const QString source = QStringLiteral("# Title\r\n\r\nSome **bold** and [a link](page.md)\r\n");
    const Script changed = linked.withSourceText(source);
    EXPECT_EQ(changed.text(), QStringLiteral("Title\n\nSome bold and a link"));
    // The source is kept unit for unit, with its markup, its CRLF line ends and the final line
    // break, none of which appear in the spoken text.
    EXPECT_EQ(changed.sourceText(), source);
    EXPECT_EQ(changed.sourceFormat(), SourceTextFormat::markdown);
    ASSERT_TRUE(changed.sourceProjection());
    EXPECT_EQ(changed.sourceProjection()->text(), changed.text());
    EXPECT_TRUE(changed.format()->matches(changed.text()));

    // The same spoken text from another source still records the source.
    const Script again = changed.withSourceText(
        QStringLiteral("# Title\n\nSome *bold* and [a link](other.md)"));
    // Unlike withText, an unchanged spoken text is no reason to hand back the old value here, or
    // the new link target would be lost.
    EXPECT_EQ(again.text(), changed.text());
    EXPECT_EQ(again.sourceText(), QStringLiteral("# Title\n\nSome *bold* and [a link](other.md)"));

    const Script plain = scriptOf(QStringLiteral("x")).withSourceText(QStringLiteral("# Keep  **this**"));
    // Without a markdown format the marks are ordinary text and stay, while the double space still
    // shrinks to one.
    EXPECT_EQ(plain.text(), QStringLiteral("# Keep **this**"));
}
