/*
 * Follows edit cards from the request to the proposal and on to the script, through accepting,
 * undoing, refining and rejecting. The target decides how a card is written: a selection goes to
 * the editor with its captured handle, a section is looked up by its text, and a document replaces
 * the whole script. In general a test opens a request with say() or tapChip(), ends it with
 * answer(), takes the card's id from the last turn and then compares the card's status with what
 * the editor recorded.
 */
#include "ai_panel_fixture.h"

#include "kestrovale/ai/assistant_prompts.h"

namespace kestrovale::testing {
namespace {

using ProposalTest = AiPanelTest;

const QString wall = u"We walk along the old harbour wall towards the lighthouse."_s;

TEST_F(ProposalTest, ASelectionCardIsHighlightedPreviewedWrittenUndoneAndRedone)
{
    // Captured from the same text the editor holds, so the handle fits the editor's script.
    CaptureDocument document(threeParagraphs);
    editor.selection = document.capture(u"old harbour wall"_s);
    const ScriptEditTargetHandle target = editor.selection->target;
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::shorten}, u"Shorten"_s);
    EXPECT_EQ(assistant.last().system,
              AssistantPrompts::editSystem(u"old harbour wall"_s, AiEditTarget::selection, threeParagraphs));
    EXPECT_EQ(editor.highlights.last(), AiHighlight{target}) << "highlighted from the start";
    EXPECT_EQ(editor.previews.last(), std::nullopt) << "previewed only once proposed";

    // The two pieces join to " the wall ". While they arrive the proposal keeps its outer spaces;
    // they are trimmed when the answer ends, which is why the difference and the preview below use
    // "the wall".
    assistant.send(assistant.last(), u" the "_s);
    play();
    EXPECT_EQ(lastEdit()->proposal, u" the "_s);
    EXPECT_FALSE(lastEdit()->diff) << "no difference is made while the answer arrives";
    answer({u"wall "_s});
    const quint64 card = lastTurnId();
    EXPECT_EQ(lastEdit()->diff, diffWords(u"old harbour wall"_s, u"the wall"_s));
    EXPECT_EQ(lastEdit()->status, AiEditStatus::proposed);
    EXPECT_EQ(
        editor.previews.last(),
        (AiEditPreview{.target = target, .baseText = u"old harbour wall"_s, .proposal = u"the wall"_s}));

    panel->accept(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::accepted);
    EXPECT_EQ(editor.applied.last(), std::pair(target, u"the wall"_s));
    // The doubled "the" is expected: only "old harbour wall" was selected, so the "the" in front
    // of it stays and the proposal brings its own.
    EXPECT_TRUE(editor.script.contains(u"along the the wall towards"_s));
    EXPECT_EQ(editor.highlights.last(), AiHighlight{}) << "an accepted card is no longer marked";

    // Undo is a second write to the same handle, this time with the base text.
    panel->undo(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::reverted);
    EXPECT_EQ(editor.applied.last(), std::pair(target, u"old harbour wall"_s));
    EXPECT_EQ(editor.script, threeParagraphs);

    // There is no separate redo: a reverted card is accepted again.
    panel->accept(card); // Redo
    EXPECT_EQ(lastEdit()->status, AiEditStatus::accepted);

    // From here the editor turns writes down. The undo must then end as stale, not reverted,
    // because the proposal is still in the script.
    editor.applyTakes = false;
    panel->undo(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::stale) << "the editor refused";
}

/// A conversation answer that proposes replacing `find` by `replace`.
QString findReplace(const QString &find, const QString &replace)
{
    // The text before the first marker becomes a chat turn of its own and the card follows it, so
    // after such an answer the last turn is the card.
    return u"Here:\n@@FIND@@\n"_s + find + u"\n@@REPLACE@@\n"_s + replace;
}

// One passage looked up in one script. The replacement is "NEW" in all cases, which makes the
// place that was written easy to see.
struct SectionCase {
    const char *name;
    // Put into the editor before the panel is made.
    QString script;
    QString find;
    /// None: the write is refused and the card goes stale.
    std::optional<QString> written;
};

class SectionWriteTest : public AiPanelTest, public ::testing::WithParamInterface<SectionCase>
{};

TEST_P(SectionWriteTest, APassageIsWrittenOnlyInsideTheSpokenTextOfOneParagraph)
{
    const SectionCase &c = GetParam();
    editor.script = c.script;
    make();
    say(u"Change it"_s);
    answer({findReplace(c.find, u"NEW"_s)});
    const quint64 card = lastTurnId();
    ASSERT_EQ(lastEdit()->target, AiEditTarget::section);
    panel->accept(card);
    if (c.written) {
        EXPECT_EQ(lastEdit()->status, AiEditStatus::accepted);
        // A section is written by handing the editor the complete new script, so `written` holds
        // all of it and not just the passage.
        EXPECT_EQ(editor.replaced.last(), *c.written);
    } else {
        EXPECT_EQ(lastEdit()->status, AiEditStatus::stale);
        // A refusal must come before any write; a stale status alone would not show that.
        EXPECT_TRUE(editor.replaced.isEmpty());
        EXPECT_EQ(editor.script, c.script);
    }
}

// Being found word for word is not enough. "two.\n\nThree" does occur in its script but spans two
// paragraphs, so it is refused. Where "Go now" stands first in a cue line and later in spoken
// text, the cue line is passed over and the later one is replaced. Between two spoken places the
// first is taken.
INSTANTIATE_TEST_SUITE_P(
    Passages, SectionWriteTest,
    ::testing::Values(SectionCase{"InOneParagraph", threeParagraphs, u"old harbour wall"_s,
                                  QString(threeParagraphs).replace(u"old harbour wall"_s, u"NEW"_s)},
                      SectionCase{"TwiceTheFirstWins", u"Go now.\n\nGo now, please."_s, u"Go now"_s,
                                  u"NEW.\n\nGo now, please."_s},
                      SectionCase{"TheSpokenTextWinsOverACueLine", u"##>\"Go now\"\nWait.\n\nGo now."_s,
                                  u"Go now"_s, u"##>\"Go now\"\nWait.\n\nNEW."_s},
                      SectionCase{"ACueLineIsRefused", threeParagraphs, u"##>2"_s, std::nullopt},
                      SectionCase{"APassageWithACueLineIsRefused", threeParagraphs, u"##>2\nWe walk"_s,
                                  std::nullopt},
                      SectionCase{"AcrossAParagraphBreakIsRefused", threeParagraphs,
                                  u"coming.\n\n##>2\nWe walk"_s, std::nullopt},
                      SectionCase{"AcrossABlankLineIsRefused", u"One two.\n\nThree four."_s,
                                  u"two.\n\nThree"_s, std::nullopt},
                      SectionCase{"NoLongerThere", threeParagraphs, u"the new pier"_s, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ProposalTest, ASectionCardIsMarkedByItsPassageAndUndoneByTheSameRule)
{
    make();
    say(u"Shorter"_s);
    answer({findReplace(u"old harbour wall"_s, u"wall"_s)});
    const quint64 card = lastTurnId();
    // A section is marked by its text, whereas a selection is marked by a handle.
    EXPECT_EQ(editor.highlights.last(), AiHighlight{u"old harbour wall"_s});
    EXPECT_EQ(editor.previews.last(),
              (AiEditPreview{.target = u"old harbour wall"_s,
                             .baseText = u"old harbour wall"_s,
                             .proposal = u"wall"_s}));
    panel->accept(card);
    const QString accepted = editor.script;
    EXPECT_TRUE(accepted.contains(u"along the wall towards"_s));
    // Undo looks for the proposal the way accepting looks for the passage. After the write "wall"
    // occurs once in the script, so that is the place turned back.
    panel->undo(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::reverted);
    EXPECT_EQ(editor.script, threeParagraphs);

    panel->accept(card);
    // This removes the only "wall", so the second undo finds nothing to turn back, goes stale and
    // leaves the typed words alone.
    editor.script.replace(u"along the wall"_s, u"beside the pier"_s); // by hand
    panel->undo(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::stale);
    EXPECT_TRUE(editor.script.contains(u"beside the pier"_s));
}

// Stale is not an end state: accepting looks for the passage afresh, so the card works again when
// the text returns.
TEST_F(ProposalTest, AStaleCardIsAcceptedOnceItsPassageIsBack)
{
    make();
    say(u"Shorter"_s);
    answer({findReplace(u"old harbour wall"_s, u"wall"_s)});
    const quint64 card = lastTurnId();
    editor.script = u"Something else."_s;
    panel->accept(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::stale);
    editor.script = threeParagraphs;
    panel->accept(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::accepted);
}

TEST_F(ProposalTest, ACardInAnAnswerIsMarkedWhenTheAnswerEnds)
{
    make();
    say(u"Shorter"_s);
    // Counted after the message is sent, so marks made up to then do not matter.
    const qsizetype marks = editor.highlights.size();
    // Holds the whole card, both markers included, but the request stays open: the card is in the
    // thread and still unmarked.
    assistant.send(assistant.last(), findReplace(u"old harbour wall"_s, u"wall"_s));
    play();
    ASSERT_NE(lastEdit(), nullptr);
    EXPECT_EQ(editor.highlights.size(), marks) << "not while it arrives";
    // Sends no more text; ending the request is what brings the mark.
    answer({});
    EXPECT_EQ(editor.highlights.last(), AiHighlight{u"old harbour wall"_s});
}

TEST_F(ProposalTest, AnEditAnswerEndingAfterThePanelWentTouchesNothing)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    // A copy, so that the request can still be asked whether it was stopped after the panel is
    // gone.
    ScriptedAssistant::Request request = assistant.last();
    assistant.send(request, u"late"_s);
    // The text and the failure are both sent without running events, so whatever is still queued
    // is delivered after the panel has been destroyed.
    assistant.fail(request, AiNotConnectedException{});
    panel.reset();
    EXPECT_TRUE(request.stopped());
    play();
    EXPECT_TRUE(editor.replaced.isEmpty());
}

TEST_F(ProposalTest, UndoingTheWholeScriptOnlyWhileItIsStillTheProposal)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    // The trailing line break is trimmed, so "A new script." is what gets written.
    answer({u"A new script.\n"_s});
    const quint64 card = lastTurnId();
    EXPECT_EQ(editor.highlights.last(), AiHighlight{}) << "a whole-script card is never marked";
    EXPECT_EQ(editor.previews.last(), std::nullopt);
    panel->accept(card);
    EXPECT_EQ(editor.replaced.last(), u"A new script."_s);
    panel->undo(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::reverted);
    EXPECT_EQ(editor.replaced.last(), threeParagraphs);

    panel->accept(card);
    // Still begins with the proposal. Undo must compare the whole script, since putting the old
    // one back would drop the added line.
    editor.script = u"A new script.\n\nAnd a line typed since."_s;
    // The status alone would not reveal a write, so the number of writes is compared as well.
    const qsizetype writes = editor.replaced.size();
    panel->undo(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::stale);
    EXPECT_EQ(editor.replaced.size(), writes) << "nothing typed since is dropped";
}

TEST_F(ProposalTest, RejectingEndsRefiningAndAnEmptyProposalCannotBeAccepted)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    // A code fence with nothing in it: the fence is stripped and an empty proposal remains.
    // Accepting that would wipe the script, so the card just stays proposed.
    answer({u"```\n```"_s});
    const quint64 card = lastTurnId();
    EXPECT_EQ(lastEdit()->proposal, QString());
    panel->accept(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::proposed);
    EXPECT_TRUE(editor.replaced.isEmpty());

    panel->beginRefine(card);
    EXPECT_EQ(panel->refining(), card);
    // Rejecting the card being refined also ends the refining; otherwise the next message would go
    // to a card that is closed.
    panel->reject(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::rejected);
    EXPECT_FALSE(panel->refining());
    // Unlike a stale or reverted card, a rejected one cannot be accepted any more.
    panel->accept(card);
    EXPECT_EQ(lastEdit()->status, AiEditStatus::rejected) << "final";
}

TEST_F(ProposalTest, ARefinementAsksAgainFromTheSameBase)
{
    make();
    say(u"Shorter"_s);
    answer({findReplace(u"old harbour wall"_s, u"wall"_s)});
    const quint64 card = lastTurnId();
    int focus = 0;
    QObject::connect(panel.get(), &AiPanelModel::composerFocusWanted, [&] { ++focus; });
    panel->beginRefine(card);
    EXPECT_EQ(focus, 1);
    // While a card is being refined, a message from the composer asks for a new version of it
    // instead of a chat answer.
    say(u"Even shorter"_s);
    EXPECT_FALSE(panel->refining());
    EXPECT_EQ(panel->turn(card)->edit()->status, AiEditStatus::superseded);
    // Skips the first message, the "Here:" turn and the first card, which is now superseded.
    EXPECT_EQ(threadOf(*panel).mid(3), (QStringList{u"user:Even shorter"_s, u"edit:section:streaming:"_s}));
    // The base is still the passage in the script, not the earlier proposal "wall", which was
    // never written.
    EXPECT_EQ(lastEdit()->baseText, u"old harbour wall"_s);
    EXPECT_EQ(assistant.last().system,
              AssistantPrompts::editSystem(u"old harbour wall"_s, AiEditTarget::section, threeParagraphs));
    // The first answer is sent back only as "Here:", with its find and replace block left out.
    EXPECT_EQ(assistant.last().messages,
              (QList<AiMessage>{{AiRole::user, u"Shorter"_s},
                                {AiRole::assistant, u"Here:"_s},
                                {AiRole::user, u"Even shorter"_s}}))
        << "no earlier proposal is sent";
    // An answer to an edit request needs no markers: its whole text is the proposal.
    answer({u"the wall"_s});
    panel->accept(lastTurnId());
    EXPECT_TRUE(editor.script.contains(u"along the the wall towards"_s));
}

TEST_F(ProposalTest, AFailedEditRequestIsDismissedWithItsMessage)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    assistant.send(assistant.last(), u"Part"_s);
    assistant.fail(assistant.last(), AiRequestException{.status = 401, .message = u"bad key"_s});
    play();
    const AiEditTurn *edit = lastEdit();
    // Rejected is the state that cannot be accepted, so the half that arrived before the failure
    // cannot reach the script.
    EXPECT_EQ(edit->status, AiEditStatus::rejected);
    EXPECT_FALSE(edit->pending);
    EXPECT_EQ(edit->error, (AiTurnFailure{AiTurnFailure::Kind::requestFailed, u"bad key"_s}));
    EXPECT_FALSE(edit->diff);
}

TEST_F(ProposalTest, AReadOnlyScriptCannotApplyACard)
{
    make(/*readOnly=*/true);
    // canApply() takes the turn itself, so a card built by hand will do and no request is needed.
    AiEditTurn card;
    for (const AiEditTarget target :
         {AiEditTarget::selection, AiEditTarget::section, AiEditTarget::document}) {
        card.target = target;
        EXPECT_FALSE(panel->canApply(card));
    }
}

TEST_F(ProposalTest, ExpandingMarksTheOpenCardAgain)
{
    make();
    say(u"Shorter"_s);
    answer({findReplace(u"old harbour wall"_s, u"wall"_s)});
    panel->setOpen(false);
    EXPECT_EQ(editor.highlights.last(), AiHighlight{});
    // No new answer arrives: the mark and the preview come from the card still open in the thread.
    // They are checked without running events, so they must not wait for the load that expanding
    // starts.
    panel->setOpen(true);
    EXPECT_EQ(editor.highlights.last(), AiHighlight{u"old harbour wall"_s});
    EXPECT_TRUE(editor.previews.last().has_value());
}

} // namespace
} // namespace kestrovale::testing
