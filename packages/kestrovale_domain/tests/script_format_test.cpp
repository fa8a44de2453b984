/*
 * Exercises formatting that is stored apart from the text it styles: runs of style bits over
 * UTF-16 offsets, section starts, a notes flag, and a fingerprint that ties them to one exact
 * text. A format is built by the constructor, which tidies its input, by decode, which refuses
 * malformed strings, or from bits per character. The tests then follow it through encode, through
 * the notes conversion and down to offsets within single paragraphs. A format whose fingerprint
 * belongs to another text is still held, but it styles nothing.
 */
#include "kestrovale/domain/script_cue.h"
#include "kestrovale/domain/script_format.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace kestrovale {
// Lives in the namespace of FormatRun because GoogleTest finds PrintTo by argument-dependent
// lookup. Failed comparisons of run lists then show readable runs.
void PrintTo(const FormatRun &run, std::ostream *out)
{
    *out << run.toString().toStdString();
}
} // namespace kestrovale

namespace {

// The end is exclusive. Bit 1 is bold ("b"), 2 italic ("i") and 4 note ("n") in the encoded form,
// so 6 stands for "in".
FormatRun run(qsizetype start, qsizetype end, int bits)
{
    return FormatRun{start, end, FormatStyle{bits}};
}

} // namespace

TEST(ScriptFormat, FingerprintOfKnownTexts)
{
    // An empty text feeds no bytes, so the answer is the FNV-1a 64-bit start value itself, in
    // lowercase hex.
    EXPECT_EQ(ScriptFormat::fingerprint(QString()), QStringLiteral("cbf29ce484222325"));
    EXPECT_EQ(ScriptFormat::fingerprint(QStringLiteral("abc")), QStringLiteral("cec64e155111225d"));
}

TEST(ScriptFormat, FingerprintCacheIsNotFooledByAReusedBuffer)
{
    // Same size, new content: a cache keyed by address alone would answer
    // with the first text's fingerprint.
    QString text = QStringLiteral("aaaa");
    // A QStringLiteral points at read-only static data, and the first write would move the text to
    // a new buffer. Detaching beforehand lets the write below happen in place, so that the address
    // and size stay the same while the content changes.
    text.detach();
    const QString first = ScriptFormat::fingerprint(text);
    text[0] = u'b';
    EXPECT_NE(ScriptFormat::fingerprint(text), first);
    EXPECT_EQ(ScriptFormat::fingerprint(text), ScriptFormat::fingerprint(QStringLiteral("baaa")));
}

TEST(ScriptFormat, AFingerprintResumedAfterAPrefixIsTheWholeTextsAndIsRemembered)
{
    // The accented letter and the emoji bring in units beyond ASCII. The emoji takes two units, so
    // one of the cuts below falls between its surrogate halves.
    const QString text = QStringLiteral("One paragraph\n\n##>2\nAnother, with \u00e9 and \U0001F600");
    // This QString constructor copies the characters into a buffer of its own, so the reference
    // value does not come from anything remembered for `text`.
    const QString whole = ScriptFormat::fingerprint(QString(text.data(), text.size()));
    // Both ends are included: cut 0 leaves the whole text to scan, and a cut at the full size
    // leaves nothing.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        Fnv1a64 prefix;
        prefix.feedUtf16LowByteFirst(QStringView(text).first(cut));
        EXPECT_EQ(ScriptFormat::fingerprintResuming(text, cut, prefix), whole) << "cut at " << cut;
    }
    // The constructor over the very text object takes the remembered answer.
    Fnv1a64 wrong;
    // A state that has taken a stray byte gives an answer no honest scan of this text would give.
    // Seeing that answer again from the constructor proves it was remembered, while the copy in
    // its own buffer below still gets the true fingerprint.
    wrong.feedByte(1);
    const QString resumed = ScriptFormat::fingerprintResuming(text, 0, wrong);
    EXPECT_EQ(ScriptFormat({}, {}, text).textFingerprint(), resumed) << "no second scan";
    EXPECT_EQ(ScriptFormat({}, {}, QString(text.data(), text.size())).textFingerprint(), whole);
}

TEST(ScriptFormat, EncodesTheCompactString)
{
    // Each run is written as letters, start, a dot and the length, not the end: 0..2 bold gives
    // "b0.2" and 2..3 with bits 6 gives "in2.1". Sections follow the runs, and "!" for the notes
    // flag comes last.
    const QString text = QStringLiteral("abc");
    const ScriptFormat format({run(0, 2, 1), run(2, 3, 6)}, {0}, text, true);
    EXPECT_EQ(format.encode(), QStringLiteral("@cec64e155111225d b0.2 in2.1 s0 !"));
    // A format with nothing in it encodes to an empty string, without even a fingerprint.
    EXPECT_EQ(ScriptFormat::empty(text).encode(), QString());
    EXPECT_EQ(ScriptFormat::decode(format.encode(), text), format);
}

TEST(ScriptFormat, DecodeFollowsTheGrammar)
{
    const QString text = QStringLiteral("abcdefghij"); // 10 units
    const QString fp = ScriptFormat::fingerprint(text);
    // Offsets are checked against the ten units: "b0.10" ends exactly at the length and passes,
    // "b0.11" does not; s9 is the last possible section. Numbers may have leading zeros but at
    // most seven digits. At least one token must follow the fingerprint, and a single space
    // separates tokens.
    const struct {
        QString fmt;
        bool decodes;
    } cases[] = {
        {u'@' + fp + QStringLiteral(" b0.2"), true},
        {u'@' + fp + QStringLiteral(" bin0.10 s0 s9 !"), true},
        {u'@' + fp + QStringLiteral(" b0000000.0000002"), true},
        {u'@' + fp + QStringLiteral(" !"), true},
        {u'@' + fp, false},                            // fingerprint alone
        {u'@' + fp + QStringLiteral(" b0.0"), false},  // zero length
        {u'@' + fp + QStringLiteral("  b0.2"), false}, // two spaces
        {u'@' + fp + QStringLiteral(" b0.2 "), false}, // trailing space
        {u'@' + fp.toUpper() + QStringLiteral(" b0.2"), false},
        {u'@' + fp + QStringLiteral(" s0 b0.2"), false}, // run after a section
        {u'@' + fp + QStringLiteral(" ! s0"), false},    // token after "!"
        {u'@' + fp + QStringLiteral(" ! !"), false},
        {u'@' + fp + QStringLiteral(" b0.2 b2.1"), false},   // touching, same letters
        {u'@' + fp + QStringLiteral(" b0.2 i2.1"), true},    // touching, other letters
        {u'@' + fp + QStringLiteral(" b0.3 i2.1"), false},   // overlapping
        {u'@' + fp + QStringLiteral(" ib0.2"), false},       // letters out of order
        {u'@' + fp + QStringLiteral(" s3 s3"), false},       // sections not ascending
        {u'@' + fp + QStringLiteral(" b12345678.1"), false}, // eight digits
        {u'@' + fp + QStringLiteral(" b0.10"), true},        // ends at the text length
        {u'@' + fp + QStringLiteral(" b0.11"), false},       // past the end
        {u'@' + fp + QStringLiteral(" s10"), false},         // section at the length
        {u'@' + fp + QStringLiteral(" x"), false},
        {QStringLiteral("@cbf29ce484222325"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptFormat::decode(c.fmt, text).has_value(), c.decodes) << c.fmt.toStdString();
}

TEST(ScriptFormat, DecodeSpecialForms)
{
    // The counterpart of encode() giving an empty string: the result takes its fingerprint from
    // the text passed in.
    EXPECT_EQ(ScriptFormat::decode(u"", QStringLiteral("x")), ScriptFormat::empty(QStringLiteral("x")));
    const auto notesOnly = ScriptFormat::decode(u"@cbf29ce484222325 !", QString());
    ASSERT_TRUE(notesOnly);
    EXPECT_TRUE(notesOnly->italicAsNotes());
    EXPECT_TRUE(notesOnly->runs().isEmpty());

    // Made for another text: kept exactly as read, out-of-range runs and all.
    const QString stale = QStringLiteral("@0123456789abcdef b0.500 s900");
    const auto kept = ScriptFormat::decode(stale, QStringLiteral("short"));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->matches(QStringLiteral("short")));
    EXPECT_EQ(kept->encode(), stale);
}

TEST(ScriptFormat, DecodeRunLimit)
{
    // Runs of one unit start at 0, 2, 4 and so on to 39998, with a gap after each so that no two
    // touch. The extra run at 40000 ends at 40001, exactly the text length, which leaves the count
    // as the only reason to refuse it.
    const QString text(40001, u'x');
    const QString fp = ScriptFormat::fingerprint(text);
    QString atLimit = u'@' + fp;
    for (int i = 0; i < 20000; ++i)
        atLimit += QStringLiteral(" b") + QString::number(i * 2) + QStringLiteral(".1");
    EXPECT_TRUE(ScriptFormat::decode(atLimit, text));
    EXPECT_FALSE(ScriptFormat::decode(QString(atLimit + QStringLiteral(" b40000.1")), text));
}

TEST(ScriptFormat, ConstructorNormalizesRuns)
{
    QString text = QStringLiteral("ab");
    text += QChar(0xD83D);
    text += QChar(0xDE00); // a pair at 2..4
    text += QStringLiteral("cd");
    // In the sorting case, 0..3 first shrinks to 0..2 because 3 lies inside the pair. The run 1..5
    // then gives up what is already taken and becomes 2..5, and 4..6 becomes 5..6. The run that
    // starts earlier wins an overlap.
    const struct {
        const char *name;
        QList<FormatRun> runs;
        QList<FormatRun> expected;
    } cases[] = {
        {"clipped to the text", {run(-3, 2, 1), run(5, 99, 2)}, {run(0, 2, 1), run(5, 6, 2)}},
        {"start inside a pair moves forward", {run(3, 5, 1)}, {run(4, 5, 1)}},
        {"end inside a pair moves back", {run(0, 3, 1)}, {run(0, 2, 1)}},
        {"only the low half: nothing left", {run(3, 4, 1)}, {}},
        {"sorted, overlap cut, touching same merged",
         {run(4, 6, 1), run(0, 3, 1), run(1, 5, 2)},
         {run(0, 2, 1), run(2, 5, 2), run(5, 6, 1)}},
        {"touching same style merges", {run(0, 1, 3), run(1, 2, 3)}, {run(0, 2, 3)}},
        {"an overlapped run left empty is dropped", {run(0, 4, 1), run(2, 4, 2)}, {run(0, 4, 1)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptFormat(c.runs, {}, text).runs(), c.expected) << c.name;

    // The text has six units, so -1 and 6 fall outside; the repeated 2 is kept once and the rest
    // is sorted.
    const ScriptFormat sections({}, {5, -1, 2, 6, 2, 0}, text);
    EXPECT_EQ(sections.sections(), (QList<qsizetype>{0, 2, 5}));
}

TEST(ScriptFormat, DecodeMovesRunsOffSurrogateHalvesAsTheConstructorDoes)
{
    QString text = QStringLiteral("ab");
    text += QChar(0xD83D);
    text += QChar(0xDE00); // a pair at 2..4
    text += QStringLiteral("cd");
    const QString fp = u'@' + ScriptFormat::fingerprint(text);
    // The middle column holds the runs as the numbers read before any moving: " b3.2" is 3..5. In
    // " b0.3 i3.3" two runs meet inside the pair; one end moves back to 2 and the other start
    // forward to 4, so the emoji ends up with no style.
    const struct {
        const char *fmt;
        QList<FormatRun> asRead;
        QList<FormatRun> expected;
    } cases[] = {
        {" b3.2", {run(3, 5, 1)}, {run(4, 5, 1)}},
        {" b0.3", {run(0, 3, 1)}, {run(0, 2, 1)}},
        {" b3.1 s0", {run(3, 4, 1)}, {}},
        {" b0.3 i3.3", {run(0, 3, 1), run(3, 6, 2)}, {run(0, 2, 1), run(4, 6, 2)}},
        {" b0.2 i2.2 b4.2",
         {run(0, 2, 1), run(2, 4, 2), run(4, 6, 1)},
         {run(0, 2, 1), run(2, 4, 2), run(4, 6, 1)}},
    };
    for (const auto &c : cases) {
        const QString fmt = fp + QLatin1String(c.fmt);
        const std::optional<ScriptFormat> decoded = ScriptFormat::decode(fmt, text);
        ASSERT_TRUE(decoded) << c.fmt;
        EXPECT_EQ(decoded->runs(), c.expected) << c.fmt;
        const ScriptFormat constructed(c.asRead, decoded->sections(), text);
        EXPECT_EQ(*decoded, constructed) << c.fmt;
        EXPECT_EQ(decoded->encode(), constructed.encode()) << c.fmt;
        // Moved runs already sit on whole characters, so a second trip through encode and decode
        // must change nothing.
        EXPECT_EQ(ScriptFormat::decode(decoded->encode(), text), decoded) << c.fmt;
    }
}

TEST(ScriptFormat, EqualityOfEmptyListsDoesNotDependOnTheirStorage)
{
    // Sections that all fall outside the text leave an allocated empty list;
    // the empty format never allocates one.
    const QString text = QStringLiteral("abc");
    // The text has three units, so both the run 7..9 and section 99 are dropped by the
    // constructor.
    const ScriptFormat allocated({run(7, 9, 1)}, {99}, text);
    ASSERT_TRUE(allocated.sections().isEmpty());
    ASSERT_TRUE(allocated.runs().isEmpty());
    EXPECT_EQ(allocated, ScriptFormat::empty(text));
    EXPECT_EQ(ScriptFormat::empty(text), allocated);
    // Section 1 survives here, so the format is no longer empty.
    EXPECT_NE(ScriptFormat({}, {99, 1}, text), ScriptFormat::empty(text));
}

TEST(ScriptFormat, ConstructorKeepsAtMostTwentyThousandRuns)
{
    // Unlike decode, which refuses a string with too many runs, the constructor cuts the list to
    // the limit. The gaps between runs matter: touching bold runs would merge and never reach the
    // limit.
    const QString text(50000, u'x');
    QList<FormatRun> runs;
    for (int i = 0; i < 20005; ++i)
        runs.append(run(i * 2, i * 2 + 1, 1));
    EXPECT_EQ(ScriptFormat(runs, {}, text).runs().size(), 20000);
}

TEST(ScriptFormat, ItalicsAsNotesMergesTouchingRuns)
{
    const QString text = QStringLiteral("abcdef");
    // Italic runs gain the note bit: 3 becomes 7, which equals the style of the run it touches, so
    // 0..2 and 2..4 join as 0..4. The bold run has no italic bit and stays as it is.
    const ScriptFormat format({run(0, 2, 3), run(2, 4, 7), run(4, 6, 1)}, {0}, text);
    const ScriptFormat notes = format.italicsAsNotes();
    EXPECT_EQ(notes.runs(), (QList<FormatRun>{run(0, 4, 7), run(4, 6, 1)}));
    EXPECT_TRUE(notes.italicAsNotes());
    EXPECT_EQ(notes.sections(), format.sections());
    EXPECT_EQ(notes.textFingerprint(), format.textFingerprint());

    // Without another format, or with one whose notes flag is unset, the very same object comes
    // back. Only a flagged one triggers the conversion.
    EXPECT_TRUE(format.notesLike(std::nullopt).isSameObject(format));
    EXPECT_TRUE(format.notesLike(format).isSameObject(format));
    EXPECT_EQ(format.notesLike(notes), notes);
}

TEST(ScriptFormat, ParagraphsOfGivesRelativeRunsAndSections)
{
    const QString text = QStringLiteral("##>1\nHello world\n\nSecond one");
    const QList<ScriptParagraph> paragraphs = ScriptParagraph::parseAll(text);
    // "world" bold (11..16), "Second" italic (18..24), a section at 18.
    const ScriptFormat format({run(11, 16, 1), run(18, 24, 2)}, {18}, text);
    const auto formats = ScriptFormat::paragraphsOf(text, paragraphs, format);
    ASSERT_EQ(formats.size(), 2);
    ASSERT_TRUE(formats[0]);
    // Offsets are relative to the paragraph without its cue line. "##>1" and its line break take
    // five units, so "world" at 11..16 becomes 6..11.
    EXPECT_EQ(formats[0]->runs, (QList<ParagraphFormatRun>{{1, 6, 11}}));
    EXPECT_FALSE(formats[0]->section);
    ASSERT_TRUE(formats[1]);
    EXPECT_EQ(formats[1]->runs, (QList<ParagraphFormatRun>{{2, 0, 6}}));
    EXPECT_TRUE(formats[1]->section);
}

TEST(ScriptFormat, ParagraphsOfGivesNothingWhenFormatDoesNotFit)
{
    const QString text = QStringLiteral("One\n\nTwo");
    const auto paragraphs = ScriptParagraph::parseAll(text);
    // Only "One" is styled. When the format fits, "Two" still gets no entry, having neither a run
    // nor a section.
    const ScriptFormat bold({run(0, 3, 1)}, {}, text);
    const auto none = [](const QList<std::optional<ParagraphFormat>> &formats) {
        return std::all_of(formats.begin(), formats.end(), [](const auto &f) { return !f; });
    };
    EXPECT_TRUE(none(ScriptFormat::paragraphsOf(text, paragraphs, std::nullopt)));
    EXPECT_TRUE(none(ScriptFormat::paragraphsOf(text, paragraphs, ScriptFormat::empty(text))));
    const auto stale = ScriptFormat::decode(u"@0123456789abcdef b0.3", text);
    EXPECT_TRUE(none(ScriptFormat::paragraphsOf(text, paragraphs, stale)));
    // A paragraph list that does not line up with the text's blank lines.
    EXPECT_TRUE(none(ScriptFormat::paragraphsOf(text, ScriptParagraph::parseAll(QStringLiteral("One")),
                                                bold)));
    EXPECT_EQ(ScriptFormat::paragraphsOf(text, paragraphs, bold)[1], std::nullopt);
}

TEST(ScriptFormat, ParagraphSpansSplitAtTwoLineBreaks)
{
    const auto spans = [](const QString &text) {
        QStringList pieces;
        // Spans are offsets into the given text, so slicing it shows exactly where each paragraph
        // was trimmed.
        for (const TextSpan &span : ScriptFormat::paragraphSpans(text))
            pieces.append(text.sliced(span.start, span.length()));
        return pieces;
    };
    // A lone line break stays inside its paragraph. Lines holding only spaces or tabs count as
    // blank, and a text of nothing but blanks has no paragraphs.
    const struct {
        QString text;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("A\nB"), {QStringLiteral("A\nB")}},
        {QStringLiteral(" A \n \t\n\nB\n"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("A\r\rB"), {QStringLiteral("A"), QStringLiteral("B")}},
        // A carriage return and a line feed are two line breaks to the
        // separator, even side by side.
        {QStringLiteral("A\r\nB"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("A\r\n\r\nB"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("\n\n \n"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spans(c.text), c.pieces) << c.text.toStdString();
}

TEST(ScriptFormat, FromCharacterBitsCutsRunsAndTrimsBlankEdges)
{
    // Bold covers 0..5, but the blanks at both edges go, the no-break space included, which leaves
    // "ab" at 1..3. Bits 8 match none of the three styles and yield no run.
    const QString text = QStringLiteral(" ab \u00A0cd ef");
    // " ab \u00A0" bold, "cd" italic, " " nothing, "ef" bits 8 (no style).
    const auto bitsAt = [](qsizetype i) -> int {
        if (i <= 4)
            return 1;
        if (i <= 6)
            return 2;
        if (i == 7)
            return 0;
        return 8;
    };
    const ScriptFormat format = formatFromCharacterBits(text, bitsAt, {0, 5});
    EXPECT_EQ(format.runs(), (QList<FormatRun>{run(1, 3, 1), run(5, 7, 2)}));
    EXPECT_EQ(format.sections(), (QList<qsizetype>{0, 5}));
    EXPECT_FALSE(format.italicAsNotes());
    // In -1 every bit is set, so masking it would style the whole text; it has to count as no
    // style.
    EXPECT_TRUE(formatFromCharacterBits(text, [](qsizetype) { return -1; }, {}).runs().isEmpty());
}
