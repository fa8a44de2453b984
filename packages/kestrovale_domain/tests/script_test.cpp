/*
 * Pins down how a script value behaves: clamping of long text, copying, equality, counting of
 * spoken words, preview and title, duration, and taking over settings from another script. The
 * tests share no state; they build values through one helper with a fixed id, language and date,
 * so that a difference comes from the field under test. Several go through a table of inputs with
 * expected results. Two notions of sameness are kept apart: `==` compares the contents, while
 * isSameValue tells whether a call handed back the very value it was given.
 */
#include "kestrovale/domain/script.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

// The id, language code, text, date and colour are overwritten after `extra` is passed in. A test
// that needs another language has to set it afterwards through copyWith.
Script makeScript(const QString &text, ScriptFields extra = {})
{
    extra.id = QStringLiteral("s1");
    extra.title = extra.title.isNull() ? QString() : extra.title;
    extra.languageCode = QStringLiteral("en");
    extra.text = text;
    extra.updatedAt = *DateTime::parseIso(u"2024-05-01T10:00:00.000");
    extra.coverColor = 0xFFFF375F;
    return Script(std::move(extra));
}

// Joined by single spaces, without one at the end: words(7) is 7 * 4 + 6 = 34 units long.
QString words(int count, const QString &word = QStringLiteral("word"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(word);
    return list.join(u' ');
}

} // namespace

TEST(Script, ClampTextKeepsSurrogatePairsWhole)
{
    const QString exact(500000, u'a');
    // A text at the limit comes back with its buffer shared, so clamping copies nothing when there
    // is nothing to cut.
    EXPECT_TRUE(Script::clampText(exact).isSharedWith(exact));

    QString longer(500001, u'a');
    EXPECT_EQ(Script::clampText(longer).size(), 500000);
    // The pair sits on units 499999 and 500000, right across the limit. Keeping 500000 units would
    // leave the high half alone, so the cut moves back by one.
    longer[499999] = QChar(0xD83D);
    longer[500000] = QChar(0xDE00);
    EXPECT_EQ(Script::clampText(longer).size(), 499999);

    // The constructor stores long texts as they are; only text changes clamp.
    EXPECT_EQ(makeScript(longer).text().size(), 500001);
}

TEST(Script, DefaultFormatIsTheEmptyFormatOfTheText)
{
    const Script script = makeScript(QStringLiteral("Hello"));
    ASSERT_TRUE(script.format());
    EXPECT_EQ(*script.format(), ScriptFormat::empty(QStringLiteral("Hello")));
    EXPECT_EQ(script.format()->encode(), QString());

    ScriptFields noFormat;
    // Having no format differs from having an empty one: the constructor fills in a format when
    // the field is left alone, but respects an explicit nullopt.
    noFormat.format = std::nullopt;
    EXPECT_FALSE(makeScript(QStringLiteral("Hello"), noFormat).format());
}

TEST(Script, CopyWithKeepsAbsentFieldsAndClearsThroughReplace)
{
    ScriptFields fields;
    fields.home = ScriptHome::device(QStringLiteral("d1"), QStringLiteral("Desk"));
    const QString text = QStringLiteral("Note here\n\nSpoken");
    // Style bit 4 marks a note. The run covers "Note here", units 0 to 9, so only "Spoken" is
    // counted.
    fields.format = ScriptFormat({FormatRun{0, 9, FormatStyle{4}}}, {}, text);
    const Script script = makeScript(text, fields);
    EXPECT_EQ(script.wordCount(), 1);

    const Script renamed = script.copyWith({.title = QStringLiteral("T")});
    EXPECT_EQ(renamed.title(), QStringLiteral("T"));
    EXPECT_EQ(renamed.home(), script.home());
    EXPECT_EQ(renamed.format(), script.format());
    // The title has changed, so this is a new value, even though the other fields were carried
    // over.
    EXPECT_FALSE(renamed.isSameValue(script));

    // An absent field means "keep", so emptying one needs the explicit Replace. Without its note
    // run, all three words count as spoken.
    const Script cleared = script.copyWith({.format = Replace<ScriptFormat>::none()});
    EXPECT_FALSE(cleared.format());
    EXPECT_FALSE(cleared.paragraphFormats()[0]);
    EXPECT_EQ(cleared.wordCount(), 3);

    EXPECT_EQ(script.withId(QStringLiteral("s2")).id(), QStringLiteral("s2"));
    // Going to another id and back gives an equal script, so withId changes nothing that equality
    // looks at besides the id.
    EXPECT_EQ(script.withId(QStringLiteral("s2")).withId(QStringLiteral("s1")), script);
}

TEST(Script, EqualityCoversEveryFieldButNotDerivedData)
{
    const Script base = makeScript(QStringLiteral("A\n\nB"));
    const Script same = makeScript(QStringLiteral("A\n\nB"));
    (void)base.paragraphs(); // derived data must not matter
    EXPECT_EQ(base, same);
    EXPECT_EQ(qHash(base), qHash(same));

    // Each entry differs from `base` in one field. A field added to Script needs an entry of its
    // own here, as the list does not notice new fields. The last entry keeps the moment and
    // changes only its form to UTC, which must still count as a difference.
    const Script changed[] = {
        base.copyWith({.title = QStringLiteral("x")}),
        base.copyWith({.readers = QStringList{QStringLiteral("Ann")}}),
        base.copyWith({.rev = 1}),
        base.copyWith({.scope = LanguageScope::only({})}),
        base.copyWith(
            {.languageVariants = OrderedMap<QString>{{QStringLiteral("en"), QStringLiteral("en_GB")}}}),
        base.copyWith({.sourceText = Replace<QString>::with(QStringLiteral("A"))}),
        base.copyWith(
            {.blockIds = Replace<QStringList>::with({QStringLiteral("a0000"), QStringLiteral("b0000")})}),
        base.copyWith(
            {.versions = QList<ScriptVersion>{ScriptVersion{QStringLiteral("de"), std::nullopt, {}}}}),
        base.copyWith({.updatedAt = base.updatedAt().toUtc()}),
    };
    for (const Script &other : changed)
        EXPECT_NE(base, other);
}

TEST(Script, SpokenWordsLeaveOutWordsWhollyInsideNotes)
{
    const QString text = QStringLiteral("one two three four");
    // Here a run is given as bits, start, end, unlike FormatRun, which puts the style last.
    const auto notes = [](QList<ParagraphFormatRun> runs) { return ParagraphFormat{runs, false}; };
    // The words lie at 0-3, 4-7, 8-13 and 14-18, with the end not included. A word drops out only
    // when notes cover all of it: 4-7 removes "two", while 4-6 leaves its last letter and so the
    // whole word. In the case of touching runs, bits 6 include the note bit 4, and 4-6 with 6-7
    // cover the word together.
    const struct {
        const char *name;
        std::optional<ParagraphFormat> format;
        qsizetype words;
    } cases[] = {
        {"no format", std::nullopt, 4},
        {"bold is spoken", notes({{1, 0, 18}}), 4},
        {"a word wholly inside a note", notes({{4, 4, 7}}), 3},
        {"a word half inside a note", notes({{4, 4, 6}}), 4},
        {"touching note runs cover a word", notes({{4, 4, 6}, {6, 6, 7}}), 3},
        {"all note", notes({{4, 0, 18}}), 0},
        {"note over spaces only", notes({{4, 3, 4}}), 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Script::spokenWordsIn(text, c.format), c.words) << c.name;
}

TEST(Script, SpokenTextAndCountsSkipMarkersAndEmptyParagraphs)
{
    const Script script = makeScript(QStringLiteral("##>1\nHello there\n\n##>?\n\nGeneral Kenobi"));
    EXPECT_EQ(script.paragraphs().size(), 3);
    EXPECT_EQ(script.spokenText(), QStringLiteral("Hello there\n\nGeneral Kenobi"));
    // The second paragraph holds nothing but a marker. It keeps its place with a count of 0, so
    // the counts line up with paragraphs(), whereas spokenText() leaves it out without an extra
    // blank line.
    EXPECT_EQ(script.spokenWordCounts(), (QList<qsizetype>{2, 0, 2}));
    EXPECT_EQ(script.wordCount(), 4);
}

TEST(Script, PreviewIsOneLineOfAtMost160Units)
{
    const QString exact(160, u'x');
    EXPECT_EQ(makeScript(exact).preview(), exact);
    const QString longer(161, u'x');
    // The limit applies to the text before the mark is added, so a shortened preview is 161 units
    // long.
    EXPECT_EQ(makeScript(longer).preview(), QString(160, u'x') + QStringLiteral("\u2026"));
    // Runs of spaces, tabs and line breaks, paragraph breaks included, shrink to one space, and
    // the ends are trimmed.
    EXPECT_EQ(makeScript(QStringLiteral("  a \n b\t\tc\n\nd ")).preview(), QStringLiteral("a b c d"));

    // A cut that would fall between the halves of a surrogate pair keeps
    // the pair out rather than showing half a character.
    QString emoji = QString(159, u'x') + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    // The pair takes units 159 and 160, so a cut after 160 units would split it; 159 units and the
    // mark remain.
    EXPECT_EQ(makeScript(emoji).preview(), QString(159, u'x') + QStringLiteral("\u2026"));
}

TEST(Script, TitleOrOpening)
{
    ScriptFields titled;
    titled.title = QStringLiteral("  My talk ");
    EXPECT_EQ(makeScript(QStringLiteral("x"), titled).titleOrOpening(), QStringLiteral("My talk"));

    // An untitled script shows its first seven words, with a mark only if something was left out;
    // a comma or dash at the cut is dropped. The long words take 7 * 9 + 6 = 69 units, so the cut
    // at 60 leaves six words and a space, and trimming makes that 59. Blank text gives an empty
    // opening without a mark.
    const struct {
        QString text;
        QString opening;
    } cases[] = {
        {words(7), words(7)},
        {words(8), words(7) + QStringLiteral("\u2026")},
        {QStringLiteral("a b c d e f g, h"), QStringLiteral("a b c d e f g\u2026")},
        {QStringLiteral("a b c d e f g \u2014 h"), QStringLiteral("a b c d e f g\u2026")},
        // Seven long words pass 60 units: cut there, trimmed, marked.
        {words(7, QStringLiteral("abcdefghi")),
         QStringLiteral("abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi\u2026")},
        {QStringLiteral(" \n\n "), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(makeScript(c.text).titleOrOpening(), c.opening) << c.text.toStdString();
}

TEST(Script, EstimatedDurationRoundsToWholeSeconds)
{
    // 70 words in 30 seconds is a pace of 140 words a minute. One word takes 0.43 s and rounds
    // down to 0, so a short text can have a duration of zero.
    EXPECT_EQ(makeScript(words(70)).estimatedDuration(), 30s);
    EXPECT_EQ(makeScript(words(1)).estimatedDuration(), 0s);
    EXPECT_EQ(makeScript(words(7)).estimatedDuration(), 3s); // exactly 3 s
    EXPECT_EQ(makeScript(words(4)).estimatedDuration(), 2s); // 1.71 s
}

TEST(Script, ReadOnlyMirrors)
{
    // For a file, the source text decides: with it the script can be edited, without it not. A
    // notion script stays read-only even with source text, and local and icloud ones are editable
    // without it.
    const struct {
        ScriptSource source;
        bool hasSourceText;
        bool readOnly;
    } cases[] = {
        {ScriptSource::local, false, false}, {ScriptSource::icloud, false, false},
        {ScriptSource::file, true, false},   {ScriptSource::file, false, true},
        {ScriptSource::notion, true, true},  {ScriptSource::googleDocs, false, true},
    };
    for (const auto &c : cases) {
        ScriptFields fields;
        fields.source = c.source;
        if (c.hasSourceText)
            fields.sourceText = QStringLiteral("x");
        EXPECT_EQ(makeScript(QStringLiteral("x"), fields).isReadOnlyMirror(), c.readOnly)
            << enumName(c.source).toStdString();
    }
}

TEST(Script, CopiesOfSettingsFromAnotherScript)
{
    ScriptFields otherFields;
    otherFields.pinned = true;
    otherFields.collectionIds = {QStringLiteral("c1")};
    otherFields.readers = {QStringLiteral("Ann")};
    otherFields.scope = LanguageScope::only({QStringLiteral("de")});
    // The helper would overwrite a language code given in the fields, so it is set by copying.
    Script other
        = makeScript(QStringLiteral("o"), otherFields).copyWith({.languageCode = QStringLiteral("de")});
    const Script mine = makeScript(QStringLiteral("m"));

    // With no other script there is nothing to take over, and the value itself comes back instead
    // of an equal copy.
    EXPECT_TRUE(mine.withLocalFlagsFrom(std::nullopt).isSameValue(mine));
    const Script flagged = mine.withLocalFlagsFrom(other);
    EXPECT_TRUE(flagged.pinned());
    EXPECT_EQ(flagged.collectionIds(), other.collectionIds());

    const Script reading = mine.withReadingSettingsFrom(other);
    EXPECT_EQ(reading.readers(), other.readers());
    EXPECT_EQ(reading.scope(), other.scope());
    EXPECT_EQ(reading.languageCode(), QStringLiteral("en")); // not pinned there
    const Script pinned = other.copyWith({.primaryLanguagePinned = true});
    // The language code is taken over only when the other script has pinned it; otherwise the
    // script's own code stays, as checked above.
    EXPECT_EQ(mine.withReadingSettingsFrom(pinned).languageCode(), QStringLiteral("de"));

    // Italics read as notes follow the other script's choice.
    const QString text = QStringLiteral("m");
    const Script italic = mine.copyWith(
        {.format = Replace<ScriptFormat>::with(ScriptFormat({FormatRun{0, 1, FormatStyle{2}}}, {}, text))});
    EXPECT_TRUE(italic.withFormatChoiceFrom(mine).isSameValue(italic));
    // The final `true` is the choice that italics read as notes. The format has no runs, so the
    // choice is all that can be taken from it.
    const Script notesChooser = mine.copyWith(
        {.format = Replace<ScriptFormat>::with(ScriptFormat({}, {}, text, true))});
    const Script chosen = italic.withFormatChoiceFrom(notesChooser);
    // The italic bit 2 gains the note bit 4, which gives 6.
    EXPECT_EQ(chosen.format()->runs().first().style.bits, 6);
    const Script unformatted = mine.copyWith({.format = Replace<ScriptFormat>::none()});
    // A script without a format has nowhere to keep the choice, so it is returned as it is.
    EXPECT_TRUE(unformatted.withFormatChoiceFrom(notesChooser).isSameValue(unformatted));
}

TEST(LanguageScope, FromJsonKeepsDistinctCodesInOrder)
{
    const LanguageScope scope = LanguageScope::only({QStringLiteral("de"), QStringLiteral("en"),
                                                     QStringLiteral("de")});
    EXPECT_FALSE(scope.isAny());
    // The second "de" is dropped and the first keeps its place.
    EXPECT_EQ(scope.onlyCodes(), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
    EXPECT_EQ(LanguageScope::only({}).onlyCodes(), QStringList());
    EXPECT_FALSE(LanguageScope::any().onlyCodes());
    // An empty list of codes is still a restriction and must not be confused with any(), which
    // holds no list at all.
    EXPECT_NE(LanguageScope::any(), LanguageScope::only({}));
}
