// The live read as the document editor holds it, over a real live reading
// signal bound to a fake read: what it reads out at each notification,
// which blocks the station keeps chosen, and where a read from a block goes.
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using kestrovale::testing::FakeLiveReadSession;
using kestrovale::testing::FakeLiveVoiceSource;
using kestrovale::testing::VirtualClock;
using namespace Qt::StringLiterals;

namespace {

// The words are numbered across the document: block 0 holds 0 and 1, block 1 holds 2, block 2
// holds 3 to 5, and block 3 is blank. The session's six words and its starts 0, 2 and 3 describe
// the same text, so the expected places below follow from these numbers.
struct LiveReadFixture : ::testing::Test {
    LiveReadFixture()
    {
        // Two words, one word, three words and a blank block: 6 words in all.
        document.load(u"one two\n\nthree\n\nfour five six"_s, std::nullopt);
        // The blank block shows that places and seeks skip a block without words while its index
        // still counts.
        document.addParagraph();
        signal.bind(1, &session);
    }

    // Replaces the block's whole text through its controller, with the caret at the end, so the
    // model hears an edit and not a load.
    void typeInto(qsizetype block, const QString &text)
    {
        FormattedTextController &field = document.block(block).controller();
        field.setValue({.text = text, .selection = TextSelection::collapsed(text.size())});
    }

    DocModel document{false};
    // With a virtual clock the tests do not depend on real time.
    LiveReadingSignal signal{std::make_shared<VirtualClock>()};
    FakeLiveReadSession session{6, {0, 2, 3}};
};

} // namespace

TEST_F(LiveReadFixture, ReadOutsFollowEachNotificationOfTheSignal)
{
    DocLiveRead live(document);
    EXPECT_EQ(live.presentation(), OnAirPresentation::plain);
    EXPECT_EQ(live.place(), std::nullopt) << "no signal, no place";
    EXPECT_EQ(live.wordCounts(), (QList<qsizetype>{2, 1, 3, 0}));

    QSignalSpy changed(&live, &DocLiveRead::changed);
    live.setSignal(&signal);
    EXPECT_EQ(live.presentation(), OnAirPresentation::live);
    EXPECT_EQ(live.place(), (OnAirPlace{0, 0}));

    // Block 0 takes words 0 and 1, so word 2 is the first of block 1. The session's word is a
    // plain field; the signal hears of it through tell().
    session.word = 2;
    session.tell();
    EXPECT_EQ(live.read().position, 2);
    EXPECT_EQ(live.place(), (OnAirPlace{1, 0}));
    // Word 40 is held to the last word, 5, which is the third of block 2.
    session.word = 40;
    session.tell();
    EXPECT_EQ(live.place(), (OnAirPlace{2, 2})) << "beyond the end: the last word, never the blank block";

    FakeLiveVoiceSource voice;
    // Word 3 less the three words before block 2 gives its word 0. The session still stands at 40,
    // so this place can only come from the voice, and setVoice() notifies without a tell().
    voice.next = 3;
    signal.setVoice(&voice);
    EXPECT_EQ(live.place(), (OnAirPlace{2, 0})) << "the voice word wins over the position";

    live.setStationActive(true);
    EXPECT_EQ(live.presentation(), OnAirPresentation::station);
    // The count is taken after the first call, so the comparison covers the repeated one alone.
    const auto notified = changed.count();
    live.setStationActive(true);
    EXPECT_EQ(changed.count(), notified) << "the same flag again";

    session.isEnded = true;
    session.tell();
    EXPECT_EQ(live.presentation(), OnAirPresentation::plain);
    EXPECT_EQ(live.place(), std::nullopt);
}

TEST_F(LiveReadFixture, ASignalReplacedIsToldBeforeTheChangeAndTheSameOneIsNot)
{
    DocLiveRead live(document);
    QStringList told;
    QObject::connect(&live, &DocLiveRead::signalReplaced, [&] { told << u"replaced"_s; });
    QObject::connect(&live, &DocLiveRead::changed, [&] { told << u"changed"_s; });
    live.setSignal(&signal);
    // The second call with the same signal must add nothing to the list, neither a replacement nor
    // a change.
    live.setSignal(&signal);
    EXPECT_EQ(told, (QStringList{u"replaced"_s, u"changed"_s}));

    // The old signal is not heard any more.
    LiveReadingSignal other(std::make_shared<VirtualClock>());
    live.setSignal(&other);
    // The swap itself notifies, so the list is emptied before the old session speaks.
    told.clear();
    session.tell();
    EXPECT_TRUE(told.isEmpty());
    // The other signal was never bound to a session, so there is no read to show.
    EXPECT_EQ(live.presentation(), OnAirPresentation::plain);
}

TEST_F(LiveReadFixture, ASignalDestroyedCountsAsNone)
{
    DocLiveRead live(document);
    auto owned = std::make_unique<LiveReadingSignal>(std::make_shared<VirtualClock>());
    owned->bind(1, &session);
    // The live read gets a plain pointer and does not own the signal, which is why it has to
    // notice the destruction itself.
    live.setSignal(owned.get());
    ASSERT_EQ(live.presentation(), OnAirPresentation::live);
    QSignalSpy changed(&live, &DocLiveRead::changed);
    owned.reset();
    EXPECT_EQ(live.signal(), nullptr);
    EXPECT_EQ(live.presentation(), OnAirPresentation::plain);
    // The loss of the signal is told once, so that listeners drop the old place.
    EXPECT_EQ(changed.count(), 1);
    live.readFrom(0, 0); // must not reach the gone signal
}

TEST_F(LiveReadFixture, TypingThatMovesWordsRecountsAndTellsOnlyThen)
{
    DocLiveRead live(document);
    live.setSignal(&signal);
    session.word = 3;
    session.tell();
    ASSERT_EQ(live.place(), (OnAirPlace{2, 0}));
    QSignalSpy changed(&live, &DocLiveRead::changed);

    // Block 0 now holds words 0 to 2, which makes word 3 the single word of block 1.
    typeInto(0, u"one two zero"_s);
    EXPECT_EQ(live.wordCounts(), (QList<qsizetype>{3, 1, 3, 0}));
    EXPECT_EQ(live.place(), (OnAirPlace{1, 0})) << "the same position, one word earlier in the text";
    EXPECT_EQ(changed.count(), 1);

    // The count stays at three words, so no block's first word moves and listeners are spared a
    // notification.
    typeInto(0, u"one two hero"_s);
    EXPECT_EQ(changed.count(), 1) << "a change of letters moves no word";
}

TEST_F(LiveReadFixture, StationBlocksLiveOnlyInStationMode)
{
    DocLiveRead live(document);
    live.setSignal(&signal);
    QSignalSpy selection(&live, &DocLiveRead::selectionChanged);
    live.selectBlock(1);
    EXPECT_EQ(live.selectedBlock(), std::nullopt) << "no choice outside station mode";
    EXPECT_EQ(selection.count(), 0);

    live.setStationActive(true);
    // The blank block can be chosen as well; a choice needs an existing block, not words.
    live.selectBlock(3);
    EXPECT_EQ(live.selectedBlock(), 3);
    live.editBlockAt(2);
    EXPECT_EQ(live.selectedBlock(), 2) << "editing a block selects it";
    EXPECT_EQ(live.editBlock(), 2);
    live.selectBlock(0);
    EXPECT_EQ(live.editBlock(), std::nullopt) << "choosing another block ends the edit";
    // The blocks are 0 to 3, so 9 is refused and the earlier choice stays.
    live.selectBlock(9);
    EXPECT_EQ(live.selectedBlock(), 0) << "a block that is not there";
    live.editBlockAt(0);
    live.editBlockAt(std::nullopt);
    EXPECT_EQ(live.selectedBlock(), 0) << "the edit ends, the choice stays";
    EXPECT_EQ(live.editBlock(), std::nullopt);

    // Both a choice and an edit are set, so leaving station mode has to clear the two together.
    live.editBlockAt(3);
    live.setStationActive(false);
    EXPECT_EQ(live.selectedBlock(), std::nullopt);
    EXPECT_EQ(live.editBlock(), std::nullopt);

    live.setStationActive(true);
    live.selectBlock(3);
    // The station flag is still on here; the end of the read alone clears the choice.
    session.isEnded = true;
    session.tell();
    EXPECT_EQ(live.selectedBlock(), std::nullopt) << "the read left live";
}

TEST_F(LiveReadFixture, NoEditWhileTheEditorLeadsTheRead)
{
    DocLiveRead live(document);
    live.setSignal(&signal);
    live.setStationActive(true);
    // The station is active, so leading is the one thing that can refuse the edit.
    signal.lead(true);
    ASSERT_TRUE(signal.leading());
    live.editBlockAt(0);
    EXPECT_EQ(live.editBlock(), std::nullopt);
}

TEST_F(LiveReadFixture, ChosenBlocksFollowTheBlocksAroundThem)
{
    DocLiveRead live(document);
    live.setSignal(&signal);
    live.setStationActive(true);
    live.editBlockAt(2);
    document.addParagraph(); // after the last: nothing moves
    EXPECT_EQ(live.selectedBlock(), 2);
    // Removing a block above moves the chosen one from index 2 to 1. The choice follows the block
    // and not the number, and the edit moves with it.
    document.removeParagraph(document.block(1).serial());
    EXPECT_EQ(live.selectedBlock(), 1);
    EXPECT_EQ(live.editBlock(), 1);
    // Index 1 is now the chosen block itself.
    document.removeParagraph(document.block(1).serial());
    EXPECT_EQ(live.selectedBlock(), std::nullopt) << "the chosen block went";

    // Three blocks are left, so index 1 is valid again and there is a choice for the load to
    // clear.
    live.selectBlock(1);
    document.load(u"new\n\ntext"_s, std::nullopt);
    EXPECT_EQ(live.selectedBlock(), std::nullopt) << "a new document";
    EXPECT_EQ(live.wordCounts(), (QList<qsizetype>{1, 1}));
}

TEST_F(LiveReadFixture, ReadingFromABlockSeeksToTheWordAtTheOffset)
{
    DocLiveRead live(document);
    live.readFrom(3, 0);
    EXPECT_TRUE(session.seeks.empty()) << "no signal";

    live.setSignal(&signal);
    struct Case {
        qsizetype block;
        qsizetype offset;
        std::optional<int> seek;
    };
    // Offsets count characters within the block. In "four five six" offset 6 lies inside "five",
    // the block's word 1, so the seek goes to 3 + 1 = 4; offset 99 is past the end and gives the
    // last word, 5. A blank block or an index outside the document seeks nowhere.
    for (const Case &row : {Case{0, 0, 0}, Case{0, 4, 1}, Case{2, 0, 3}, Case{2, 6, 4}, Case{2, 99, 5},
                            Case{3, 0, std::nullopt}, Case{7, 0, std::nullopt}, Case{-1, 0, std::nullopt}}) {
        // Emptied for each row, so that a seek from the row before cannot satisfy this one.
        session.seeks.clear();
        live.readFrom(row.block, row.offset);
        if (row.seek)
            EXPECT_EQ(session.seeks, std::vector<int>{*row.seek}) << row.block << " at " << row.offset;
        else
            EXPECT_TRUE(session.seeks.empty()) << row.block << " has no words";
    }
}

TEST_F(LiveReadFixture, ANewDocumentIsCountedAndClearsTheChoice)
{
    DocLiveRead live(document);
    live.setSignal(&signal);
    live.setStationActive(true);
    live.selectBlock(0);
    DocModel other(false);
    other.load(u"a b c d"_s, std::nullopt);
    QSignalSpy changed(&live, &DocLiveRead::changed);
    live.setDocument(other);
    // One notification covers both the new counts and the cleared choice.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(live.wordCounts(), (QList<qsizetype>{4}));
    EXPECT_EQ(live.selectedBlock(), std::nullopt);
}

TEST_F(LiveReadFixture, TheEditorForwardsItsInputsAndKeepsOneLiveReadAcrossRebuilds)
{
    // The editor hands the signal on in its constructor, so the read is live before any
    // setInputs().
    ScriptDocumentEditor editor({.text = u"one two\n\nthree"_s, .liveSignal = &signal});
    DocLiveRead &live = editor.liveRead();
    EXPECT_EQ(live.signal(), &signal);
    EXPECT_EQ(editor.page()->liveRead(), &live);
    EXPECT_EQ(live.presentation(), OnAirPresentation::live);

    // A change of read-only builds the page and the document anew.
    editor.setInputs(
        {.text = u"one two\n\nthree"_s, .readOnly = true, .liveSignal = &signal, .stationActive = true});
    // The address is compared because listeners hold on to this object; the new page must be given
    // the same one.
    EXPECT_EQ(&editor.liveRead(), &live);
    EXPECT_EQ(editor.page()->liveRead(), &live);
    EXPECT_EQ(live.presentation(), OnAirPresentation::station);
    // Two words come before "three" in the rebuilt document, so word 2 is block 1's first.
    session.word = 2;
    session.tell();
    EXPECT_EQ(live.place(), (OnAirPlace{1, 0})) << "counted over the new document";

    // Read-only stays as it was and the revision changes, so this loads into the existing model;
    // the new counts show that the live read hears a load as well as a rebuild. The omitted signal
    // unbinds the old one.
    editor.setInputs({.text = u"a\n\nb c"_s, .revision = 1, .readOnly = true});
    EXPECT_EQ(live.signal(), nullptr);
    EXPECT_EQ(live.wordCounts(), (QList<qsizetype>{1, 2}));
}
