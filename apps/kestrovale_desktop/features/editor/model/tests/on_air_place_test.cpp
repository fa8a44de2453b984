/*
 * Checks, mostly row by row from tables, the free functions that turn a read's word position into
 * what an editor page shows. Word spans and per-block counts come first; from them a script-wide
 * word index becomes a block and a word inside it, and a text offset becomes such an index again.
 * Later tests take that place, or flags about the read, and expect zones, line tops, visibility,
 * chips, overlays and gutter controls. Word spans are half-open, and blocks and words count from
 * 0. Each table row carries its own inputs, so rows can be added or reordered freely.
 */
#include "kestrovale/editor_model/doc_block.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale;

namespace {

// Stands for a row whose text has no finite width, so lines cannot be laid out in it.
constexpr double unbounded = std::numeric_limits<double>::infinity();

} // namespace

TEST(OnAirWordsTest, WordsAreTheRunsBetweenWhitespace)
{
    struct Case {
        const char *what;
        QString body;
        // End offsets are exclusive. In "  a\tbb\n c  " the letter a sits at 2, so its span is {2,
        // 3}; bb fills 4 and 5, giving {4, 6}.
        QList<TextSpan> words;
    };
    const Case cases[] = {
        {"empty", QString(), {}},
        {"only whitespace", QStringLiteral(" \t\n "), {}},
        {"runs of any whitespace cut, none counted empty",
         QStringLiteral("  a\tbb\n c  "),
         {{2, 3}, {4, 6}, {8, 9}}},
        {"punctuation stays with its word", QStringLiteral("Hello, world."), {{0, 6}, {7, 13}}},
        // The read cuts its words at the same white space: a byte order mark
        // cuts, a next-line character does not.
        {"a byte order mark cuts", QStringLiteral("a\uFEFFb"), {{0, 1}, {2, 3}}},
        {"a next-line character is part of a word", QStringLiteral("a\u0085b c"), {{0, 3}, {4, 5}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bodyWords(c.body), c.words) << c.what;
}

TEST(OnAirWordsTest, CharOffsetOfWordStartsAtTheWordAndStopsAtTheLast)
{
    // The words start at 1, 5 and 10, and the double space before "three" belongs to no word.
    const QString body = QStringLiteral(" one two  three");
    struct Case {
        qsizetype word;
        qsizetype offset;
    };
    // Word 0 maps to 0, the start of the body, and not to 1 where its first letter is, so leading
    // white space stays in front of the read. A negative index gives the same 0. Index 9 is
    // clamped to the last word, which starts at 10.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 5}, {2, 10}, {9, 10}};
    for (const Case &c : cases)
        EXPECT_EQ(charOffsetOfWord(bodyWords(body), c.word), c.offset) << "word " << c.word;
    EXPECT_EQ(charOffsetOfWord({}, 2), 0);
}

TEST(OnAirWordsTest, CountsComeFromTheDocumentsBlocksAndBlankBlocksAddNothing)
{
    DocModel document(false);
    // The no-break space parts "Two" from "words.", which makes 2 words, while the next-line
    // character leaves "One more." as a single word. The paragraph added afterwards is blank and
    // counts 0.
    document.load(QStringLiteral("Two\u00A0words.\n\nOne\u0085more."), std::nullopt);
    document.addParagraph();
    const QList<qsizetype> counts = blockWordCounts(document);
    EXPECT_EQ(counts, (QList<qsizetype>{2, 1, 0}));
    // The place inside a block is found with its spoken words: both must count alike.
    for (qsizetype i = 0; i < document.blockCount(); ++i)
        EXPECT_EQ(counts[i], spokenWordsOf(document.block(i)).size()) << "block " << i;
    // firstWordOf is the sum of the counts before a block: 2 before block 1, and 2 + 1 = 3 before
    // block 2. A negative block gives 0 and one past the end gives the total, so the result can
    // equal the word count and is then not the index of a real word.
    EXPECT_EQ(totalWords(counts), 3);
    EXPECT_EQ(firstWordOf(counts, -1), 0);
    EXPECT_EQ(firstWordOf(counts, 0), 0);
    EXPECT_EQ(firstWordOf(counts, 1), 2);
    EXPECT_EQ(firstWordOf(counts, 2), 3);
    EXPECT_EQ(firstWordOf(counts, 99), 3);
}

TEST(OnAirWordsTest, WordsWhollyInsideNotesAreSilentAndSkipped)
{
    // Without runs the spans are "Say" {0, 3}, "[aside]" {4, 11}, "this" {12, 16} and "now" {17,
    // 20}. The brackets have no meaning here; only the note runs silence a word.
    const QString body = QStringLiteral("Say [aside] this now");
    const auto note = [](qsizetype start, qsizetype end) {
        return FormatRun{start, end, {FormatStyle::note}};
    };
    const auto bold = [](qsizetype start, qsizetype end) {
        return FormatRun{start, end, {FormatStyle::bold}};
    };
    struct Case {
        const char *what;
        QList<FormatRun> runs;
        QList<TextSpan> words;
    };
    // A word is dropped only when notes cover all of it. The note 4-9 leaves the last two
    // characters of "[aside]" open, so the word is kept whole, with its full span. Coverage is
    // judged over the notes together: 4-7 and 7-11 each cover a part, yet jointly silence the
    // word.
    const Case cases[] = {
        {"no runs", {}, {{0, 3}, {4, 11}, {12, 16}, {17, 20}}},
        {"bold speaks", {bold(0, 11)}, {{0, 3}, {4, 11}, {12, 16}, {17, 20}}},
        {"a note over a whole word", {note(4, 11)}, {{0, 3}, {12, 16}, {17, 20}}},
        {"a note over part of a word keeps it", {note(4, 9)}, {{0, 3}, {4, 11}, {12, 16}, {17, 20}}},
        {"two notes meeting cover the word", {note(4, 7), note(7, 11)}, {{0, 3}, {12, 16}, {17, 20}}},
        {"a note over two words and the space", {note(4, 16)}, {{0, 3}, {17, 20}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spokenWordsOf(body, c.runs), c.words) << c.what;

    // The block's kept count leaves the note out too, so word 1 on air is "this".
    const DocBlock block(DocModel::nextSerial(), true, FormattedFragment{body, {note(4, 11)}, {}});
    // The count kept by the block must equal the size of the spoken list below. If the two
    // disagreed, a script-wide position would land on the wrong word in every later block.
    EXPECT_EQ(block.wordCount(), 3);
    const QList<TextSpan> words = spokenWordsOf(block);
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(charOffsetOfWord(words, 1), 12);
}

TEST(OnAirPlaceTest, PositionFindsItsBlockAndWordSkippingBlocksWithoutWords)
{
    // The position is an index over the words of all blocks, while the place holds a block index
    // and a word index inside that block.
    struct Case {
        const char *what;
        QList<qsizetype> counts;
        qsizetype position;
        std::optional<OnAirPlace> place;
    };
    // With counts {2, 0, 1}, positions 0 and 1 fall in block 0. Position 2 leaves 0 after those
    // two words are taken off, and block 1 has no word to hold it, so it lands on word 0 of block
    // 2. Positions outside the range are clamped to the first or last word, and only a script
    // without words has no place at all.
    const Case cases[] = {
        {"first word", {2, 0, 1}, 0, OnAirPlace{0, 0}},
        {"second word of the first block", {2, 0, 1}, 1, OnAirPlace{0, 1}},
        {"a blank block never holds the read", {2, 0, 1}, 2, OnAirPlace{2, 0}},
        {"past the last word stays on it", {2, 0, 1}, 99, OnAirPlace{2, 0}},
        {"past the end skips trailing blank blocks", {2, 0, 1, 0}, 50, OnAirPlace{2, 0}},
        {"leading blank block", {0, 3}, 0, OnAirPlace{1, 0}},
        {"a negative position is the first word", {0, 3}, -4, OnAirPlace{1, 0}},
        {"no words anywhere", {0, 0}, 0, std::nullopt},
        {"no blocks", {}, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onAirParagraph(c.counts, c.position), c.place) << c.what;
}

TEST(OnAirPlaceTest, TheVoiceWordWinsOverThePositionAndOnlyALiveReadHasAPlace)
{
    const QList<qsizetype> counts{2, 0, 1};
    struct Case {
        const char *what;
        LiveReadPoint read;
        std::optional<OnAirPlace> place;
    };
    // The voice word is an index over the whole script, just like the position: 2 is the single
    // word of block 2. A read that is not live has no place, even when both values are set.
    const Case cases[] = {
        {"position", {.live = true, .position = 1}, OnAirPlace{0, 1}},
        {"voice word moves the place", {.live = true, .position = 0, .voiceWord = 2}, OnAirPlace{2, 0}},
        {"not live", {.live = false, .position = 1, .voiceWord = 2}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onAirPlaceOf(counts, c.read), c.place) << c.what;
}

TEST(OnAirZonesTest, BlocksBeforeAreSpokenAndAfterAreComingUp)
{
    // Position 2 resolves to block 2, so zones are decided by comparing a block's index with 2.
    // Block 1 counts as spoken although it has no words, which keeps the zones contiguous down the
    // page.
    const std::optional<OnAirPlace> place = onAirParagraph({2, 0, 1}, 2);
    EXPECT_EQ(readingZoneOf(0, place), ReadingZone::spoken);
    EXPECT_EQ(readingZoneOf(1, place), ReadingZone::spoken) << "the skipped blank block";
    EXPECT_EQ(readingZoneOf(2, place), ReadingZone::onAir);
    // Block 3 lies beyond the three counts used above; the zone depends on the index and the place
    // alone.
    EXPECT_EQ(readingZoneOf(3, OnAirPlace{2, 0}), ReadingZone::comingUp);
    EXPECT_EQ(readingZoneOf(0, std::nullopt), ReadingZone::none);
}

TEST(OnAirZonesTest, OnlyTheOnAirRowIsTintedAndSpokenRowsFadeUnlessBeingTyped)
{
    struct Case {
        ReadingZone zone;
        bool focused;
        ZoneLook look;
    };
    // Focus lifts a spoken row back to full opacity, so text being typed stays readable. The tint
    // belongs to the on-air row only and comes with full opacity.
    const Case cases[] = {
        {ReadingZone::none, false, {false, 1.0}},     {ReadingZone::spoken, false, {false, spokenOpacity}},
        {ReadingZone::spoken, true, {false, 1.0}},    {ReadingZone::onAir, false, {true, 1.0}},
        {ReadingZone::comingUp, false, {false, 1.0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zoneLookOf(c.zone, c.focused), c.look) << int(c.zone) << " focused " << c.focused;
}

TEST(OnAirReadFromTest, AnOffsetReadsFromTheWordItFallsIn)
{
    // Block 2 starts at word 2 of the script (2 + 0), so each expected position in it is 2 plus
    // the index of the chosen word.
    const QList<qsizetype> counts{2, 0, 3};
    const QList<TextSpan> body = bodyWords(QStringLiteral("one two  three"));
    struct Case {
        const char *what;
        qsizetype block;
        QList<TextSpan> body;
        qsizetype offset;
        std::optional<qsizetype> position;
    };
    // The chosen word is the first one whose end lies past the offset. "one" ends at 3, so offset
    // 3 already belongs to "two" and gives 2 + 1 = 3. Offset 8 lies in the gap after "two" and
    // goes forward to "three", giving 4. An offset past the text falls back to the last word, but
    // a block without words or outside the counts gives no position.
    const Case cases[] = {
        {"start of the block", 2, body, 0, 2},
        {"right after a word is the next word", 2, body, 3, 3},
        {"inside the gap before the last word", 2, body, 8, 4},
        {"past the end is the last word", 2, body, 100, 4},
        {"a blank block has nothing to read", 1, {}, 0, std::nullopt},
        {"a block no longer there", 3, body, 0, std::nullopt},
        {"a negative block", -1, body, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readFromPosition(counts, c.block, c.body, c.offset), c.position) << c.what;
}

TEST(OnAirLineTest, TheLineMarksTheTopOfTheTextLineHoldingTheWord)
{
    // "alpha beta " fills the first line; "gamma delta" wraps to the second.
    const QList<TextSpan> body = bodyWords(QStringLiteral("alpha beta gamma delta"));
    constexpr double lineHeight = 22;
    int asked = 0;
    // Stands in for text layout: offsets from 11, where "gamma" starts, lie on the second line.
    // The counter shows whether layout was consulted at all.
    const auto caretTop = [&](qsizetype offset) {
        ++asked;
        return offset >= 11 ? lineHeight : 0.0;
    };
    struct Case {
        const char *what;
        QList<TextSpan> body;
        qsizetype word;
        double width;
        double top;
        bool measured;
    };
    // The result is the caret's top plus an inset of 2, so "gamma" gives 22 + 2 = 24. The first
    // word must be answered without measuring, since it is on the first line at any width. Without
    // a finite width, or without words, the answer is also the first line, again unmeasured.
    const Case cases[] = {
        {"first word", body, 0, 200, 2, false},
        {"second word on the first line", body, 1, 200, 2, true},
        {"first word of the second line", body, 2, 200, lineHeight + 2, true},
        {"a word past the last is on the last word's line", body, 9, 200, lineHeight + 2, true},
        {"no finite width", body, 2, unbounded, 2, false},
        {"a body without words", {}, 2, 200, 2, false},
    };
    for (const Case &c : cases) {
        // The lambda captures the counter by reference, so it has to restart for each row;
        // otherwise one measured row would make the later unmeasured ones fail.
        asked = 0;
        EXPECT_EQ(onAirLineTop(c.body, c.word, c.width, caretTop), c.top) << c.what;
        EXPECT_EQ(asked > 0, c.measured) << c.what;
    }
}

TEST(OnAirLineTest, TheVoiceWordHighlightCoversAClampedWord)
{
    const QList<TextSpan> body = bodyWords(QStringLiteral("alpha beta"));
    // Indexes outside the body are clamped, 7 to "beta" and -3 to "alpha". An infinite width gives
    // no range at all, unlike the line top, which falls back to the first line.
    EXPECT_EQ(voiceWordRange(body, 1, 200), (TextSpan{6, 10}));
    EXPECT_EQ(voiceWordRange(body, 7, 200), (TextSpan{6, 10}));
    EXPECT_EQ(voiceWordRange(body, -3, 200), (TextSpan{0, 5}));
    EXPECT_EQ(voiceWordRange(body, 0, unbounded), std::nullopt);
    EXPECT_EQ(voiceWordRange({}, 0, 200), std::nullopt);
}

TEST(OnAirPlacementTest, ATallBlockNeeds64PixelsAShortOneMustBeWhole)
{
    constexpr double view = 600;
    struct Case {
        const char *what;
        double top;
        double height;
        double viewport;
        OnAirPlacement placement;
    };
    // A block higher than 64 is visible once 64 pixels of it show: 600 - 536 = 64 is enough, 63 is
    // not. A shorter one must fit whole, with half a pixel of tolerance: 560.5 + 40 = 600.5 passes
    // and 601 fails. When a block is not visible, its middle decides the side: -12 + 32 = 20
    // equals half of the 40 high view and counts as below, while 19.5 is above.
    const Case cases[] = {
        {"tall, 64 showing at the bottom", 536, 200, view, OnAirPlacement::visible},
        {"tall, 63 showing at the bottom", 537, 200, view, OnAirPlacement::below},
        {"tall, 64 showing at the top", -136, 200, view, OnAirPlacement::visible},
        {"tall, 63 showing at the top", -137, 200, view, OnAirPlacement::above},
        {"taller than the view, across it", -200, 1000, view, OnAirPlacement::visible},
        {"short and whole", 100, 40, view, OnAirPlacement::visible},
        {"short, half a pixel cut at the bottom", 560.5, 40, view, OnAirPlacement::visible},
        {"short, more cut at the bottom", 561, 40, view, OnAirPlacement::below},
        {"short, half a pixel cut at the top", -0.5, 40, view, OnAirPlacement::visible},
        {"short, more cut at the top", -1, 40, view, OnAirPlacement::above},
        {"exactly 64 high counts as short", 537, 64, view, OnAirPlacement::below},
        {"far below", 900, 40, view, OnAirPlacement::below},
        {"far above", -900, 40, view, OnAirPlacement::above},
        {"middle at the view's middle is below", -12, 64, 40, OnAirPlacement::below},
        {"middle just above the view's middle", -12.5, 64, 40, OnAirPlacement::above},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onAirPlacement(c.top, c.height, c.viewport), c.placement) << c.what;
}

TEST(OnAirPlacementTest, TheJumpChipShowsWhileTheBlockIsOutOfViewAndPointsToIt)
{
    // Only the shown flag is compared, because the direction of a hidden chip carries no meaning.
    EXPECT_EQ(jumpChipLookOf(OnAirPlacement::visible).shown, false);
    EXPECT_EQ(jumpChipLookOf(OnAirPlacement::below), (JumpChipLook{true, Chevron::down}));
    EXPECT_EQ(jumpChipLookOf(OnAirPlacement::above), (JumpChipLook{true, Chevron::up}));
}

TEST(OnAirPageTest, PresentationFollowsTheSignalAndTheStation)
{
    // The last argument, the station, matters only when the first two are both true; on its own it
    // leaves the page plain.
    EXPECT_EQ(onAirPresentationOf(false, false, true), OnAirPresentation::plain);
    EXPECT_EQ(onAirPresentationOf(true, false, true), OnAirPresentation::plain);
    EXPECT_EQ(onAirPresentationOf(true, true, false), OnAirPresentation::live);
    EXPECT_EQ(onAirPresentationOf(true, true, true), OnAirPresentation::station);
}

TEST(OnAirPageTest, OneChipAtMostFloatsOverThePage)
{
    using P = OnAirPresentation;
    struct Case {
        const char *what;
        P presentation;
        bool leading;
        bool following;
        bool hasPlace;
        PageChip chip;
    };
    // Leading hides the chip in both presentations. Otherwise the station looks at whether the
    // page follows, and the live page at whether the read has a place, which is why jumpToLive
    // appears here even with following set.
    const Case cases[] = {
        {"station, following", P::station, false, true, true, PageChip::none},
        {"station, not following", P::station, false, false, true, PageChip::backToLine},
        {"station, leading", P::station, true, false, true, PageChip::none},
        {"live with a place", P::live, false, true, true, PageChip::jumpToLive},
        {"live, leading", P::live, true, true, true, PageChip::none},
        {"live without words", P::live, false, true, false, PageChip::none},
        {"plain", P::plain, false, true, false, PageChip::none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageChipOf(c.presentation, c.leading, c.following, c.hasPlace), c.chip) << c.what;
}

TEST(OnAirPageTest, MarksOverThePageAndTheNewParagraphRow)
{
    using P = OnAirPresentation;
    struct Case {
        const char *what;
        P presentation;
        bool leading;
        bool readOnly;
        PageOverlay overlay;
    };
    // The overlay's flags are the station's line, the lead line and the new paragraph row, in that
    // order. Leading replaces the first line with the second, so the two are never both on in
    // these rows. The row for a new paragraph needs a page that is editable and outside the
    // station.
    const Case cases[] = {
        {"plain", P::plain, false, false, {false, false, true}},
        {"plain, read-only", P::plain, false, true, {false, false, false}},
        {"live, leading", P::live, true, false, {false, true, true}},
        {"station", P::station, false, false, {true, false, false}},
        {"station, leading shows the lead line instead", P::station, true, false, {false, true, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageOverlayOf(c.presentation, c.leading, c.readOnly), c.overlay) << c.what;
}

TEST(OnAirStationTest, NumbersSkipBlankBlocksWithoutAGap)
{
    // The second body holds only white space, the byte order mark included, so it is blank just
    // like the empty fourth one. Numbers start at 1 and advance only on blocks with words.
    const QList<QString> bodies{QStringLiteral("Two words"), QStringLiteral(" \n\uFEFF"),
                                QStringLiteral("one"), QString(), QStringLiteral("last")};
    EXPECT_EQ(spokenNumbers(bodies), (QList<std::optional<int>>{1, std::nullopt, 2, std::nullopt, 3}));
}

TEST(OnAirStationTest, TheGutterShowsNumbersInTheStationAndDotsOtherwise)
{
    using P = OnAirPresentation;
    using K = GutterControl::Kind;
    struct Case {
        const char *what;
        P presentation;
        qsizetype block;
        QString body;
        std::optional<int> number;
        GutterControl control;
    };
    // The second flag tells whether the body has words. Identifiers are built from the block's
    // index and not from its number: the first row shows 2 for both only because index 2 has one
    // blank block before it. Outside the station the number is passed in but does not reach the
    // control, and the plain dot has no identifier either.
    const Case cases[] = {
        {"station block",
         P::station,
         2,
         QStringLiteral("one"),
         2,
         {K::blockNumber, true, 2, QStringLiteral("station-block-2")}},
        {"station blank block has no number",
         P::station,
         1,
         QStringLiteral(" "),
         std::nullopt,
         {K::blockNumber, false, std::nullopt, QStringLiteral("station-block-1")}},
        {"live dot reads from the block",
         P::live,
         0,
         QStringLiteral("one"),
         1,
         {K::readDot, true, {}, QStringLiteral("read-from-0")}},
        {"live dot over a blank body is empty",
         P::live,
         1,
         QString(),
         std::nullopt,
         {K::readDot, false, {}, QStringLiteral("read-from-1")}},
        {"plain dot launches", P::plain, 0, QStringLiteral("one"), 1, {K::launchDot, true, {}, {}}},
        {"plain dot over a blank body is empty",
         P::plain,
         1,
         QStringLiteral("\t"),
         std::nullopt,
         {K::launchDot, false, {}, {}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gutterControlOf(c.presentation, c.block, c.body, c.number), c.control) << c.what;
}

TEST(OnAirStationTest, TheSelectedBlockOffersReadingAndEditingAsAllowed)
{
    using P = OnAirPresentation;
    using A = StationBlockAction;
    const QString words = QStringLiteral("one two");
    struct Case {
        const char *what;
        P presentation;
        bool selected;
        bool editing;
        QString body;
        bool readOnly;
        QList<A> actions;
    };
    // Both actions need the station and a selected block that is not being edited. After that each
    // has its own condition: reading needs words, editing needs a document that is not read-only.
    // The list order is part of the expectation, with reading first.
    const Case cases[] = {
        {"selected", P::station, true, false, words, false, {A::readFromHere, A::editBlock}},
        {"the block being edited shows none", P::station, true, true, words, false, {}},
        {"read-only reads only", P::station, true, false, words, true, {A::readFromHere}},
        {"a blank block can only be edited",
         P::station,
         true,
         false,
         QStringLiteral("  "),
         false,
         {A::editBlock}},
        {"not selected", P::station, false, false, words, false, {}},
        {"outside the station", P::live, true, false, words, false, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationActionsOf(c.presentation, c.selected, c.editing, c.body, c.readOnly), c.actions)
            << c.what;
}
