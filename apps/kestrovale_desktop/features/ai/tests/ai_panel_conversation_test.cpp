/*
 * Drives the panel's conversation against a scripted assistant and a recording editor. A test sets
 * the scripted state, builds the panel with `make`, starts a request with `say` or a chip, and
 * then queues pieces that reach the panel when `play` or `answer` lets the event loop run. What
 * follows is compared mainly as the thread written out in short strings, beside the messages and
 * system prompt the request carried. The order matters: state set after `make` is seen only by a
 * later load, and a queued piece can be overtaken by a stop.
 */
#include "ai_panel_fixture.h"

#include "kestrovale/ai/assistant_prompts.h"

namespace kestrovale::testing {
namespace {

using ConversationTest = AiPanelTest;

// In the written thread a chat that is still arriving ends in "…", and the mark goes when the
// answer ends. The message is trimmed before it is shown and sent, and the empty chat turn stands
// there before the first piece.
TEST_F(ConversationTest, AnAnswerGrowsPieceByPieceAndEnds)
{
    make();
    say(u"  How long is it?  "_s);
    EXPECT_TRUE(panel->composer().isEmpty());
    ASSERT_EQ(assistant.requests().size(), 1);
    const ScriptedAssistant::Request &request = assistant.last();
    EXPECT_EQ(request.messages, (QList<AiMessage>{{AiRole::user, u"How long is it?"_s}}));
    EXPECT_EQ(request.model, panel->model());
    EXPECT_EQ(request.system, AssistantPrompts::agentSystem(threeParagraphs, std::nullopt, true));
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:How long is it?"_s, u"chat:…"_s}));

    assistant.send(assistant.last(), u"About"_s);
    assistant.send(assistant.last(), u" a minute."_s);
    play();
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:How long is it?"_s, u"chat:About a minute.…"_s}));
    answer({});
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:How long is it?"_s, u"chat:About a minute."_s}));
}

// One answer cut into pieces, with the thread expected at two moments: when all the pieces are in,
// and after the end, when proposals are cleaned and settled.
struct LiveParseCase {
    const char *name;
    bool withSelection;
    QStringList pieces;
    /// The thread while the last piece has arrived and the answer has not ended.
    QStringList arriving;
    QStringList ended;
};

class LiveParseTest : public AiPanelTest, public ::testing::WithParamInterface<LiveParseCase>
{};

TEST_P(LiveParseTest, TheAnswerIsReadAfterEveryPiece)
{
    const LiveParseCase &c = GetParam();
    CaptureDocument document(threeParagraphs);
    if (c.withSelection)
        editor.selection = document.capture(u"old harbour wall"_s);
    make();
    say(u"Go"_s);
    // The pieces are only queued here and `play` delivers them all, so the thread is compared once
    // after the last piece and not between them.
    for (const QString &piece : c.pieces)
        assistant.send(assistant.last(), piece);
    play();
    EXPECT_EQ(threadOf(*panel), c.arriving);
    answer({});
    EXPECT_EQ(threadOf(*panel), c.ended);
}

// Cutting "@@FIND@@" into "@@FI" and "ND@@" shows that the whole text so far is read, not each
// piece alone. Fences stay in a streaming card and are taken off at the end; a card holding
// nothing but quote marks is empty after that and goes. With a selection the find markers are
// plain words, while a rewrite becomes a card for the selection.
INSTANTIATE_TEST_SUITE_P(
    Answers, LiveParseTest,
    ::testing::Values(
        LiveParseCase{"PlainTalk",
                      false,
                      {u"It reads "_s, u"well."_s},
                      {u"user:Go"_s, u"chat:It reads well.…"_s},
                      {u"user:Go"_s, u"chat:It reads well."_s}},
        LiveParseCase{"FindAndReplaceMakesASectionCardAfterTheAnswer",
                      false,
                      {u"Shorter:\n@@FI"_s, u"ND@@\nthe old harbour wall\n@@REPLACE@@\nthe"_s, u" wall"_s},
                      {u"user:Go"_s, u"chat:Shorter:…"_s, u"edit:section:streaming:the wall"_s},
                      {u"user:Go"_s, u"chat:Shorter:"_s, u"edit:section:proposed:the wall"_s}},
        LiveParseCase{"FindWithoutReplaceShowsOnlyTheLeadIn",
                      false,
                      {u"Look:\n@@FIND@@\nthe old harbour"_s},
                      {u"user:Go"_s, u"chat:Look:…"_s},
                      {u"user:Go"_s, u"chat:Look:"_s}},
        LiveParseCase{"RewriteMakesAWholeScriptCard",
                      false,
                      {u"All of it:\n@@REWRITE@@\n```\nNew text.\n```"_s},
                      {u"user:Go"_s, u"chat:All of it:…"_s, u"edit:document:streaming:```\nNew text.\n```"_s},
                      {u"user:Go"_s, u"chat:All of it:"_s, u"edit:document:proposed:New text."_s}},
        LiveParseCase{"AProposalThatCleansToNothingGoes",
                      false,
                      {u"Here:\n@@REWRITE@@\n\"\"\"\n"_s},
                      {u"user:Go"_s, u"chat:Here:…"_s, u"edit:document:streaming:\"\"\"\n"_s},
                      {u"user:Go"_s, u"chat:Here:"_s}},
        LiveParseCase{"WithASelectionFindIsText",
                      true,
                      {u"See @@FIND@@ x @@REPLACE@@ y"_s},
                      {u"user:Go"_s, u"chat:See @@FIND@@ x @@REPLACE@@ y…"_s},
                      {u"user:Go"_s, u"chat:See @@FIND@@ x @@REPLACE@@ y"_s}},
        LiveParseCase{"WithASelectionRewriteMakesASelectionCard",
                      true,
                      {u"Tighter:\n@@REWRITE@@\nthe wall"_s},
                      {u"user:Go"_s, u"chat:Tighter:…"_s, u"edit:selection:streaming:the wall"_s},
                      {u"user:Go"_s, u"chat:Tighter:"_s, u"edit:selection:proposed:the wall"_s}}),
    [](const auto &row) { return std::string(row.param.name); });

// The card must remember the selected words and the very target they came from, since a later
// write goes to that target. The differences are taken against those words, not against the whole
// script.
TEST_F(ConversationTest, ASpawnedCardKeepsTheBaseItWasMadeWith)
{
    CaptureDocument document(threeParagraphs);
    editor.selection = document.capture(u"old harbour wall"_s);
    make();
    say(u"Tighten the selection"_s);
    EXPECT_EQ(assistant.last().system,
              AssistantPrompts::agentSystem(threeParagraphs, u"old harbour wall"_s, true));
    answer({u"Sure.\n@@REWRITE@@\nthe wall"_s});
    const AiEditTurn *edit = lastEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->baseText, u"old harbour wall"_s);
    EXPECT_EQ(edit->editTarget, editor.selection->target);
    EXPECT_FALSE(edit->pending);
    EXPECT_EQ(edit->diff, diffWords(u"old harbour wall"_s, u"the wall"_s));
}

// What had arrived when a second request came in, and how the first one's turns must look
// afterwards.
struct CancelCase {
    const char *name;
    /// How the first request starts: a message, or the "Rewrite" chip.
    bool chip;
    QStringList arrived;
    QStringList afterCancel;
};

class CancelTest : public AiPanelTest, public ::testing::WithParamInterface<CancelCase>
{};

TEST_P(CancelTest, ANewerRequestStopsTheOneInFlight)
{
    const CancelCase &c = GetParam();
    editor.script = threeParagraphs;
    make();
    if (c.chip)
        panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    else
        say(u"First"_s);
    for (const QString &piece : c.arrived)
        assistant.send(assistant.last(), piece);
    play();
    // A copy, because `last` answers with the newer request once "Second" is sent; the shared
    // channel still lets the copy steer the first answer.
    ScriptedAssistant::Request first = assistant.last();

    assistant.send(first, u" late"_s); // played only after the newer request started
    say(u"Second"_s);
    // The stop has already completed the first answer, so " late", still waiting in the queue, is
    // dropped when `play` reaches it.
    EXPECT_TRUE(first.stopped());
    play();
    QStringList expected = c.afterCancel;
    expected.append({u"user:Second"_s, u"chat:…"_s});
    EXPECT_EQ(threadOf(*panel), expected);
    EXPECT_FALSE(assistant.last().stopped());
    assistant.end(first);
    play();
    EXPECT_EQ(threadOf(*panel), expected) << "the stopped answer's end changes nothing";
}

// The three ways a stopped answer is left: a chat keeps its words and loses the "…", a card that
// grew out of a chat disappears while the lead-in stays, and a card asked for by a chip stays as
// rejected with the text it had.
INSTANTIATE_TEST_SUITE_P(
    InFlight, CancelTest,
    ::testing::Values(
        CancelCase{"AnAnswerKeepsWhatArrived", false, {u"Part"_s}, {u"user:First"_s, u"chat:Part"_s}},
        CancelCase{"ASpawnedCardGoes",
                   false,
                   {u"Lead\n@@REWRITE@@\nNew"_s},
                   {u"user:First"_s, u"chat:Lead"_s}},
        CancelCase{"AnEditRequestIsDismissedWithoutError",
                   true,
                   {u"New"_s},
                   {u"user:Rewrite"_s, u"edit:document:rejected:New"_s}}),
    [](const auto &row) { return std::string(row.param.name); });

// Ten rounds make twenty messages and q10 the twenty-first. The last sixteen start at index 5 of
// q0, a0, q1, a1, q2, a2, so the first one sent is a2, an answer and not a question.
TEST_F(ConversationTest, AfterTwentyMessagesARequestCarriesTheLastSixteen)
{
    make();
    for (int i = 0; i < 10; ++i) {
        say(u"q%1"_s.arg(i));
        answer({u"a%1"_s.arg(i)});
    }
    say(u"q10"_s);
    const QList<AiMessage> &sent = assistant.last().messages;
    ASSERT_EQ(sent.size(), 16);
    EXPECT_EQ(sent.first(), (AiMessage{AiRole::assistant, u"a2"_s}));
    EXPECT_EQ(sent.last(), (AiMessage{AiRole::user, u"q10"_s}));
}

// Both answers stay visible in the thread but are left out of what is sent, so the third request
// carries three user messages in a row.
TEST_F(ConversationTest, ABlankOrFailedAnswerIsNeverSentAgain)
{
    make();
    say(u"one"_s);
    answer({u"  \n "_s});
    say(u"two"_s);
    assistant.send(assistant.last(), u"Half an"_s);
    // Queued after the piece, so "Half an" is already in the turn when the failure is added to it.
    assistant.fail(assistant.last(), AiRequestException{.status = 0, .message = u"connection lost"_s});
    play();
    say(u"three"_s);
    EXPECT_EQ(
        assistant.last().messages,
        (QList<AiMessage>{{AiRole::user, u"one"_s}, {AiRole::user, u"two"_s}, {AiRole::user, u"three"_s}}));
    EXPECT_EQ(threadOf(*panel).mid(0, 4),
              (QStringList{u"user:one"_s, u"chat:  \n "_s, u"user:two"_s,
                           u"chat:Half an!failed:connection lost"_s}));
}

// An error as the service reports it, and the kind and words the turn must show for it.
struct FailureCase {
    const char *name;
    AiChatError error;
    AiTurnFailure shown;
};

class FailureTest : public AiPanelTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(FailureTest, AFailedAnswerIsWordedAndItsCardGoes)
{
    make();
    say(u"Shorten it"_s);
    assistant.send(assistant.last(), u"Sure\n@@REWRITE@@\nShort"_s);
    assistant.fail(assistant.last(), GetParam().error);
    play();
    // Two turns, the user's and the chat, mean that the card begun by the rewrite marker was taken
    // away again.
    ASSERT_EQ(panel->turns().size(), 2);
    const AiChatTurn *chat = panel->turns().last().chat();
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->streaming);
    EXPECT_EQ(chat->error, GetParam().shown);
}

// A message from the provider is shown as it came. An empty one falls back to the error's text
// form, which ends in a colon and a space because nothing follows. A missing key has a kind of its
// own and no words.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailureTest,
    ::testing::Values(FailureCase{"Refused",
                                  AiRequestException{.status = 429, .message = u"slow down"_s},
                                  {AiTurnFailure::Kind::requestFailed, u"slow down"_s}},
                      FailureCase{"Hosted",
                                  AiHostedException{.code = AiHostedErrorCode::quotaExceeded,
                                                    .message = u"quota"_s,
                                                    .status = 402},
                                  {AiTurnFailure::Kind::requestFailed, u"quota"_s}},
                      FailureCase{"WordlessFailureShowsItsTextForm",
                                  AiRequestException{.status = 500, .message = {}},
                                  {AiTurnFailure::Kind::requestFailed, u"AiRequestException(500): "_s}},
                      FailureCase{"KeyRemovedSinceTheLoad",
                                  AiNotConnectedException{},
                                  {AiTurnFailure::Kind::notConnected, {}}}),
    [](const auto &row) { return std::string(row.param.name); });

// Nothing sent also means nothing lost: the composer keeps its text, be it words without a
// connection or only white space with one.
TEST_F(ConversationTest, ABlankComposerOrNoConnectionSendsNothing)
{
    assistant.state = AiConnectionState::disconnected;
    make();
    say(u"Hello"_s);
    EXPECT_EQ(panel->composer(), u"Hello"_s);
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);

    assistant.state = AiConnectionState::byok;
    // The scripted state is read at each load, so the new one counts only after this call.
    panel->load();
    ASSERT_TRUE(waitUntil([&] { return panel->connection() == AiConnectionState::byok; }));
    say(u" \n\t"_s);
    EXPECT_TRUE(assistant.requests().isEmpty());
    EXPECT_TRUE(panel->turns().isEmpty());
    EXPECT_EQ(panel->composer(), u" \n\t"_s);
}

// The system prompt is made with false as its last argument here, where the tests that can edit
// pass true. Should the answer hold a replacement all the same, no card is made and the text from
// the marker on is not shown.
TEST_F(ConversationTest, ReadOnlyOffersNoChipsAndShowsOnlyTheLeadIn)
{
    make(/*readOnly=*/true);
    EXPECT_FALSE(panel->canEdit());
    EXPECT_TRUE(panel->chips().isEmpty());
    say(u"Fix it"_s);
    EXPECT_EQ(assistant.last().system, AssistantPrompts::agentSystem(threeParagraphs, std::nullopt, false));
    answer({u"I would say:\n@@FIND@@\nold harbour\n@@REPLACE@@\nnew harbour"_s});
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:Fix it"_s, u"chat:I would say:"_s}));
}

// The words are joined by two spaces and a line break, so the count comes out right only if a run
// of white space is one gap; splitting at single spaces would find empty words.
QString wordsOf(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(u"word"_s);
    return words.join(u"  \n"_s);
}

// A script, whether one of its words is selected, and the kinds of chips expected in that order.
struct ChipCase {
    const char *name;
    QString script;
    bool selection;
    QList<AiChipKind> chips;
};

class ChipTest : public AiPanelTest, public ::testing::WithParamInterface<ChipCase>
{};

TEST_P(ChipTest, TheChipsFollowTheScriptAndTheSelection)
{
    const ChipCase &c = GetParam();
    editor.script = c.script;
    CaptureDocument document(c.script);
    if (c.selection)
        editor.selection = document.capture(u"word"_s);
    make();
    QList<AiChipKind> kinds;
    for (const AiChip &chip : panel->chips()) {
        kinds.append(chip.kind);
        // With no card in the thread there is nothing for a chip to refine, so the field must be
        // empty.
        EXPECT_FALSE(chip.refines);
    }
    EXPECT_EQ(kinds, c.chips);
}

// The first two rows sit on either side of the limit: 24 words still offer a draft, 25 offer
// edits. The third has only three words, yet the selection decides and edits are offered, with one
// more chip than for the whole script.
INSTANTIATE_TEST_SUITE_P(
    Footers, ChipTest,
    ::testing::Values(
        ChipCase{"TwentyFourWordsAreShort", wordsOf(24), false, {AiChipKind::draft, AiChipKind::intro}},
        ChipCase{"TwentyFiveWordsAreNot",
                 wordsOf(25),
                 false,
                 {AiChipKind::rewrite, AiChipKind::shorten, AiChipKind::warmer}},
        ChipCase{"ASelection",
                 wordsOf(3),
                 true,
                 {AiChipKind::rewrite, AiChipKind::shorten, AiChipKind::warmer, AiChipKind::fixSpeaking}}),
    [](const auto &row) { return std::string(row.param.name); });

// The chip's label goes into the thread while its prompt goes to the assistant. Once the card is
// proposed and last, the chips carry its id.
TEST_F(ConversationTest, AProposedLastCardOffersFollowUpsThatRefineIt)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    EXPECT_EQ(assistant.last().messages,
              (QList<AiMessage>{{AiRole::user, AssistantPrompts::chipPrompt(AiChipKind::rewrite)}}));
    answer({u"Better text."_s});
    const quint64 card = lastTurnId();
    EXPECT_EQ(panel->chips(),
              (QList<AiChip>{{AiChipKind::followupShorter, card},
                             {AiChipKind::followupWarmer, card},
                             {AiChipKind::followupFormal, card}}));

    panel->tapChip(panel->chips().first(), u"Shorter"_s);
    // The old card is superseded as soon as the follow-up is sent, before any piece of the new
    // text, which is why the new card is still empty.
    EXPECT_EQ(threadOf(*panel),
              (QStringList{u"user:Rewrite"_s, u"edit:document:superseded:Better text."_s, u"user:Shorter"_s,
                           u"edit:document:streaming:"_s}));
    // The first proposal was not applied, so the new card is still measured against the script and
    // not against "Better text.".
    EXPECT_EQ(lastEdit()->baseText, threeParagraphs);
    EXPECT_EQ(assistant.last().system,
              AssistantPrompts::editSystem(threeParagraphs, AiEditTarget::document, threeParagraphs));
}

TEST_F(ConversationTest, AFollowUpOfACardNoLongerProposedStartsANewRequest)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    answer({u"Better text."_s});
    // Copied before the rejection, so that the tap below uses a chip whose card is no longer
    // proposed.
    const AiChip followUp = panel->chips().first();
    panel->reject(lastTurnId());
    panel->tapChip(followUp, u"Shorter"_s);
    // The card stays rejected instead of becoming superseded, and the request still gets a new
    // card.
    EXPECT_EQ(threadOf(*panel),
              (QStringList{u"user:Rewrite"_s, u"edit:document:rejected:Better text."_s, u"user:Shorter"_s,
                           u"edit:document:streaming:"_s}));
}

TEST_F(ConversationTest, EscapeEndsRefiningFirstThenRejectsTheNewestProposal)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    answer({u"One."_s});
    const quint64 older = lastTurnId();
    say(u"Again"_s);
    answer({u"Sure\n@@REWRITE@@\nTwo."_s});
    const quint64 newer = lastTurnId();
    // Refining the older card makes the order visible: the first Escape only ends the refining,
    // the second rejects the newer card though the older one was being refined, and the third
    // rejects the older.
    panel->beginRefine(older);

    panel->escape();
    EXPECT_FALSE(panel->refining());
    EXPECT_EQ(panel->turn(newer)->edit()->status, AiEditStatus::proposed);
    panel->escape();
    EXPECT_EQ(panel->turn(newer)->edit()->status, AiEditStatus::rejected);
    EXPECT_EQ(panel->turn(older)->edit()->status, AiEditStatus::proposed);
    panel->escape();
    EXPECT_EQ(panel->turn(older)->edit()->status, AiEditStatus::rejected);
    panel->escape(); // nothing left
}

TEST_F(ConversationTest, CollapsingKeepsTheAnswerArrivingAndClearsTheDocument)
{
    make();
    say(u"Hi"_s);
    panel->setOpen(false);
    // An empty highlight and an empty preview are how the panel clears its marks from the
    // document.
    EXPECT_EQ(editor.highlights.last(), AiHighlight{});
    EXPECT_EQ(editor.previews.last(), std::nullopt);
    // Counted after the panel closed, so that any preview caused by the answer arriving later
    // would show as a difference.
    const qsizetype previews = editor.previews.size();
    answer({u"Hello there."_s});
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:Hi"_s, u"chat:Hello there."_s}));
    EXPECT_EQ(editor.previews.size(), previews) << "a collapsed panel leaves the document alone";
    // `setOpen` changes the panel without calling back; only `requestOpen` reports a wish to open
    // or close.
    EXPECT_EQ(openRequests, QList<bool>{});
    panel->requestOpen(true);
    EXPECT_EQ(openRequests, QList<bool>{true});
}

// The piece and the end are queued while the panel lives and played after it is gone. Its
// destruction has to stop the answer, or the piece would be handed to a listener whose panel no
// longer exists.
TEST_F(ConversationTest, AnswersEndingAfterThePanelWentTouchNothing)
{
    make();
    say(u"Hi"_s);
    ScriptedAssistant::Request request = assistant.last();
    assistant.send(request, u"late"_s);
    assistant.end(request);
    panel.reset();
    EXPECT_TRUE(request.stopped());
    play();
}

// A provider to be asked about, and whether the panel knows it from its own model or has to learn
// it from the service.
struct ConsentCase {
    const char *name;
    /// The model the request goes to: the chosen one, or the service's
    /// current one when the connection offers none.
    bool modelsOffered;
    AiProvider provider;
};

class ConsentTest : public AiPanelTest, public ::testing::WithParamInterface<ConsentCase>
{};

TEST_P(ConsentTest, TheProviderIsAskedOnceAndARefusalChangesNothing)
{
    const ConsentCase &c = GetParam();
    consent->revoke();
    assistant.current = AiModel::byId(c.provider == AiProvider::openai ? u"gpt-5.2" : u"claude-sonnet-5");
    // An empty list leaves the panel without a model, so the provider must come from the service's
    // `current`.
    if (!c.modelsOffered)
        assistant.offered.clear();
    else
        assistant.offered = {assistant.current};
    make();

    consentAnswer = false;
    say(u"Hello"_s);
    // A refusal comes before any change: no request, no turn, the words still in the composer and
    // no consent stored.
    EXPECT_EQ(asked, QList<AiProvider>{c.provider});
    EXPECT_TRUE(assistant.requests().isEmpty());
    EXPECT_TRUE(panel->turns().isEmpty());
    EXPECT_EQ(panel->composer(), u"Hello"_s);
    EXPECT_FALSE(consent->allowed(c.provider));

    consentAnswer = true;
    // The composer still holds "Hello", so submitting again is enough; the refusal was not
    // remembered, and the question is put a second time.
    panel->submit();
    ASSERT_TRUE(waitUntil([&] { return assistant.requests().size() == 1; }));
    EXPECT_TRUE(consent->allowed(c.provider));
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:Hello"_s, u"chat:…"_s}));
    answer({u"Hi."_s});

    say(u"Again"_s);
    ASSERT_TRUE(waitUntil([&] { return assistant.requests().size() == 2; }));
    EXPECT_EQ(asked.size(), 2) << "asked once more after the refusal, then never";
}

INSTANTIATE_TEST_SUITE_P(Providers, ConsentTest,
                         ::testing::Values(ConsentCase{"ChosenAnthropic", true, AiProvider::anthropic},
                                           ConsentCase{"ChosenOpenAi", true, AiProvider::openai},
                                           ConsentCase{"TheServicesCurrentModel", false, AiProvider::openai}),
                         [](const auto &row) { return std::string(row.param.name); });

// The held answer keeps the question open. The chip and the second submit meanwhile are dropped
// rather than queued, so one question and one request remain after the yes.
TEST_F(ConversationTest, WhileConsentIsAskedFurtherRequestsAreDropped)
{
    consent->revoke();
    heldConsent = InlineOneShot<bool>::make();
    make();
    say(u"Hello"_s);
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    panel->submit();
    EXPECT_EQ(asked.size(), 1);
    heldConsent->complete(true);
    ASSERT_TRUE(waitUntil([&] { return assistant.requests().size() == 1; }));
    play();
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:Hello"_s, u"chat:…"_s}));
}

// The yes was given for Anthropic, but by then the chosen model is OpenAI's. The provider has to
// be looked at again after each answer, or the text would go to one that was not asked about.
TEST_F(ConversationTest, AModelPickedWhileConsentIsAskedIsAskedAboutInTurn)
{
    consent->revoke();
    const AiModel gpt = AiModel::byId(u"gpt-5.2");
    assistant.offered.append(gpt);
    heldConsent = InlineOneShot<bool>::make();
    make();
    ASSERT_EQ(panel->model()->provider, AiProvider::anthropic);
    say(u"Hello"_s);
    panel->selectModel(gpt);
    heldConsent->complete(true);
    ASSERT_TRUE(waitUntil([&] { return assistant.requests().size() == 1; }));
    EXPECT_EQ(asked, (QList<AiProvider>{AiProvider::anthropic, AiProvider::openai}));
    EXPECT_EQ(assistant.last().model, gpt);
    EXPECT_TRUE(consent->allowed(AiProvider::openai));
}

TEST_F(ConversationTest, ARefusedRefinementKeepsTheRefineTarget)
{
    make();
    panel->tapChip(AiChip{.kind = AiChipKind::rewrite}, u"Rewrite"_s);
    answer({u"One."_s});
    const quint64 card = lastTurnId();
    panel->beginRefine(card);
    // Revoked only now, because the card to refine needed a request that was let through.
    consent->revoke();
    consentAnswer = false;
    say(u"Shorter please"_s);
    EXPECT_EQ(panel->refining(), card);
    EXPECT_EQ(panel->turn(card)->edit()->status, AiEditStatus::proposed);
    // The one request is the rewrite that made the card. The refused one must leave the card
    // proposed and still the one being refined, so that the user can try again.
    EXPECT_EQ(assistant.requests().size(), 1);
}

TEST_F(ConversationTest, AConsentAnsweredAfterThePanelWentSendsNothing)
{
    consent->revoke();
    heldConsent = InlineOneShot<bool>::make();
    make();
    say(u"Hello"_s);
    // The panel goes while its question is open, so the yes below resumes a wait whose panel is
    // gone and must not send anything.
    panel.reset();
    heldConsent->complete(true);
    play();
    EXPECT_TRUE(assistant.requests().isEmpty());
}

} // namespace
} // namespace kestrovale::testing
