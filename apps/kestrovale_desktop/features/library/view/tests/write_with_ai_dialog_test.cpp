/*
 * Drives the write dialog with key presses and mouse clicks, as a user would, and checks what it
 * shows, what it sends to the engines and what it answers. A test sets up the AI if it needs
 * special doors, opens the dialog, asks, and then finishes the held engine by hand, so that each
 * state between request and answer can be looked at. The fixture runs the dialog as a coroutine
 * that stores the result and then raises a flag. Reopening with the same AI finds the kept
 * conversation, while a new AI starts without one.
 */
#include "kestrovale/library_view/write_with_ai_dialog.h"

#include "kestrovale/library_view/new_text_chooser.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desktop_ai/testing/held_text_engine.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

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

/// A cancelled write answers with a failure at once, which the writer drops.
std::shared_ptr<HeldTextEngine> answeringCancels(const QString &id, bool cloud)
{
    auto engine = std::make_shared<HeldTextEngine>(id, cloud);
    engine->setAnswersCancel(true);
    return engine;
}

/// A shown, active desk window speaking English, the app's AI over two
/// engines the test answers by hand, a library of texts for the style
/// list, and the write dialog opened over the window.
class WriteWithAiDialogTest : public TestFixture
{
protected:
    WriteWithAiDialogTest()
    {
        // Theme and language are installed before the window is shown. The window must also be
        // active, since press() relies on the application's focus widget. The check is an EXPECT
        // because googletest's fatal assertions cannot be used in a constructor.
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(900, 760);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    /// The doors the AI opens for writing; the cloud is the stored way when
    /// both are open, so that no test meets the where question by chance.
    void makeAi(bool deviceDoor, bool cloudDoor, std::optional<AiWhere> stored = AiWhere::cloud)
    {
        // The device engine is listed even with its door shut and is only marked unavailable. A
        // shut cloud door leaves the cloud engine out of the list altogether.
        device->setAvailable(deviceDoor);
        QList<std::shared_ptr<TextEngine>> engines{device};
        if (cloudDoor)
            engines.append(cloud);
        desk = std::make_unique<ScriptedDeskAi>(ScriptedDeskAiParts{.textEngines = engines,
                                                                    .judged = deviceDoor});
        desk->textConsent->allow(false);
        // With `nullopt` no way is stored, and with both doors open the first request then meets
        // the where question.
        if (stored)
            desk->ai->choices().choose(AiAction::write, *stored);
    }

    void open()
    {
        // An AI made earlier is used again, which lets a second open() in one test find the
        // conversation of the first. Both runs write to the same `answer` and `answered`, so the
        // earlier one must have closed before this is called.
        if (!desk)
            makeAi(true, true);
        answered = false;
        answer.reset();
        // The lambda captures nothing and gets everything as parameters: those are copied into the
        // coroutine's frame, while captures would die with the temporary lambda at the first
        // suspension. `answer` and `answered` go in by reference and must outlive the run.
        running = std::make_unique<QCoro::Task<void>>(
            [](QWidget *over, std::shared_ptr<DesktopAi> ai, std::shared_ptr<ScriptRepository> scripts,
               std::optional<QString> &into, bool &done) -> QCoro::Task<void> {
                const auto asking = showWriteWithAiDialog(over, ai, scripts);
                into = co_await asking;
                done = true;
            }(window.get(), desk->ai, library, answer, answered));
        settle();
    }

    /// Lets queued calls run and moves every modal past its entrance or exit.
    void settle()
    {
        // Finishing a transition can queue more work, such as the next step of a closing modal, so
        // events and transitions take turns for three rounds instead of one.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            for (QWidget *child : window->findChildren<QWidget *>())
                if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child))
                    overlay->transition()->finish();
        }
        // processEvents() alone does not carry out deleteLater() here, so those deletions are sent
        // by hand. Otherwise closed widgets would still be found by their keys.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T>
    T *part(QStringView key) const
    {
        // Climbs from each match to the modal around it and skips a match whose modal is closing,
        // so that a dialog on its way out is not mistaken for the one just opened. A match outside
        // any modal counts. Hidden widgets are found too, which is why shown() tests visibility
        // separately.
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
    QWidget *card() const { return part<QWidget>(deskWriteKey); }
    DeskButton *button(QStringView key) const { return part<DeskButton>(key); }
    bool shown(QStringView key) const
    {
        // False both for a part that does not exist and for one that is there but hidden. Tests
        // that need the part to be absent ask part() directly.
        QWidget *found = part<QWidget>(key);
        return found && found->isVisible();
    }
    QPlainTextEdit *field() const { return part<QPlainTextEdit>(deskWriteAskKey); }
    /// The plain words of a shown label.
    QString textOf(QStringView key) const
    {
        // A missing or hidden label gives an empty string, so comparing with QString() checks that
        // nothing is shown. The label's text is read as HTML and stripped, so markup and escapes
        // do not disturb the comparison.
        auto *label = part<QLabel>(key);
        if (!label || !label->isVisible())
            return QString();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    QStringList asksShown() const
    {
        QStringList shownAsks;
        // Counts up from key 0 and stops at the first missing one, so the bubbles must be numbered
        // without gaps. A hidden bubble would still add an empty entry.
        for (int i = 0; part<QLabel>(deskWriteAskedKey(i)); ++i)
            shownAsks.append(textOf(deskWriteAskedKey(i)));
        return shownAsks;
    }
    QStringList buttonsShown() const
    {
        QStringList keys;
        // The result follows the order of this list, not the layout on screen, and expected lists
        // in the tests must be written in the same order.
        for (QStringView key : {deskWriteCancelKey, deskWriteStyleKey, deskWriteStyleClearKey,
                                deskWriteStepBackKey, deskWriteSaveKey, deskWriteSendKey})
            if (shown(key))
                keys.append(key.toString());
        return keys;
    }
    void click(QStringView key)
    {
        // The fatal checks end only this helper, not the test that called it. A disabled button
        // passes them, since it is still visible, which lets a test click one to show that nothing
        // happens.
        QWidget *pressed = part<QWidget>(key);
        ASSERT_TRUE(pressed) << key.toString().toStdString();
        ASSERT_TRUE(pressed->isVisible()) << key.toString().toStdString();
        QTest::mouseClick(pressed, Qt::LeftButton);
        settle();
    }
    /// A key as the dialog hears it: on the widget that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // While a request runs the field is hidden and the focus is elsewhere, so keys go to the
        // real focus widget and not to a fixed one.
        QWidget *target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key, modifiers);
        settle();
    }
    void type(const QString &text)
    {
        ASSERT_TRUE(field());
        // Text goes in at the cursor and adds to what is there; ask() clears the field first.
        field()->setFocus();
        QTest::keyClicks(field(), text);
        settle();
    }
    /// Types the instruction and sends it with Enter.
    void ask(const QString &instruction)
    {
        // A failed or cancelled instruction stays in the field, and without this the new one would
        // be typed onto it.
        field()->clear();
        type(instruction);
        press(Qt::Key_Return);
    }
    /// Asks and lets the cloud answer with `draft`.
    void draftOf(const QString &instruction, const QString &draft)
    {
        ask(instruction);
        // Only the cloud is answered, so the AI must be set to write there, as makeAi() does by
        // default.
        ASSERT_TRUE(cloud->waiting()) << instruction.toStdString();
        cloud->finish(draft);
        settle();
    }
    bool closed()
    {
        // Waits for the coroutine to end, not for the card to vanish. `answered` is raised after
        // `answer` is stored, so `answer` is final once this returns true.
        return waitUntil([this] { return answered; });
    }

    void TearDown() override
    {
        // The order matters. Destroying the window ends a dialog that is still open, and the
        // coroutine must then finish while `answer` and `answered`, which it writes to, still
        // exist. The AI goes last because the dialog uses it until then.
        window.reset();
        if (running) {
            EXPECT_TRUE(closed());
        }
        if (desk)
            dropConversation();
    }
    /// Kept conversations outlive a test's dialog; each test starts afresh.
    void dropConversation() { desk.reset(); }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<HeldTextEngine> device = answeringCancels(u"device:test"_s, false);
    std::shared_ptr<HeldTextEngine> cloud = answeringCancels(u"cloud:test"_s, true);
    std::shared_ptr<MemoryScriptRepository> library = std::make_shared<MemoryScriptRepository>();
    std::unique_ptr<ScriptedDeskAi> desk;
    std::unique_ptr<QCoro::Task<void>> running;
    // Empty while the dialog is open and also when it closes without keeping a draft; `answered`
    // tells the two apart.
    std::optional<QString> answer;
    bool answered = false;
};

// Blank means no more than white space: three spaces, a tab and a space leave the button disabled,
// and Enter is held to the same rule as the button.
TEST_F(WriteWithAiDialogTest, ABlankInstructionCannotBeSent)
{
    open();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->size(), QSize(620, 640));
    EXPECT_TRUE(waitUntil([this] { return field()->hasFocus(); })) << "the field takes the focus";
    EXPECT_EQ(field()->placeholderText(), u"What should the text be about?"_s);
    EXPECT_TRUE(button(deskWriteSendKey)->isDisabledState());

    type(u"   \t "_s);
    EXPECT_TRUE(button(deskWriteSendKey)->isDisabledState()) << "spaces only";
    press(Qt::Key_Return);
    click(deskWriteSendKey);
    EXPECT_TRUE(cloud->tasks().isEmpty() && device->tasks().isEmpty())
        << "neither Enter nor the button sends";
}

TEST_F(WriteWithAiDialogTest, AnInstructionWithoutLettersTakesTheInterfaceLanguageInItsCurrentForm)
{
    // Installed again before opening, so the dialog is built under this language. "2 + 45 = 47"
    // has no letters to tell a language from, so the interface's `mo` is used and sent in its
    // current form, `ro`.
    l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"mo"));
    open();
    ask(u"2 + 45 = 47"_s);
    ASSERT_TRUE(cloud->waiting());
    EXPECT_EQ(cloud->lastWrite().language, u"ro"_s) << "the retired code of Romanian";
}

// Follows one request through its three looks: a spinner before any words, the growing text after
// write(), and the draft after finish(). The spaces around the instruction are gone both in what
// is sent and in the bubble.
TEST_F(WriteWithAiDialogTest, ADraftComesBackAndSaveKeepsItAndEndsTheConversation)
{
    open();
    ask(u"  A welcome for the harbour evening  "_s);
    ASSERT_EQ(cloud->tasks().size(), 1);
    EXPECT_EQ(cloud->lastWrite().instruction, u"A welcome for the harbour evening"_s);
    EXPECT_EQ(buttonsShown(), QStringList{deskWriteCancelKey.toString()}) << "only Cancel while it runs";
    EXPECT_TRUE(shown(deskWriteWaitingKey)) << "the spinner until words arrive";
    EXPECT_FALSE(shown(deskWriteNoteKey));
    EXPECT_EQ(asksShown(), QStringList{u"A welcome for the harbour evening"_s}) << "the running bubble";

    cloud->write(u"Good evening"_s);
    settle();
    EXPECT_FALSE(shown(deskWriteWaitingKey));
    EXPECT_EQ(textOf(deskWriteWritingKey), u"Good evening"_s);

    cloud->finish(u"Good evening, harbour friends."_s);
    settle();
    EXPECT_EQ(textOf(deskWriteDraftKey), u"Good evening, harbour friends."_s);
    EXPECT_TRUE(field()->toPlainText().isEmpty()) << "the answered instruction leaves the field";
    EXPECT_EQ(field()->placeholderText(), u"What should change?"_s);
    // Cancel is missing because nothing runs any more, and the style's clear button because no
    // style was picked.
    EXPECT_EQ(buttonsShown(),
              (QStringList{deskWriteStyleKey.toString(), deskWriteStepBackKey.toString(),
                           deskWriteSaveKey.toString(), deskWriteSendKey.toString()}));

    click(deskWriteSaveKey);
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, u"Good evening, harbour friends."_s);
    EXPECT_FALSE(holdsKeptWriteConversation(*desk->ai)) << "a kept draft ends the conversation";
}

TEST_F(WriteWithAiDialogTest, ControlSKeepsOnlyADraftAndNeverWhileARequestRuns)
{
    open();
    type(u"A welcome"_s);
    // The typed instruction is untouched by this, so the Enter below sends it without typing it
    // again.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(card()) << "no draft: nothing happens";

    press(Qt::Key_Return);
    cloud->finish(u"Draft one"_s);
    settle();
    ask(u"Shorter"_s);
    ASSERT_TRUE(cloud->waiting());
    // With the field hidden, the shortcut reaches the dialog through another widget, so this
    // covers a different path from the first press.
    ASSERT_FALSE(field()->isVisible());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(card()) << "running: nothing happens";

    cloud->finish(u"Draft two"_s);
    settle();
    // Meta+S keeps the draft just as Control+S would, and the answer is the newest draft, not the
    // first.
    press(Qt::Key_S, Qt::MetaModifier);
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, u"Draft two"_s);
}

// Three presses meet three states: an open style list is closed, a running request is cancelled,
// and only with neither of them does the dialog close.
TEST_F(WriteWithAiDialogTest, EscapeDoesOneThingAtATime)
{
    library->put(MemoryScriptRepository::script(u"s1"_s, u"Harbour notes"_s,
                                                u"The tide comes in at eight."_s));
    open();
    draftOf(u"A welcome"_s, u"Draft one"_s);

    click(deskWriteStyleKey);
    ASSERT_TRUE(shown(deskWriteStyleTextKey(u"s1"_s)));
    press(Qt::Key_Escape);
    ASSERT_TRUE(card());
    EXPECT_FALSE(shown(deskWriteStyleTextKey(u"s1"_s))) << "the list closes";
    EXPECT_TRUE(field()->isVisible()) << "the field comes back";

    ask(u"Shorter"_s);
    ASSERT_TRUE(cloud->waiting());
    press(Qt::Key_Escape);
    ASSERT_TRUE(card()) << "the dialog stays";
    EXPECT_EQ(cloud->cancels(), 1);
    EXPECT_EQ(textOf(deskWriteDraftKey), u"Draft one"_s) << "the earlier draft stays";
    EXPECT_FALSE(shown(deskWriteFailureKey)) << "a cancel is no failure";
    // The cancelled instruction is back in the field, ready to be changed or sent again.
    EXPECT_EQ(field()->toPlainText(), u"Shorter"_s);

    press(Qt::Key_Escape);
    ASSERT_TRUE(closed());
    // "Draft one" was on show but never saved, so closing answers with nothing.
    EXPECT_FALSE(answer);
}

TEST_F(WriteWithAiDialogTest, ShiftEnterBreaksTheLineAndCancelStopsTheRequestOnly)
{
    open();
    type(u"A welcome"_s);
    press(Qt::Key_Return, Qt::ShiftModifier);
    // type() does not clear the field, so these words land after the new line. The break inside
    // the instruction is sent as typed; only the ends are trimmed.
    type(u"for the harbour"_s);
    EXPECT_TRUE(cloud->tasks().isEmpty()) << "Shift+Enter does not send";
    EXPECT_EQ(field()->toPlainText(), u"A welcome\nfor the harbour"_s);

    press(Qt::Key_Return);
    ASSERT_TRUE(cloud->waiting());
    EXPECT_EQ(cloud->lastWrite().instruction, u"A welcome\nfor the harbour"_s);
    click(deskWriteCancelKey);
    ASSERT_TRUE(card()) << "the dialog stays";
    EXPECT_EQ(cloud->cancels(), 1);
    EXPECT_TRUE(field()->isVisible());
    EXPECT_TRUE(field()->hasFocus()) << "back to the field to change and resend";
    EXPECT_EQ(field()->toPlainText(), u"A welcome\nfor the harbour"_s);
}

// The conversation is kept because "Draft one" was answered. The instruction still running is
// dropped whole: it is neither in the history nor back in the field.
TEST_F(WriteWithAiDialogTest, ClosingWhileARequestRunsCancelsItAndTheNextOpeningShowsTheConversation)
{
    open();
    draftOf(u"A welcome"_s, u"Draft one"_s);
    ask(u"Shorter"_s);
    ASSERT_TRUE(cloud->waiting());
    click(deskWriteCloseKey);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(answer);
    EXPECT_EQ(cloud->cancels(), 1);
    EXPECT_TRUE(holdsKeptWriteConversation(*desk->ai));

    // Opens over the same AI, which is what the kept conversation belongs to.
    open();
    ASSERT_TRUE(card());
    EXPECT_EQ(asksShown(), QStringList{u"A welcome"_s}) << "without the cancelled instruction";
    EXPECT_EQ(textOf(deskWriteDraftKey), u"Draft one"_s);
    EXPECT_TRUE(field()->toPlainText().isEmpty());
}

// Unlike a cancelled instruction, a failed one survives the closing: both its text and the failure
// message are there again.
TEST_F(WriteWithAiDialogTest, AFailedInstructionComesBackToTheFieldOnTheNextOpening)
{
    open();
    draftOf(u"A welcome"_s, u"Draft one"_s);
    ask(u"Shorter"_s);
    cloud->finish(AiFailure(AiFailureKind::failed));
    settle();
    EXPECT_EQ(textOf(deskWriteFailureKey), u"The AI could not do it. Try again."_s);
    EXPECT_EQ(field()->toPlainText(), u"Shorter"_s) << "the instruction stays";
    click(deskWriteCloseKey);
    ASSERT_TRUE(closed());

    open();
    EXPECT_EQ(field()->toPlainText(), u"Shorter"_s);
    EXPECT_EQ(textOf(deskWriteFailureKey), u"The AI could not do it. Try again."_s);
}

// A conversation is kept only if it has an answer to show. Here the single request failed, so
// nothing is held for the next opening.
TEST_F(WriteWithAiDialogTest, ClosingWithNothingAnsweredEndsTheConversation)
{
    open();
    ask(u"A welcome"_s);
    cloud->finish(AiFailure(AiFailureKind::failed));
    settle();
    click(deskWriteCloseKey);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(holdsKeptWriteConversation(*desk->ai));
}

TEST_F(WriteWithAiDialogTest, TheKeptConversationDoesNotKeepTheAiAlive)
{
    open();
    draftOf(u"A welcome"_s, u"Draft one"_s);
    click(deskWriteCloseKey);
    ASSERT_TRUE(closed());
    // A weak pointer watches the AI without adding an owner, so it expires once the last real
    // owner lets go.
    const std::weak_ptr<DesktopAi> ai = desk->ai;
    ASSERT_TRUE(holdsKeptWriteConversation(*desk->ai));
    // The finished coroutine's frame still holds its own copy of the AI pointer until the task is
    // destroyed. After that, settle() deletes what is left of the dialog and the fixture's AI
    // goes. An owner remaining then could only be the kept conversation or something like it.
    running.reset();
    settle();
    desk.reset();
    EXPECT_TRUE(ai.expired());
}

TEST_F(WriteWithAiDialogTest, TheTwelfthRequestCarriesTheLastTenInstructions)
{
    open();
    // Eleven answered requests are one more than the history carries. The twelfth therefore sends
    // "Ask 2" to "Ask 11", leaves out "Ask 1", and takes "Draft 11" as the text to change. "Ask
    // 12" itself travels as the instruction and not in the history.
    for (int i = 1; i <= 11; ++i)
        draftOf(u"Ask %1"_s.arg(i), u"Draft %1"_s.arg(i));
    ask(u"Ask 12"_s);
    ASSERT_EQ(cloud->tasks().size(), 12);
    QStringList lastTen;
    for (int i = 2; i <= 11; ++i)
        lastTen.append(u"Ask %1"_s.arg(i));
    EXPECT_EQ(cloud->lastWrite().history, lastTen);
    EXPECT_EQ(cloud->lastWrite().text, u"Draft 11"_s);
    EXPECT_EQ(asksShown().size(), 12) << "the dialog still shows all of them";
}

TEST_F(WriteWithAiDialogTest, AStyleSampleIsSentAsItsFirstSixThousandUnitsAndCanBeCleared)
{
    // At 7000 units the sample is 1000 over the limit, and only the first 6000 are sent. The
    // title's outer spaces are trimmed on the button.
    const QString long7000 = QString(7000, u'a');
    library->put(MemoryScriptRepository::script(u"long"_s, u"  Long one  "_s, long7000));
    library->put(MemoryScriptRepository::script(u"silent"_s, u"No words"_s, u"   "_s));
    open();
    click(deskWriteStyleKey);
    // The row must not exist at all, so this looks for the part itself and not just whether it is
    // visible.
    EXPECT_FALSE(part<QWidget>(deskWriteStyleTextKey(u"silent"_s))) << "a text without spoken words";
    click(deskWriteStyleTextKey(u"long"_s));
    EXPECT_EQ(button(deskWriteStyleKey)->label(), u"Long one"_s);
    EXPECT_TRUE(field()->hasFocus());

    ask(u"A welcome"_s);
    EXPECT_EQ(cloud->lastWrite().sample, QString(6000, u'a'));
    cloud->finish(u"Draft one"_s);
    settle();

    click(deskWriteStyleClearKey);
    EXPECT_EQ(button(deskWriteStyleKey)->label(), u"In the style of my text…"_s);
    EXPECT_FALSE(shown(deskWriteStyleClearKey));
    ask(u"Shorter"_s);
    // Clearing affects the next request too, not only the button's label.
    EXPECT_TRUE(cloud->lastWrite().sample.isEmpty());
}

TEST_F(WriteWithAiDialogTest, AStyleWithABlankTitleIsLabelledByItsPreview)
{
    library->put(MemoryScriptRepository::script(u"untitled"_s, u"  "_s, u"Welcome aboard, everyone."_s));
    open();
    click(deskWriteStyleKey);
    click(deskWriteStyleTextKey(u"untitled"_s));
    const Script picked = library->scripts().first();
    EXPECT_EQ(button(deskWriteStyleKey)->label(), picked.preview());
    // Without this, a blank preview on a blank label would pass the comparison above.
    EXPECT_FALSE(picked.preview().trimmed().isEmpty());
}

TEST_F(WriteWithAiDialogTest, WithNoSpokenTextTheStyleListOpensEmptyAndCancelBringsTheFieldBack)
{
    library->put(MemoryScriptRepository::script(u"blank"_s, u"Empty"_s, QString()));
    open();
    // The list opens although it has no rows, and it replaces the field and the other buttons.
    // Cancel here closes the list and leaves the dialog open.
    click(deskWriteStyleKey);
    EXPECT_EQ(buttonsShown(), QStringList{deskWriteCancelKey.toString()});
    EXPECT_FALSE(field()->isVisible());
    EXPECT_FALSE(part<QWidget>(deskWriteStyleTextKey(u"blank"_s)));
    click(deskWriteCancelKey);
    ASSERT_TRUE(card());
    EXPECT_TRUE(field()->isVisible());
    EXPECT_EQ(buttonsShown(), (QStringList{deskWriteStyleKey.toString(), deskWriteSendKey.toString()}));
}

TEST_F(WriteWithAiDialogTest, TheNoteShowsOnlyBeforeTheFirstAnswer)
{
    open();
    EXPECT_TRUE(shown(deskWriteNoteKey));
    ask(u"A welcome"_s);
    EXPECT_FALSE(shown(deskWriteNoteKey)) << "gone when the first request starts";
    cloud->finish(AiFailure(AiFailureKind::failed));
    settle();
    EXPECT_TRUE(shown(deskWriteNoteKey)) << "back after a failure";
    // The failed instruction is still in the field, so Enter alone sends it again, and Escape then
    // cancels that second request.
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_TRUE(shown(deskWriteNoteKey)) << "back after a cancel";
    draftOf(u"A welcome"_s, u"Draft one"_s);
    EXPECT_FALSE(shown(deskWriteNoteKey)) << "gone once a draft came back";
}

// One row of the table below: which doors are open, which way is stored, and in `onDevice` the
// note that is expected.
struct NoteCase {
    const char *name;
    bool deviceDoor;
    bool cloudDoor;
    std::optional<AiWhere> stored;
    bool onDevice;
};

TEST_F(WriteWithAiDialogTest, TheNoteSaysWhereTheAiWrites)
{
    const QString deviceNote = l10n::l10n(window.get()).aiWriteNote();
    const QString cloudNote = l10n::l10n(window.get()).aiWriteNoteCloud();
    // If both notes had the same words, no row below could tell them apart.
    ASSERT_NE(deviceNote, cloudNote);
    const NoteCase cases[] = {
        {"only this computer", true, false, std::nullopt, true},
        {"only the cloud", false, true, std::nullopt, false},
        {"both, stored cloud", true, true, AiWhere::cloud, false},
        {"both, stored automatic", true, true, AiWhere::automatic, false},
        {"both, stored device", true, true, AiWhere::device, true},
    };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new AI, so neither the stored way nor a conversation carries over from
        // the row before.
        makeAi(c.deviceDoor, c.cloudDoor, c.stored);
        open();
        EXPECT_EQ(textOf(deskWriteNoteKey), c.onDevice ? deviceNote : cloudNote);
        click(deskWriteCloseKey);
        ASSERT_TRUE(closed());
    }
}

TEST_F(WriteWithAiDialogTest, TheChoosersWriteRowSaysWhereTheAiDrafts)
{
    const l10n::AppLocalizations &texts = l10n::l10n(window.get());
    for (const bool onDevice : {true, false}) {
        SCOPED_TRACE(onDevice ? "on this computer" : "in the cloud");
        // The outer optional is empty until the chooser has answered; the inner one is the answer
        // itself, which may also be empty.
        std::optional<std::optional<NewTextChoice>> chosen;
        auto choosing = [](QWidget *over, bool here,
                           std::optional<std::optional<NewTextChoice>> &into) -> QCoro::Task<void> {
            const auto asking = showNewTextChooser(over, false, true, here);
            into = co_await asking;
        }(window.get(), onDevice, chosen);
        settle();
        QWidget *row = part<QWidget>(u"new-text-write");
        ASSERT_TRUE(row);
        QStringList lines;
        for (QLabel *label : row->findChildren<QLabel *>())
            lines.append(label->text());
        EXPECT_TRUE(lines.contains(onDevice ? texts.newScriptWriteSub() : texts.newScriptWriteSubCloud()))
            << lines.join(u" | "_s).toStdString();
        // Checking that the other sentence is absent catches a row that shows both.
        EXPECT_FALSE(lines.contains(onDevice ? texts.newScriptWriteSubCloud() : texts.newScriptWriteSub()));
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
        ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
        EXPECT_EQ(*chosen, NewTextChoice::write);
    }
}

TEST_F(WriteWithAiDialogTest, TheNoteFollowsTheWayChosenForTheDialog)
{
    makeAi(true, true, std::nullopt);
    open();
    ask(u"A welcome"_s);
    ASSERT_TRUE(shown(u"desk-ai-where")) << "no stored choice: the dialog asks where";
    click(u"desk-ai-where-option-device");
    click(u"desk-ai-where-remember");
    click(u"desk-ai-where-go");
    ASSERT_TRUE(device->waiting());
    // The note is hidden while the request runs, so it is cancelled to bring the note back, now
    // worded for the way just chosen.
    press(Qt::Key_Escape);
    EXPECT_EQ(textOf(deskWriteNoteKey), l10n::l10n(window.get()).aiWriteNote());

    press(Qt::Key_Return);
    EXPECT_FALSE(shown(u"desk-ai-where")) << "the way is kept for the dialog";
    // The cancelled request and the one sent again, both on this computer.
    EXPECT_EQ(device->tasks().size(), 2);
}

TEST_F(WriteWithAiDialogTest, ADismissedWhereQuestionSendsNothing)
{
    makeAi(true, true, std::nullopt);
    open();
    // Nothing is stored, so the question comes before any engine is asked, and dismissing it
    // leaves the instruction in place.
    ask(u"A welcome"_s);
    click(u"desk-ai-where-cancel");
    EXPECT_TRUE(device->tasks().isEmpty() && cloud->tasks().isEmpty());
    EXPECT_EQ(field()->toPlainText(), u"A welcome"_s);
}

TEST_F(WriteWithAiDialogTest, UndoStepsBackAndFromTheFirstDraftEmptiesTheConversation)
{
    open();
    EXPECT_FALSE(shown(deskWriteStepBackKey)) << "nothing to step back from";
    draftOf(u"A welcome"_s, u"Draft one"_s);
    draftOf(u"Shorter"_s, u"Draft two"_s);
    ask(u"Warmer"_s);
    EXPECT_FALSE(shown(deskWriteStepBackKey)) << "not while a request runs";
    press(Qt::Key_Escape);

    // The cancelled "Warmer" is back in the field and would be kept there, so it is cleared to let
    // stepping back fill in "Shorter".
    field()->clear();
    settle();
    click(deskWriteStepBackKey);
    EXPECT_EQ(textOf(deskWriteDraftKey), u"Draft one"_s);
    EXPECT_EQ(field()->toPlainText(), u"Shorter"_s) << "the blank field takes the instruction";
    EXPECT_TRUE(field()->hasFocus());

    // The second step removes "Draft one" as well, but the field already holds "Shorter", so "A
    // welcome" is not put in its place.
    click(deskWriteStepBackKey);
    EXPECT_EQ(field()->toPlainText(), u"Shorter"_s) << "a field with text keeps it";
    EXPECT_TRUE(asksShown().isEmpty());
    EXPECT_FALSE(shown(deskWriteDraftKey));
    EXPECT_TRUE(shown(deskWriteNoteKey)) << "empty again";
    EXPECT_FALSE(shown(deskWriteStepBackKey));
}

TEST_F(WriteWithAiDialogTest, AfterACloudFailureThisComputerMayTakeOverAndSendAgain)
{
    open();
    ask(u"A welcome"_s);
    // The failure is of the `offline` kind, and the device engine is available, so there is
    // somewhere else to send the instruction.
    cloud->finish(AiFailure(AiFailureKind::offline));
    settle();
    ASSERT_TRUE(shown(u"desk-ai-where")) << "the offer to use this computer";
    click(u"desk-ai-where-go");
    ASSERT_TRUE(device->waiting()) << "sent again on this computer";
    EXPECT_EQ(device->lastWrite().instruction, u"A welcome"_s);
    device->finish(u"Draft here"_s);
    settle();
    EXPECT_EQ(textOf(deskWriteDraftKey), u"Draft here"_s);
    EXPECT_EQ(textOf(deskWriteNoteKey), QString()) << "the note is gone with the draft";
}

TEST_F(WriteWithAiDialogTest, ARefusedConsentRunsNothingAndKeepsTheInstruction)
{
    makeAi(false, true);
    // Takes back the consent makeAi() has just given, so it must come after that call and before
    // the request.
    desk->textConsent->revoke();
    open();
    ask(u"A welcome"_s);
    ASSERT_TRUE(shown(u"desk-ai-consent")) << "asked on the dialog";
    click(u"desk-ai-consent-not-now");
    EXPECT_TRUE(cloud->tasks().isEmpty());
    // Refusing is the user's choice and not an error, so no message appears and the instruction
    // can be sent again.
    EXPECT_FALSE(shown(deskWriteFailureKey));
    EXPECT_EQ(field()->toPlainText(), u"A welcome"_s);
}

} // namespace
