/*
 * Drives the whole panel the way a user does, by keys and clicks, and checks the widgets, the
 * model, the requests sent and the text the editor received. A typical test makes the panel, types
 * or clicks a chip, plays the assistant's answer and then looks the turn up again by its id. That
 * second look matters because a turn whose state changed gets a new widget, so an earlier pointer
 * to its card may no longer hold. Settings on the assistant, the editor or the inputs are made
 * before `make`, which builds the model and waits for its first load.
 */
#include "ai_panel_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVariantAnimation>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Thirty words: long enough for the chips that work on a passage.
const QString longScript
    = u"Good evening and welcome. Tonight we look at the harbour, the new bridge over the "
      u"river, the market that opens at dawn and the people who keep the old town alive "
      u"through every season of the year."_s;

// Finds the label by its key inside one turn's view. A missing view and a missing label both give
// an empty string, so a test that expects text fails instead of crashing.
QString shownText(const QWidget *view, QStringView key = aiTurnTextKey)
{
    const auto *label = view ? view->findChild<QLabel *>(key.toString()) : nullptr;
    return label ? label->text() : QString();
}

// Collects every label under the view, for texts such as "applied" that are looked for by their
// wording and not by a key.
QStringList labelsOf(const QWidget *view)
{
    QStringList texts;
    if (view)
        for (const QLabel *label : view->findChildren<QLabel *>())
            texts.append(label->text());
    return texts;
}

/// One run of the card's body as drawn: its words, struck out, semi-bold.
struct BodyRun {
    QString text;
    bool struck = false;
    bool strong = false;
    friend bool operator==(const BodyRun &, const BodyRun &) = default;
};

// Reads the difference back from the document's character formats, which is where the card
// expresses it. Punctuation stays with its word, so "friends," is one run; a card without a body
// gives an empty list.
QList<BodyRun> runsOf(const QWidget *card)
{
    QList<BodyRun> runs;
    const auto *body = card ? card->findChild<QTextEdit *>(aiEditBodyKey.toString()) : nullptr;
    if (!body)
        return runs;
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Words of one kind, split at white space as the reader sees them.
            for (const QString &word : fragment.text().split(u' ', Qt::SkipEmptyParts))
                runs.append({word, format.fontStrikeOut(), format.fontWeight() >= QFont::DemiBold});
        }
    return runs;
}

class AiPanelFlowTest : public AiPanelTest
{
protected:
    /// A whole-script proposal from the draft chip of a short script, answered.
    const AiTurn *proposeDraft(const QString &text)
    {
        // The draft chip is offered only for a short script such as the fixture's; with the long
        // one this click would fail. The result points into the model's turns, so callers copy the
        // id before they act on the proposal.
        click(aiChipKey(AiChipKind::draft));
        answer({text});
        return lastEdit();
    }
};

// One way to send. The name is only for the trace of a failing case.
struct SendKeys {
    const char *name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
};

TEST_F(AiPanelFlowTest, TheCommandKeysSendAndEnterAloneMakesANewLine)
{
    make();
    const SendKeys cases[] = {
        {"Ctrl+Return", Qt::ControlModifier, Qt::Key_Return},
        {"Ctrl+Enter", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter},
        {"Meta+Return", Qt::MetaModifier, Qt::Key_Return},
    };
    for (const SendKeys &c : cases) {
        SCOPED_TRACE(c.name);
        // The assistant keeps its requests across the cases, so each one compares with its own
        // starting count.
        const qsizetype before = assistant.requests().size();
        type(u"Is the opening"_s);
        // Goes to the composer directly, since `pressSend` would add Control by default.
        QTest::keyClick(composer(), Qt::Key_Return);
        type(u"too long?"_s);
        EXPECT_EQ(composer()->toPlainText(), u"Is the opening\ntoo long?"_s)
            << "Enter alone starts a new line";
        EXPECT_EQ(assistant.requests().size(), before);
        pressSend(c.modifiers, c.key);
        ASSERT_EQ(assistant.requests().size(), before + 1);
        EXPECT_EQ(assistant.last().messages.last().content, u"Is the opening\ntoo long?"_s);
        EXPECT_TRUE(composer()->toPlainText().isEmpty());
        // Ends the request so that the next case does not send into an answer still arriving.
        answer({u"No."_s});
    }
}

TEST_F(AiPanelFlowTest, TheSendButtonSendsAndABlankComposerSendsNothing)
{
    make();
    type(u"   "_s);
    click(aiSendKey);
    settle();
    EXPECT_TRUE(assistant.requests().isEmpty());
    EXPECT_EQ(composer()->toPlainText(), u"   "_s) << "the field keeps its text";
    // The blanks were kept, so they are cleared before typing; otherwise they would lead the next
    // message.
    composer()->clear();
    type(u"Shorter, please"_s);
    click(aiSendKey);
    settle();
    ASSERT_EQ(assistant.requests().size(), 1);
    EXPECT_EQ(shownText(viewOf(lastTurn([](const AiTurn &t) { return t.user() != nullptr; }))),
              u"Shorter, please"_s);
}

TEST_F(AiPanelFlowTest, TheSendButtonNamesItsKeysInThisPlatformsWords)
{
    make();
    auto *send = part<DeskIconButton>(aiSendKey);
    ASSERT_TRUE(send);
    EXPECT_EQ(send->options().tooltip, std::optional<QString>(u"Ctrl+Enter"_s));
}

TEST_F(AiPanelFlowTest, TheComposerGrowsWithItsLinesUpToFive)
{
    make();
    // The expected height is the one-line height plus a line spacing for each further line. With a
    // spacing of 16 px, three lines add 32 and five add 64, and eight lines add the same 64
    // because the field stops growing at five.
    const int line = composer()->fontMetrics().lineSpacing();
    const int oneLine = composer()->height();
    struct Case {
        int lines;
        int shown;
    };
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{8, 5}}) {
        SCOPED_TRACE(c.lines);
        QStringList text;
        for (int i = 0; i < c.lines; ++i)
            text.append(u"line"_s);
        composer()->setPlainText(text.join(u'\n'));
        settle();
        EXPECT_EQ(composer()->height(), oneLine + (c.shown - 1) * line);
    }
}

TEST_F(AiPanelFlowTest, AnAnswerShowsAsItArrivesAndLosesItsCaretWhenItEnds)
{
    make();
    // The first-run hint shows only while the thread is empty; the message sent below replaces it.
    EXPECT_TRUE(shown(aiFirstRunKey));
    type(u"What do you think?"_s);
    pressSend();
    EXPECT_FALSE(shown(aiFirstRunKey));
    // Two pieces without an end: the view has to join them and still count as streaming.
    assistant.send(assistant.last(), u"It reads "_s);
    assistant.send(assistant.last(), u"well."_s);
    settle();
    QWidget *view = viewOf(lastChat());
    ASSERT_TRUE(view);
    EXPECT_EQ(shownText(view), u"It reads well."_s);
    EXPECT_TRUE(partIn(view, aiCaretKey)) << "a caret while the answer arrives";

    assistant.end(assistant.last());
    settle();
    // Looked up again because the end of the stream changes the turn's fingerprint, and with it
    // the widget.
    view = viewOf(lastChat());
    EXPECT_EQ(shownText(view), u"It reads well."_s);
    EXPECT_FALSE(partIn(view, aiCaretKey));
}

TEST_F(AiPanelFlowTest, AFailedAnswerShowsItsMessageInTheErrorBox)
{
    make();
    type(u"Hello"_s);
    pressSend();
    // Some text arrives before the failure, so the test can tell that the error replaces it and is
    // not added below it.
    assistant.send(assistant.last(), u"Half an ans"_s);
    assistant.fail(assistant.last(), AiRequestException{.status = 401, .message = u"invalid x-api-key"_s});
    settle();
    QWidget *view = viewOf(lastChat());
    EXPECT_EQ(shownText(view, aiTurnErrorKey), u"Request failed: invalid x-api-key"_s);
    // The text key is missing from the view altogether: a failed answer consists of the error box
    // alone.
    EXPECT_TRUE(shownText(view).isEmpty()) << "the partial answer gives way to the error";
}

TEST_F(AiPanelFlowTest, AProposalIsAcceptedUndoneAndRedoneByItsButtons)
{
    make();
    // Kept to prove that undo restores the script exactly.
    const QString before = editor.script;
    const AiTurn *turn = proposeDraft(u"Good evening, friends, and welcome."_s);
    ASSERT_TRUE(turn);
    // Accepting, undoing and redoing each redraw the card, so the id is what the test holds on to.
    const quint64 id = turn->id;
    QWidget *card = viewOf(turn);
    const QList<BodyRun> runs = runsOf(card);
    // Compared as whole runs: an added word must be strong and not struck, a removed one struck
    // and not strong.
    EXPECT_TRUE(runs.contains(BodyRun{u"friends,"_s, false, true})) << "added words in semi-bold";
    EXPECT_TRUE(runs.contains(BodyRun{u"show."_s, true, false})) << "removed words struck through";

    click(partIn(card, aiAcceptKey));
    settle();
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::accepted);
    EXPECT_EQ(editor.script, u"Good evening, friends, and welcome."_s);
    // The applied card is a new widget that offers Undo where Accept was.
    card = part(aiTurnKey(id));
    EXPECT_TRUE(labelsOf(card).contains(texts().aiApplied()));
    EXPECT_FALSE(partIn(card, aiAcceptKey));

    click(partIn(card, aiUndoKey));
    settle();
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::reverted);
    EXPECT_EQ(editor.script, before);

    // Redo writes the same proposal once more, without another request to the assistant.
    click(partIn(part(aiTurnKey(id)), aiRedoKey));
    settle();
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::accepted);
    EXPECT_EQ(editor.script, u"Good evening, friends, and welcome."_s);
}

TEST_F(AiPanelFlowTest, ARejectedProposalIsDismissedAndKeepsNoButtons)
{
    make();
    const AiTurn *turn = proposeDraft(u"A new opening."_s);
    ASSERT_TRUE(turn);
    const quint64 id = turn->id;
    click(partIn(viewOf(turn), aiRejectKey));
    settle();
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::rejected);
    QWidget *card = part(aiTurnKey(id));
    EXPECT_FALSE(partIn(card, aiAcceptKey));
    EXPECT_FALSE(partIn(card, aiRejectKey));
    EXPECT_TRUE(labelsOf(card).contains(texts().aiDismissed()));
    // Dismissing must not reach the editor at all, so its record of replacements stays empty.
    EXPECT_TRUE(editor.replaced.isEmpty());
}

TEST_F(AiPanelFlowTest, ChipsStartEditsAndAProposalOffersItsFollowUps)
{
    // Replaces the fixture's short script before the panel is made, so the rewriting chips are
    // offered and the draft chip is not.
    editor.script = longScript;
    make();
    for (const AiChipKind kind : {AiChipKind::rewrite, AiChipKind::shorten, AiChipKind::warmer})
        EXPECT_TRUE(shown(aiChipKey(kind)));
    EXPECT_FALSE(shown(aiChipKey(AiChipKind::draft)));

    click(aiChipKey(AiChipKind::shorten));
    settle();
    ASSERT_EQ(assistant.requests().size(), 1);
    // The thread shows the chip's short label, while the request carries the full prompt for it.
    EXPECT_EQ(shownText(viewOf(lastTurn([](const AiTurn &t) { return t.user() != nullptr; }))),
              texts().aiActionShorten());
    EXPECT_EQ(assistant.last().messages.last().content, AssistantPrompts::chipPrompt(AiChipKind::shorten));
    answer({u"Good evening. Tonight: the harbour, the bridge and the market."_s});

    for (const AiChipKind kind :
         {AiChipKind::followupShorter, AiChipKind::followupWarmer, AiChipKind::followupFormal})
        EXPECT_TRUE(shown(aiChipKey(kind)));
    // An open proposal swaps the chips: the follow-ups stand in for the ones that start an edit.
    EXPECT_FALSE(shown(aiChipKey(AiChipKind::shorten)));
    // Taken before the follow-up is clicked, since after it the newest edit is another turn.
    const quint64 first = lastEdit()->id;
    click(aiChipKey(AiChipKind::followupWarmer));
    settle();
    EXPECT_EQ(model->turn(first)->edit()->status, AiEditStatus::superseded)
        << "the follow-up refines the proposal";
    // One request for the first chip and one for the follow-up.
    EXPECT_EQ(assistant.requests().size(), 2);
}

TEST_F(AiPanelFlowTest, EscapeEndsRefiningFirstAndThenRejectsTheNewestProposal)
{
    make();
    const AiTurn *turn = proposeDraft(u"A warmer opening."_s);
    ASSERT_TRUE(turn);
    const quint64 id = turn->id;
    // Refining is a mode of the composer, not a state of the proposal: the line and the
    // placeholder change while the card stays proposed.
    click(partIn(viewOf(turn), aiRefineKey));
    settle();
    EXPECT_TRUE(shown(aiRefineLineKey));
    EXPECT_EQ(composer()->placeholderText(), texts().aiRefinePlaceholder());
    EXPECT_TRUE(composer()->hasFocus()) << "refining gives the composer the focus";

    // The first Escape only leaves the mode; the proposal must survive it.
    QTest::keyClick(composer(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shown(aiRefineLineKey));
    EXPECT_EQ(composer()->placeholderText(), texts().aiComposerPlaceholder());
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::proposed);

    // With no refinement to end, the same key now falls through to the proposal.
    QTest::keyClick(composer(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::rejected);
}

TEST_F(AiPanelFlowTest, TheRefineLineClosesByItsMarkAndARefinementSupersedes)
{
    make();
    const AiTurn *turn = proposeDraft(u"An opening."_s);
    ASSERT_TRUE(turn);
    const quint64 id = turn->id;
    click(partIn(viewOf(turn), aiRefineKey));
    settle();
    // Closing the line gives up the refinement but not the proposal, which is why its card can be
    // refined again below.
    click(aiRefineEndKey);
    settle();
    EXPECT_FALSE(model->refining());
    EXPECT_FALSE(shown(aiRefineLineKey));

    click(partIn(part(aiTurnKey(id)), aiRefineKey));
    settle();
    type(u"Name the town"_s);
    pressSend();
    // The old proposal is superseded as soon as the refinement is sent, before any answer to it
    // arrives.
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::superseded);
    EXPECT_FALSE(shown(aiRefineLineKey));
}

TEST_F(AiPanelFlowTest, TheRailAsksToOpenAndTheCollapseButtonToClose)
{
    AiPanelInputs given = inputs();
    // The panel starts closed, so only the rail is there to click.
    given.open = false;
    make(std::move(given));
    EXPECT_TRUE(shown(aiRailKey));
    EXPECT_FALSE(shown(aiComposerKey));
    EXPECT_EQ(panel->width(), AiPanel::railWidth);

    QWidget *rail = part(aiRailKey);
    QTest::mouseClick(rail, Qt::LeftButton, {}, QPoint(rail->width() / 2, rail->height() - 20));
    settle();
    // The panel only asks to be opened; the fixture's callback records the wish and sets it on the
    // model, and the width follows from that.
    EXPECT_EQ(openRequests, QList<bool>{true});
    EXPECT_TRUE(shown(aiComposerKey));
    EXPECT_EQ(panel->width(), AiPanel::openWidth);

    click(aiCollapseKey);
    settle();
    EXPECT_EQ(openRequests, (QList<bool>{true, false}));
    EXPECT_TRUE(shown(aiRailKey));
}

TEST_F(AiPanelFlowTest, TheModelChipOpensTheMenuAndARowChoosesTheModel)
{
    // Fixes which row carries the check mark, so the test does not depend on how a default would
    // be picked.
    assistant.defaultId = AiModel::builtIn().first().id;
    make();
    const QList<AiModel> &offered = model->models();
    // The second model is chosen below, so there have to be at least two.
    ASSERT_GE(offered.size(), 2);
    ASSERT_TRUE(shown(aiModelChipKey));
    EXPECT_FALSE(shown(aiModelMenuKey));

    click(aiModelChipKey);
    settle();
    ASSERT_TRUE(shown(aiModelMenuKey));
    EXPECT_EQ(part(aiModelChipKey)->findChild<DeskIcon *>()->name(), u"chevronUp"_s);
    for (const AiModel &each : offered) {
        QWidget *row = part(aiModelRowKey(each.id));
        ASSERT_TRUE(row) << each.id.toStdString();
        const auto *check = row->findChild<DeskIcon *>();
        ASSERT_TRUE(check);
        // Every row has a check icon, so what counts is whether it shows, and that must hold for
        // the default model alone.
        EXPECT_EQ(check->isVisibleTo(row), each.id == *assistant.defaultId) << each.id.toStdString();
    }
    EXPECT_LE(part(aiModelMenuKey)->height(), 260 + 8);

    // A copy, because `offered` refers to the model's own list.
    const AiModel chosen = offered.at(1);
    click(aiModelRowKey(chosen.id));
    settle();
    EXPECT_EQ(model->model()->id, chosen.id);
    EXPECT_FALSE(shown(aiModelMenuKey));
    // Choosing a row also saves the model as the default, once.
    EXPECT_EQ(assistant.savedDefaults, QStringList{chosen.id});
    const auto *name = part(aiModelChipKey)->findChild<QLabel *>();
    ASSERT_TRUE(name);
    // The chip has room for 150 px of the name, so a long one is compared in its shortened form.
    EXPECT_EQ(name->text(), name->fontMetrics().elidedText(chosen.name, Qt::ElideRight, 150));
}

TEST_F(AiPanelFlowTest, TheConnectScreenOpensTheKeySettingsAndTheKeyStartsThePanel)
{
    assistant.state = AiConnectionState::disconnected;
    make();
    EXPECT_TRUE(shown(aiConnectScreenKey));
    EXPECT_FALSE(shown(aiComposerKey)) << "no composer while disconnected";
    EXPECT_FALSE(shown(aiModelChipKey));

    // Changed before the click to play a user who enters a key in the settings: the fixture's
    // settings only count the call and return, and the panel then has to find the new state by
    // itself.
    assistant.state = AiConnectionState::byok;
    click(aiConnectKey);
    // The state is read anew asynchronously, so the test waits for the first-run screen instead of
    // checking at once.
    ASSERT_TRUE(waitUntil([&] { return shown(aiFirstRunKey); }));
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_FALSE(shown(aiConnectScreenKey));
    EXPECT_TRUE(shown(aiComposerKey));
}

TEST_F(AiPanelFlowTest, AWriterThatIsAbsentLeavesOnlyRejectWithTheReadOnlyNote)
{
    CaptureDocument document(longScript);
    editor.selection = document.capture(u"the new bridge over the river"_s);
    AiPanelInputs given = inputs();
    // Takes away only the writer for selections; the proposal below targets a selection, so it is
    // the one affected.
    given.editor.applySelection = nullptr;
    make(std::move(given));
    click(aiChipKey(AiChipKind::rewrite));
    answer({u"the bridge across the river"_s});
    const AiTurn *turn = lastEdit();
    ASSERT_TRUE(turn);
    // Makes sure the captured selection was used; a whole-script proposal would not need the
    // missing writer.
    ASSERT_EQ(turn->edit()->target, AiEditTarget::selection);
    QWidget *card = viewOf(turn);
    EXPECT_TRUE(partIn(card, aiReadOnlyNoteKey));
    EXPECT_TRUE(partIn(card, aiRejectKey));
    EXPECT_FALSE(partIn(card, aiAcceptKey));
    EXPECT_FALSE(partIn(card, aiRefineKey));
}

TEST_F(AiPanelFlowTest, AWriteTheEditorRefusesMakesTheCardStaleAndKeepsAccept)
{
    CaptureDocument document(longScript);
    editor.script = longScript;
    editor.selection = document.capture(u"the market that opens at dawn"_s);
    // The writer is present but turns the change down, unlike the case above where there is none.
    // The card therefore learns of it only when Accept is pressed.
    editor.applyTakes = false;
    make();
    click(aiChipKey(AiChipKind::rewrite));
    answer({u"the dawn market"_s});
    const quint64 id = lastEdit()->id;
    click(partIn(viewOf(lastEdit()), aiAcceptKey));
    settle();
    EXPECT_EQ(model->turn(id)->edit()->status, AiEditStatus::stale);
    QWidget *card = part(aiTurnKey(id));
    EXPECT_EQ(shownText(card, aiStaleNoteKey), texts().aiCouldntApply());
    EXPECT_TRUE(partIn(card, aiAcceptKey)) << "Accept tries again";
}

TEST_F(AiPanelFlowTest, ScrollingToTheEndRunsItsCurveOnTheThread)
{
    make();
    // Eight exchanges make the thread taller than its view; without that there would be nothing to
    // scroll and the comparisons below would hold at zero.
    for (int i = 0; i < 8; ++i) {
        type(u"Message %1 with enough words to take up a line or two in the thread"_s.arg(i));
        pressSend();
        answer({u"An answer of some length that wraps over more than one line of the panel."_s});
    }
    QVariantAnimation *scroll = panel->scrollAnimation();
    EXPECT_EQ(scroll->duration(), AiPanel::scrollMs);
    const QEasingCurve curve = scroll->easingCurve();
    EXPECT_EQ(curve.type(), QEasingCurve::BezierSpline);
    // Halfway through its time the scroll must have covered between 84 and 96 percent of the way;
    // a linear curve would give 0.5.
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.9, 0.06) << "a quick start that settles";
    auto *thread = part(aiThreadKey)->findChild<QScrollArea *>();
    ASSERT_TRUE(thread);
    QScrollBar *bar = thread->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Jumps to the last frame instead of waiting, so the test does not depend on the clock. The
    // bar must then stand at the animation's end value, and that value must be the very bottom.
    scroll->setCurrentTime(scroll->duration());
    EXPECT_EQ(bar->value(), scroll->endValue().toInt());
    EXPECT_EQ(scroll->endValue().toInt(), bar->maximum());
}

} // namespace
