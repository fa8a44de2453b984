/*
 * Checks the passage tool's dialog from its opening to its answer: which questions come first,
 * where the AI runs, what each face shows, and what replacing, cancelling and failing lead to. A
 * test prepares the engines, makes the AI, opens the tool as a coroutine and drives it by clicks
 * and keys, with settle() carrying events and animations on after each step. What was sent is read
 * from the engines' tasks, what is shown from widgets found by key, and the outcome from answer
 * once closed() is true. Answers, stored choices and consent must be in place before the step that
 * uses them, because a fix can start running inside open().
 */
#include "kestrovale/desktop_ai_view/passage_tool_dialog.h"

#include "kestrovale/ai/testing/fake_engines.h"
#include "kestrovale/desktop_ai/testing/held_text_engine.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

/// Failures show texts as texts.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString script = u"Good evening. Teh harbour is quiet tonight. We start at eight."_s;

// Offsets into script: "Good evening." has 13 characters and a space follows, so 14 is the T of
// "Teh".
Passage middleSentence()
{
    return Passage::of(script, 14, 44);
}

/// A shown, active desk window speaking English, the app's AI over
/// scripted engines, and the passage tool opened over the window.
class PassageToolDialogTest : public TestFixture
{
protected:
    PassageToolDialogTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(900, 640);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus needs an active window, and both press() and the focus checks depend on
        // it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    /// Makes the AI: both doors unless `deviceOffered` is false.
    void makeAi(bool deviceOffered = true, QList<std::shared_ptr<TextEngine>> engines = {})
    {
        // No engines given means the fixture's two fakes. A test with a list of its own, such as
        // one held engine, replaces both.
        if (engines.isEmpty())
            engines = {device, cloud};
        // An unavailable engine and an unjudged model together close the device door. Switching
        // the availability alone, as one test does later, leaves the door open with no engine
        // behind it.
        device->setAvailable(deviceOffered);
        desk = std::make_unique<ScriptedDeskAi>(ScriptedDeskAiParts{.textEngines = engines,
                                                                    .judged = deviceOffered});
        // Text may leave unless a test asks for the question.
        desk->textConsent->allow(false);
    }

    // Makes the default AI if the test has made none, starts the dialog and settles it up to its
    // first wait for the user, or for an engine that is being held. The last outcome is cleared
    // first, since closed() would otherwise be true at once.
    void open(PassageTool tool)
    {
        if (!desk)
            makeAi();
        answered = false;
        answer.reset();
        // Everything goes in as parameters because the lambda object is gone after this statement,
        // while a coroutine keeps its parameters in its own frame. The references point at fixture
        // members, which TearDown() keeps alive until the coroutine has ended.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, std::shared_ptr<DesktopAi> ai,
                                                         PassageTool given, std::optional<QString> &into,
                                                         bool &done) -> QCoro::Task<void> {
            const auto asking = showPassageToolDialog(over, ai, u"en"_s, middleSentence(), given);
            into = co_await asking;
            done = true;
        }(window.get(), desk->ai, tool, answer, answered));
        settle();
    }

    /// Lets queued calls run and moves every modal past its entrance or exit.
    void settle()
    {
        // Finishing one modal can queue the work that opens the next, so events and transitions
        // take turns a few times instead of once.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            // The layer has no meta-object of its own: found among the widgets.
            for (QWidget *child : window->findChildren<QWidget *>())
                if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child))
                    overlay->transition()->finish();
        }
        // processEvents() leaves deferred deletes waiting, so they are sent here; otherwise closed
        // layers would remain among the window's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The part with that key on a modal that is not closing.
    template <typename T>
    T *part(QStringView key) const
    {
        // One key can be on two modals while the first is closing, so each match is followed up
        // its parents to its layer and passed over when that is on its way out. A match outside
        // any modal counts too.
        for (T *found : window->findChildren<T *>(key.toString())) {
            QWidget *up = found;
            while (up && !dynamic_cast<DeskModalOverlay *>(up))
                up = up->parentWidget();
            auto *overlay = dynamic_cast<DeskModalOverlay *>(up);
            if (!overlay || !overlay->isClosing())
                return found;
        }
        return nullptr;
    }
    QWidget *card() const { return part<QWidget>(passageToolKey); }
    DeskButton *button(QStringView key) const { return part<DeskButton>(key); }
    bool shown(QStringView key) const
    {
        // Being found is not enough: the instruction, for one, stays in the card but is hidden
        // during a run.
        QWidget *found = part<QWidget>(key);
        return found && found->isVisible();
    }
    QPlainTextEdit *instruction() const { return part<QPlainTextEdit>(passageAskKey); }
    QString wordsOf(QStringView key) const
    {
        // The key belongs to a view with the editor inside it. A missing view and an empty one
        // both give empty text.
        QWidget *view = part<QWidget>(key);
        auto *editor = view ? view->findChild<QTextEdit *>() : nullptr;
        return editor ? editor->toPlainText() : QString();
    }
    /// The card's primary, Try again, ... as the user sees them now.
    QStringList buttonsShown() const
    {
        // The keys come in the order of this list, whatever the layout, so expected lists must be
        // written in the same order.
        QStringList keys;
        for (QStringView key :
             {passageWhereKey, passageCancelKey, passageAgainKey, passageGoKey, passageReplaceKey})
            if (shown(key))
                keys.append(key.toString());
        return keys;
    }
    void click(QStringView key)
    {
        // Settled before returning, so the next line sees what the click led to. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        QWidget *pressed = part<QWidget>(key);
        ASSERT_TRUE(pressed) << key.toString().toStdString();
        ASSERT_TRUE(pressed->isVisible()) << key.toString().toStdString();
        QTest::mouseClick(pressed, Qt::LeftButton);
        settle();
    }
    /// A key as the card hears it: on the widget that has the focus.
    void press(Qt::Key key)
    {
        // Going through the focus also checks it: Enter or Escape works here only if the dialog
        // has put the focus where it belongs.
        QWidget *target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key);
        settle();
    }
    void type(const QString &text)
    {
        // Adds to what is already written instead of replacing it, and leaves the focus in the
        // field for a press() that follows.
        ASSERT_TRUE(instruction());
        instruction()->setFocus();
        QTest::keyClicks(instruction(), text);
        settle();
    }
    /// Answers the where-to-run question: picks `door` and leaves or clears
    /// the remember box.
    void chooseWhere(QStringView option, bool remember = true)
    {
        ASSERT_TRUE(shown(u"desk-ai-where")) << "the where-to-run question is shown";
        click(option);
        // The box is ticked when the question opens, so one click clears it.
        if (!remember)
            click(u"desk-ai-where-remember");
        click(u"desk-ai-where-go");
    }
    bool closed()
    {
        // Waits for the coroutine to end, not for the card to vanish. The answer is written just
        // before, so tests read it after this.
        return waitUntil([this] { return answered; });
    }
    QString failureText() const
    {
        // A label that exists but is hidden counts as no failure.
        auto *label = part<QLabel>(passageFailureKey);
        return label && label->isVisible() ? label->text() : QString();
    }

    void TearDown() override
    {
        // Destroying the window has to end a dialog that is still open. The coroutine is then
        // waited for, before the members it refers to are destroyed.
        window.reset();
        if (running) {
            EXPECT_TRUE(closed());
        }
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Made with the fixture, ahead of any AI, so a test can queue or hold answers before makeAi()
    // and open() start a run.
    std::shared_ptr<FakeTextEngine> device = FakeTextEngine::onDevice();
    std::shared_ptr<FakeTextEngine> cloud = FakeTextEngine::inCloud();
    std::unique_ptr<ScriptedDeskAi> desk;
    std::unique_ptr<QCoro::Task<void>> running;
    std::optional<QString> answer;
    bool answered = false;
};

TEST_F(PassageToolDialogTest, TheFixToolWithOneDoorRunsAtOnceAndReplaceGivesTheText)
{
    makeAi(false);
    // Queued before open(), because with one door the fix runs at once.
    cloud->answer(u"The harbour is quiet tonight."_s);
    open(PassageTool::fix);

    EXPECT_FALSE(shown(u"desk-ai-where")) << "one door asks nothing";
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->width(), 520);
    ASSERT_EQ(cloud->tasks().size(), 1);
    EXPECT_TRUE(std::holds_alternative<FixText>(cloud->tasks().first()));
    EXPECT_EQ(wordsOf(passageResultKey), u"The harbour is quiet tonight."_s);
    EXPECT_EQ(buttonsShown(),
              (QStringList{passageCancelKey.toString(), passageAgainKey.toString(),
                           passageReplaceKey.toString()}))
        << "no where button with one door";
    // With Replace as the main button, Try again steps back to tinted; after a failure, with no
    // Replace beside it, it is filled.
    EXPECT_EQ(button(passageAgainKey)->options().kind, DeskButtonKind::tinted);

    click(passageReplaceKey);
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, u"The harbour is quiet tonight."_s);
}

TEST_F(PassageToolDialogTest, TheFixToolWithTwoDoorsAsksFirstAndADismissedQuestionOpensNothing)
{
    // The default AI has both doors and nothing stored for the fix, so the question comes before
    // the card.
    open(PassageTool::fix);
    EXPECT_TRUE(shown(u"desk-ai-where"));
    EXPECT_FALSE(card()) << "the dialog waits for the answer";

    click(u"desk-ai-where-cancel");
    ASSERT_TRUE(closed());
    EXPECT_FALSE(answer);
    EXPECT_FALSE(card());
    EXPECT_TRUE(device->tasks().isEmpty() && cloud->tasks().isEmpty());
}

TEST_F(PassageToolDialogTest, TheFixToolRunsWhereTheQuestionSaid)
{
    open(PassageTool::fix);
    chooseWhere(u"desk-ai-where-option-device");
    ASSERT_TRUE(card());
    EXPECT_EQ(device->tasks().size(), 1);
    EXPECT_TRUE(cloud->tasks().isEmpty());
    // The where button names the place of this run, taken from the answer just given.
    EXPECT_EQ(button(passageWhereKey)->label(), u"On this device"_s);
    EXPECT_EQ(button(passageWhereKey)->options().icon, u"monitor"_s);
}

TEST_F(PassageToolDialogTest, RewritesPrimaryAndTryAgainStayDisabledWhileTheInstructionIsBlank)
{
    desk = nullptr;
    makeAi();
    // With the cloud stored, Enter starts the run with no question in between.
    desk->ai->choices().choose(AiAction::rewrite, AiWhere::cloud);
    // Unlike the fix, a rewrite opens its card without running, as it needs an instruction first.
    open(PassageTool::rewrite);
    ASSERT_TRUE(card());
    EXPECT_TRUE(waitUntil([this] { return instruction()->hasFocus(); })) << "the instruction has the focus";
    EXPECT_EQ(instruction()->placeholderText(), u"How to change it: shorter, simpler, more formal…"_s);
    EXPECT_EQ(button(passageGoKey)->label(), u"Rewrite with AI"_s);
    EXPECT_TRUE(button(passageGoKey)->isDisabledState());

    type(u"   "_s);
    EXPECT_TRUE(button(passageGoKey)->isDisabledState()) << "only spaces";
    press(Qt::Key_Return);
    EXPECT_TRUE(cloud->tasks().isEmpty()) << "Enter does nothing either";

    type(u"shorter"_s);
    EXPECT_FALSE(button(passageGoKey)->isDisabledState());
    cloud->answer(AiFailure(AiFailureKind::failed));
    press(Qt::Key_Return);
    ASSERT_EQ(cloud->tasks().size(), 1);
    // The field holds three spaces and then the word, but the task carries only "shorter": the
    // blanks around it are trimmed.
    EXPECT_EQ(std::get<RewriteText>(cloud->tasks().first()).instruction, u"shorter"_s);
    EXPECT_EQ(failureText(), u"The AI could not do it. Try again."_s);
    EXPECT_FALSE(button(passageAgainKey)->isDisabledState());

    // Try again follows the same rule as the first start: an emptied field disables it, even
    // straight after a run.
    instruction()->clear();
    settle();
    EXPECT_TRUE(button(passageAgainKey)->isDisabledState());
}

TEST_F(PassageToolDialogTest, TheWhereButtonBeforeAnInstructionOnlyChangesItsLabel)
{
    open(PassageTool::rewrite);
    ASSERT_TRUE(card());
    EXPECT_EQ(button(passageWhereKey)->label(), u"Ask every time"_s);

    click(passageWhereKey);
    // The place is picked but not remembered: the label changes, while the stored choice stays
    // empty.
    chooseWhere(u"desk-ai-where-option-device", false);
    EXPECT_TRUE(device->tasks().isEmpty() && cloud->tasks().isEmpty()) << "nothing runs";
    EXPECT_EQ(button(passageWhereKey)->label(), u"On this device"_s);
    EXPECT_FALSE(desk->ai->choices().whereFor(AiAction::rewrite)) << "not remembered";

    // A place picked ahead and not remembered does not settle the next start. The question returns
    // and can be answered otherwise: the device before, the cloud now.
    type(u"shorter"_s);
    click(passageGoKey);
    EXPECT_TRUE(shown(u"desk-ai-where")) << "the next start asks again";
    chooseWhere(u"desk-ai-where-option-cloud", false);
    EXPECT_EQ(cloud->tasks().size(), 1);
    EXPECT_EQ(button(passageWhereKey)->label(), u"In the cloud"_s);
}

TEST_F(PassageToolDialogTest, TryAgainAfterAFailureReusesTheWayWithoutAsking)
{
    open(PassageTool::rewrite);
    type(u"simpler"_s);
    click(passageGoKey);
    // Taken in order: the busy failure by the first run, the text by Try again. They can still be
    // queued after the click on Go, because the run waits for the question.
    cloud->answer(AiFailure(AiFailureKind::busy));
    cloud->answer(u"Quiet harbour tonight."_s);
    chooseWhere(u"desk-ai-where-option-cloud", false);
    EXPECT_EQ(failureText(), u"The AI is busy with other work. Try again in a moment."_s);
    EXPECT_EQ(buttonsShown(),
              (QStringList{passageWhereKey.toString(), passageCancelKey.toString(),
                           passageAgainKey.toString()}));
    EXPECT_EQ(button(passageAgainKey)->options().kind, DeskButtonKind::filled);

    // The way of the failed run is kept for the retry, although the box was cleared and nothing
    // was stored.
    click(passageAgainKey);
    EXPECT_FALSE(shown(u"desk-ai-where")) << "no question";
    EXPECT_EQ(cloud->tasks().size(), 2);
    EXPECT_EQ(wordsOf(passageResultKey), u"Quiet harbour tonight."_s);
}

TEST_F(PassageToolDialogTest, CancelDuringARewriteKeepsTheDialogAndTheInstruction)
{
    TestGate late;
    // The gate holds back the cloud's answer, so the card stays in its running face until
    // late.open().
    cloud->holdAt(&late);
    desk = nullptr;
    makeAi();
    desk->ai->choices().choose(AiAction::rewrite, AiWhere::cloud);
    open(PassageTool::rewrite);
    type(u"more formal"_s);
    press(Qt::Key_Return);
    ASSERT_EQ(cloud->tasks().size(), 1);
    EXPECT_EQ(buttonsShown(), QStringList{passageCancelKey.toString()}) << "only Cancel while running";
    EXPECT_TRUE(shown(passageWaitingKey));
    EXPECT_FALSE(instruction()->isVisible());
    // The instruction is hidden during the run, so the focus has to move to the card, or the
    // Escape below would not reach the dialog.
    EXPECT_TRUE(card()->hasFocus()) << "the dialog holds the keys while the AI works";

    // Escape here ends the run and not the dialog: a rewrite goes back to its instruction. A fix
    // has none to go back to, and cancelling it closes the dialog.
    press(Qt::Key_Escape);
    EXPECT_TRUE(card()) << "the dialog stays";
    EXPECT_FALSE(answer);
    EXPECT_EQ(instruction()->toPlainText(), u"more formal"_s);
    EXPECT_TRUE(instruction()->hasFocus());
    EXPECT_EQ(buttonsShown(),
              (QStringList{passageWhereKey.toString(), passageCancelKey.toString(), passageGoKey.toString()}))
        << "the ready face";

    // The answer arrives after the cancel: it is queued, then let through the gate, and must not
    // bring up the result face.
    cloud->answer(u"Late words."_s);
    late.open();
    settle();
    EXPECT_FALSE(shown(passageResultKey)) << "the late answer is dropped";
    EXPECT_TRUE(shown(passageGoKey));
}

TEST_F(PassageToolDialogTest, CancelDuringAFixClosesWithNoChange)
{
    TestGate late;
    cloud->holdAt(&late);
    makeAi(false);
    open(PassageTool::fix);
    ASSERT_EQ(cloud->tasks().size(), 1);
    ASSERT_TRUE(shown(passageWaitingKey));

    click(passageCancelKey);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(answer);
    // Closing the dialog also stops the work: the engine is told to cancel, and just once.
    EXPECT_EQ(cloud->cancels(), 1);
    late.open();
    settle();
    EXPECT_FALSE(card());
}

TEST_F(PassageToolDialogTest, AFailureOnThisComputerNeverOffersThisComputer)
{
    // Offline is a failure that brings the offer when it comes from the cloud, so here only the
    // place of the run keeps the offer away.
    device->answer(AiFailure(AiFailureKind::offline));
    desk = nullptr;
    makeAi();
    desk->ai->choices().choose(AiAction::fix, AiWhere::device);
    open(PassageTool::fix);
    EXPECT_EQ(device->tasks().size(), 1);
    EXPECT_FALSE(shown(u"desk-ai-where"));
    EXPECT_FALSE(failureText().isEmpty());
}

TEST_F(PassageToolDialogTest, AnOfflineCloudOffersThisComputerAndRunsThereWhenTaken)
{
    // The first run fails in the cloud with the device door still open, so the offer appears.
    // Taking it runs the same fix on the device, which has its own answer queued.
    cloud->answer(AiFailure(AiFailureKind::offline));
    device->answer(u"Fixed here."_s);
    desk = nullptr;
    makeAi();
    desk->ai->choices().choose(AiAction::fix, AiWhere::cloud);
    open(PassageTool::fix);
    ASSERT_EQ(cloud->tasks().size(), 1);
    ASSERT_TRUE(shown(u"desk-ai-where-failure")) << "the after-failure question";
    click(u"desk-ai-where-go");
    EXPECT_EQ(device->tasks().size(), 1);
    EXPECT_EQ(wordsOf(passageResultKey), u"Fixed here."_s);
    // The label follows the way that was really run, not the cloud choice stored at the start.
    EXPECT_EQ(button(passageWhereKey)->label(), u"On this device"_s);
}

TEST_F(PassageToolDialogTest, ADismissedOfferLeavesTheFailureShown)
{
    cloud->answer(AiFailure(AiFailureKind::offline));
    desk = nullptr;
    makeAi();
    desk->ai->choices().choose(AiAction::fix, AiWhere::cloud);
    open(PassageTool::fix);
    ASSERT_TRUE(shown(u"desk-ai-where-failure"));
    // Cancel closes only the offer; the dialog stays open with the failure of the cloud run.
    click(u"desk-ai-where-cancel");
    EXPECT_TRUE(device->tasks().isEmpty());
    EXPECT_EQ(failureText(), u"No connection — nothing was translated."_s);
}

TEST_F(PassageToolDialogTest, ADoorWithoutAnEngineClearsTheLastFailureAndRunsNothing)
{
    cloud->answer(AiFailure(AiFailureKind::failed));
    desk = nullptr;
    makeAi();
    desk->ai->choices().choose(AiAction::rewrite, AiWhere::cloud);
    open(PassageTool::rewrite);
    type(u"shorter"_s);
    press(Qt::Key_Return);
    ASSERT_FALSE(failureText().isEmpty());

    // The model can be had, but its engine is not there yet.
    device->setAvailable(false);
    // The model still counts as judged, so the device can be picked although its engine is
    // unavailable. The pick ends without a task, and the card returns to its ready face instead of
    // keeping a failure from another place.
    click(passageWhereKey);
    chooseWhere(u"desk-ai-where-option-device", false);
    EXPECT_TRUE(device->tasks().isEmpty());
    EXPECT_TRUE(failureText().isEmpty()) << "the earlier failure is cleared";
    EXPECT_EQ(buttonsShown(),
              (QStringList{passageWhereKey.toString(), passageCancelKey.toString(), passageGoKey.toString()}))
        << "the ready face";
}

TEST_F(PassageToolDialogTest, ARefusedConsentLeavesTheReadyFaceAndSendsNothing)
{
    desk = nullptr;
    makeAi();
    // Comes after makeAi(), which gives the consent itself.
    desk->textConsent->revoke();
    desk->ai->choices().choose(AiAction::rewrite, AiWhere::cloud);
    open(PassageTool::rewrite);
    type(u"shorter"_s);
    press(Qt::Key_Return);
    ASSERT_TRUE(shown(u"desk-ai-consent"));
    // A refusal is not a failure: nothing is sent, no failure text appears, and the start button
    // stays for another try.
    click(u"desk-ai-consent-not-now");
    EXPECT_TRUE(cloud->tasks().isEmpty());
    EXPECT_TRUE(shown(passageGoKey));
    EXPECT_TRUE(failureText().isEmpty());
}

TEST_F(PassageToolDialogTest, EscapeWithNothingRunningClosesWithNone)
{
    open(PassageTool::rewrite);
    type(u"shorter"_s);
    // With no run to cancel, Escape closes the dialog even though an instruction has been written.
    press(Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(answer);
}

TEST_F(PassageToolDialogTest, TheWordsGrowInPlainTextAndTheResultStartsAtTheTop)
{
    auto held = std::make_shared<HeldTextEngine>(AiEngines::cloudAssist.toString(), true);
    desk = nullptr;
    // The held engine takes the place of both fakes and only the cloud door is open, so the fix
    // starts at once and waits for the test to write.
    makeAi(false, {held});
    window->resize(900, 400);
    open(PassageTool::fix);
    ASSERT_TRUE(held->waiting());
    EXPECT_TRUE(shown(passageWaitingKey)) << "nothing written yet";
    EXPECT_FALSE(shown(passageWritingKey));

    // Markup first, to show that it is not rendered, then 40 more lines so that the text outgrows
    // its view.
    QString words = u"<b>Harbour</b> <a href=\"x\">link</a>"_s;
    for (int line = 0; line < 40; ++line)
        words += u"\nLine %1 of the growing answer."_s.arg(line);
    held->write(words);
    settle();
    ASSERT_TRUE(shown(passageWritingKey));
    EXPECT_FALSE(shown(passageWaitingKey));
    EXPECT_EQ(wordsOf(passageWritingKey), words) << "markup stays words";
    QWidget *view = part<QWidget>(passageWritingKey);
    // The view is capped at 42 percent of the window's height: 400 gives 168, with one pixel
    // allowed for rounding.
    EXPECT_LE(view->height(), int(window->height() * 0.42) + 1);
    auto *writingEditor = view->findChild<QTextEdit *>();
    EXPECT_GT(writingEditor->verticalScrollBar()->maximum(), 0) << "long enough to scroll";
    // While the text grows the view keeps to its end; the result below is expected to begin at the
    // top instead.
    EXPECT_EQ(writingEditor->verticalScrollBar()->value(), writingEditor->verticalScrollBar()->maximum())
        << "the newest words in sight";

    held->finish(words);
    settle();
    ASSERT_TRUE(shown(passageResultKey));
    auto *resultEditor = part<QWidget>(passageResultKey)->findChild<QTextEdit *>();
    EXPECT_EQ(resultEditor->verticalScrollBar()->value(), 0) << "a new result from its top";
    // The result can be selected with the mouse, but a link in it cannot be clicked.
    EXPECT_TRUE(resultEditor->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(resultEditor->textInteractionFlags() & Qt::LinksAccessibleByMouse);
}

TEST_F(PassageToolDialogTest, ALateAnswerAfterTheDialogClosedIsDropped)
{
    auto held = std::make_shared<HeldTextEngine>(AiEngines::cloudAssist.toString(), true);
    desk = nullptr;
    makeAi(false, {held});
    open(PassageTool::fix);
    ASSERT_TRUE(held->waiting());
    press(Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(answer);
    EXPECT_EQ(held->cancels(), 1);
    // The dialog's coroutine has already ended, so words that come now must neither bring the card
    // back nor fill the answer.
    held->finish(u"Too late."_s);
    settle();
    EXPECT_FALSE(answer);
}

} // namespace
