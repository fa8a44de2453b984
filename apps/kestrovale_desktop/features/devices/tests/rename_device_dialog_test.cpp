/*
 * Drives the rename dialog over a shown window with synthetic keys and clicks, and checks what it
 * shows, what it answers and how it behaves beside a name suggestion. The fixture's open() starts
 * a coroutine that awaits the dialog and writes into answer and answered; a test acts on widgets
 * found by key, waits on closed() and then reads answer. FakeNamer plays the suggestion's side:
 * the dialog reads its state through callbacks and hears of changes through one signal. Tests that
 * open the dialog in a loop finish the closing transition and run the deferred deletes between
 * rounds, so that the next round finds its own widgets.
 */
#include "desk_window_test.h"
#include "kestrovale/devices/rename_device_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The change signal of the fake namer, which can tell how many listen.
class CountedChanges : public Observable
{
public:
    // receivers() is protected in QObject, hence the subclass. It counts connections to the
    // signal, so an open dialog reads as 1 and a closed one as 0.
    int listeners() const { return receivers(SIGNAL(changed())); }
};

// Takes the one-shot as a shared pointer by value, so the coroutine keeps it alive even after a
// later ask has replaced the namer's pending one. The flag is a plain pointer: the namer must
// outlive the wait.
QCoro::Task<std::optional<QString>> answerOf(std::shared_ptr<QueuedOneShot<std::optional<QString>>> answer,
                                             bool *delivered)
{
    auto waiting = answer->wait();
    // Suspends until finish() completes the one-shot, with a name or with none.
    std::optional<QString> name = co_await waiting;
    *delivered = true;
    // The flag goes up in the same run that returns the name, so a test polling it from the event
    // loop sees it once this coroutine has gone on to its return.
    co_return name;
}

/// Stands for the library's collection namer: a suggestion runs from the ask
/// until the test finishes it; the named thing takes the suggested name, as a
/// collection named by the AI does.
struct FakeNamer {
    CountedChanges changes;
    QString current;
    bool busy = false;
    // Accepts any text unless a test replaces it. The callback in suggestion() calls through this
    // member, so a replacement counts at the next call.
    std::function<bool(const QString &)> available = [](const QString &) { return true; };
    int asks = 0;
    int stops = 0;
    /// The dialog has had the answer of the last ask.
    bool delivered = false;
    // Null until the first ask, which finish() allows for; each ask puts a new one here.
    std::shared_ptr<QueuedOneShot<std::optional<QString>>> pending;

    NameSuggestion suggestion()
    {
        // The callbacks hold this namer by pointer and read its fields at the time of the call, so
        // a test can change them under an open dialog. The namer has to outlive the dialog.
        return NameSuggestion{
            .label = u"Suggest a name"_s,
            .changes =
                [this](std::function<void()> listener) { return changes.observe(std::move(listener)); },
            .busy = [this] { return busy; },
            .available = [this](const QString &text) { return available(text); },
            .suggest =
                [this] {
                    ++asks;
                    // Lowered, and the new one-shot made, before setBusy: that signal reaches the
                    // dialog at once, and whatever it calls back must find this ask's state and
                    // not the last one's.
                    delivered = false;
                    pending = QueuedOneShot<std::optional<QString>>::make(QCoreApplication::instance());
                    setBusy(true);
                    return answerOf(pending, &delivered);
                },
            .stop =
                [this] {
                    ++stops;
                    // Stopping is finishing with no name: current stays as it was, the change is
                    // signalled, and the waiting ask gets none.
                    finish(std::nullopt);
                },
            .current = [this] { return current; },
        };
    }
    void setBusy(bool now)
    {
        // The value is set before the signal, because listeners read it back through the busy
        // callback.
        busy = now;
        Q_EMIT changes.changed();
    }
    /// The running suggestion ends with `name` (none: stopped or nothing found).
    void finish(std::optional<QString> name)
    {
        // State first, then the signal, then the answer. With "Morning notes" over "Drafts", the
        // dialog hears the change when current is already "Morning notes" and busy is false, and
        // the awaited ask returns the same name afterwards.
        busy = false;
        if (name)
            current = *name;
        Q_EMIT changes.changed();
        // A test may end a run it began with setBusy alone, where no ask is waiting.
        if (pending)
            pending->complete(name);
    }
    /// The named thing got another name, by a naming in the background.
    void rename(const QString &name)
    {
        // Leaves busy and pending alone, so the dialog learns of the name by the signal and no ask
        // is answered.
        current = name;
        Q_EMIT changes.changed();
    }
};

/// A shown, active desk window speaking English, and the dialog opened over it.
class RenameDeviceDialogTest : public DeskWindowTest
{
public:
    /// Opens the dialog, and keeps the answer once it comes.
    void open(const QString &name = u"Studio laptop"_s, RenameDialogOptions options = {})
    {
        // Cleared for tests that open more than once: an old true in answered would let closed()
        // return before the new dialog had closed.
        answer.reset();
        answered = false;
        // The lambda captures nothing and gets everything as parameters, which live in the
        // coroutine's frame; captures would die with the temporary lambda at the end of this
        // statement. The two references point at fixture members, which stay until the task is
        // done.
        running = std::make_unique<QCoro::Task<void>>(
            [](QWidget *over, QString current, RenameDialogOptions given, std::optional<QString> &into,
               bool &done) -> QCoro::Task<void> {
                const auto asking = showRenameDeviceDialog(over, current, std::move(given));
                into = co_await asking;
                // Set after the answer is stored, so whoever sees answered as true can read
                // answer.
                done = true;
            }(window.get(), name, std::move(options), answer, answered));
        // The task runs at once up to its first wait, so the overlay is already a child of the
        // window here. The first match is taken, which is why an earlier overlay must be gone
        // before the next open.
        overlay = window->findChild<DeskModalOverlay *>();
        ASSERT_TRUE(overlay);
        // Jumps to the end of the entrance, so that tests need not wait for it.
        overlay->transition()->finish();
    }
    /// Opens with the fake namer's suggestion, the namer's name being `name`.
    void openSuggesting(const QString &name = u"Studio laptop"_s, RenameDialogOptions options = {})
    {
        // The stored name and the opening name are the same, so the field starts out as one the
        // user has not changed.
        namer.current = name;
        options.suggest = namer.suggestion();
        open(name, std::move(options));
    }

    template <typename T>
    T *part(QStringView key) const
    {
        // Gives null when the overlay is gone or holds no such widget. editor() goes through the
        // result unchecked, so it needs an open dialog.
        return overlay ? overlay->findChild<T *>(key.toString()) : nullptr;
    }
    QLineEdit *editor() const { return part<DeskField>(renameFieldKey)->editor(); }
    DeskButton *save() const { return part<DeskButton>(renameSaveKey); }
    DeskButton *cancel() const { return part<DeskButton>(renameCancelKey); }
    DeskIconButton *sparkle() const { return part<DeskIconButton>(renameSparkleKey); }
    // Covers both a dialog without a sparkle and one whose sparkle is hidden.
    bool sparkleShown() const { return sparkle() && sparkle()->isVisible(); }
    /// The thinking text on show; one that went waits for its deletion.
    KestrovaleThinkingText *thinking() const
    {
        for (auto *text : overlay->findChildren<KestrovaleThinkingText *>(renameThinkingKey.toString()))
            if (text->isVisible())
                return text;
        return nullptr;
    }
    /// Types over the whole field, as a user who selects all first.
    void typeName(const QString &text)
    {
        editor()->selectAll();
        // Typing an empty string sends no key at all, so the selected text is removed with
        // Backspace instead.
        if (text.isEmpty())
            QTest::keyClick(editor(), Qt::Key_Backspace);
        else
            QTest::keyClicks(editor(), text);
    }
    bool focused()
    {
        return waitUntil([this] { return editor()->hasFocus(); });
    }
    bool closed()
    {
        return waitUntil([this] { return answered; });
    }

    /// A dialog left open is answered none once its window goes, from the
    /// event loop: the test waits for that, so that the asking ends too.
    void TearDown() override
    {
        // The window goes while the fixture's members still stand: the dialog's callbacks point
        // into namer, and the coroutine has yet to write answer and answered.
        window.reset();
        // Null when the test never opened a dialog, and then there is no answer to wait for.
        if (running) {
            EXPECT_TRUE(closed());
        }
    }

    // Becomes null when the overlay is deleted, which the tests use both to check that it went and
    // to skip its closing transition.
    QPointer<DeskModalOverlay> overlay;
    std::unique_ptr<QCoro::Task<void>> running;
    // None both before an answer and after a dialog left without saving; answered tells the two
    // apart.
    std::optional<QString> answer;
    bool answered = false;
    FakeNamer namer;
};

TEST_F(RenameDeviceDialogTest, ShowsTheNameBetweenTheHeaderAndTheButtons)
{
    open(u"Studio laptop"_s);
    auto *card = qobject_cast<QWidget *>(overlay->content());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 420);
    EXPECT_EQ(editor()->text(), u"Studio laptop"_s);
    ASSERT_TRUE(save() && cancel());
    EXPECT_EQ(save()->label(), u"Save"_s);
    EXPECT_EQ(save()->options().kind, DeskButtonKind::filled);
    EXPECT_EQ(save()->options().icon, u"check"_s);
    EXPECT_FALSE(save()->isDisabledState());
    EXPECT_EQ(cancel()->label(), u"Cancel"_s);
    EXPECT_EQ(cancel()->options().kind, DeskButtonKind::gray);
    EXPECT_EQ(cancel()->geometry().top(), save()->geometry().top());
    EXPECT_LT(cancel()->geometry().right(), save()->geometry().left()) << "save comes last";
    EXPECT_FALSE(sparkle()) << "no suggestion, no sparkle";
    EXPECT_FALSE(overlay->findChild<KestrovaleThinkingText *>());
}

struct Wording {
    const char *name;
    RenameDialogOptions options;
    QString title;
    QString placeholder;
    // None when no hint label may exist at all.
    std::optional<QString> hint;
};

TEST_F(RenameDeviceDialogTest, TitlePlaceholderAndHintFallBackToTheDevicesWording)
{
    // A hint left out falls back to the device's sentence, while an empty hint removes the label.
    // The other two texts fall back one by one: the last case gives a hint and still gets "Rename
    // device" and "Name".
    const Wording cases[] = {
        {"none given", {}, u"Rename device"_s, u"Name"_s, u"This name is used on this computer."_s},
        {"a collection's, with an empty hint",
         {.title = u"Edit collection"_s, .placeholder = u"Collection name"_s, .hint = u""_s},
         u"Edit collection"_s,
         u"Collection name"_s,
         std::nullopt},
        {"a hint of the caller's",
         {.hint = u"Shown on every linked device."_s},
         u"Rename device"_s,
         u"Name"_s,
         u"Shown on every linked device."_s},
    };
    for (const Wording &wording : cases) {
        open(u"Studio laptop"_s, wording.options);
        QStringList texts;
        for (QLabel *label : overlay->findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(wording.title)) << wording.name;
        EXPECT_EQ(editor()->placeholderText(), wording.placeholder) << wording.name;
        QLabel *hint = part<QLabel>(renameHintKey);
        // A missing label is turned into none, so that its absence and its text are compared by
        // one check.
        EXPECT_EQ(hint ? std::optional(hint->text()) : std::nullopt, wording.hint) << wording.name;
        QTest::mouseClick(cancel(), Qt::LeftButton);
        ASSERT_TRUE(closed()) << wording.name;
        // The overlay outlives the answer while it fades. Ending the fade and then running the
        // posted deletes clears it away before the next case opens.
        overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RenameDeviceDialogTest, OpensFocusedWithTheWholeNameSelectedSoTypingReplacesIt)
{
    open(u"Studio laptop"_s);
    ASSERT_TRUE(focused());
    // With the name selected, typing "Desk" leaves "Desk"; with a bare cursor at the end it would
    // be "Studio laptopDesk".
    EXPECT_EQ(editor()->selectedText(), u"Studio laptop"_s);
    QTest::keyClicks(editor(), u"Desk"_s);
    EXPECT_EQ(editor()->text(), u"Desk"_s);
}

struct Saving {
    const char *name;
    QString typed;
    std::function<void(RenameDeviceDialogTest &)> act;
    QString expected;
};

TEST_F(RenameDeviceDialogTest, SavingGivesTheNameTrimmed)
{
    const auto pressSave = [](RenameDeviceDialogTest &t) { QTest::mouseClick(t.save(), Qt::LeftButton); };
    const auto pressEnter = [](RenameDeviceDialogTest &t) { QTest::keyClick(t.editor(), Qt::Key_Return); };
    // Outer blanks go and inner ones stay: " Evening desk  " is answered as "Evening desk". Three
    // spaces give an empty string, which is still a name given and differs from the none of a
    // cancelled dialog.
    const Saving cases[] = {
        {"the save button", u"  Evening desk \t"_s, pressSave, u"Evening desk"_s},
        {"Enter", u" Evening desk  "_s, pressEnter, u"Evening desk"_s},
        {"a blank name, for the caller to judge", u"   "_s, pressSave, u""_s},
        {"the name unchanged", u"Studio laptop"_s, pressEnter, u"Studio laptop"_s},
    };
    for (const Saving &saving : cases) {
        open(u"Studio laptop"_s);
        ASSERT_TRUE(focused()) << saving.name;
        typeName(saving.typed);
        saving.act(*this);
        ASSERT_TRUE(closed()) << saving.name;
        EXPECT_EQ(answer, saving.expected) << saving.name;
        overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Leaving {
    const char *name;
    std::function<void(RenameDeviceDialogTest &)> act;
};

TEST_F(RenameDeviceDialogTest, EveryOtherWayOutGivesNone)
{
    // A new name is typed before each way out, so an answer carrying the edit would show. The
    // point (4, 4) lies in the overlay's corner, outside the card. Deleting the overlay takes the
    // dialog away with no closing step, and the awaiting coroutine must still be answered.
    const Leaving ways[] = {
        {"Cancel", [](RenameDeviceDialogTest &t) { QTest::mouseClick(t.cancel(), Qt::LeftButton); }},
        {"Escape in the field",
         [](RenameDeviceDialogTest &t) { QTest::keyClick(t.editor(), Qt::Key_Escape); }},
        {"a press beside the card",
         [](RenameDeviceDialogTest &t) { QTest::mouseClick(t.overlay, Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"the layer goes", [](RenameDeviceDialogTest &t) { delete t.overlay; }},
    };
    for (const Leaving &way : ways) {
        open(u"Studio laptop"_s);
        ASSERT_TRUE(focused()) << way.name;
        typeName(u"Evening desk"_s);
        way.act(*this);
        ASSERT_TRUE(closed()) << way.name;
        EXPECT_EQ(answer, std::nullopt) << way.name;
        // Already null where the way out deleted the overlay.
        if (overlay)
            overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RenameDeviceDialogTest, TheSuggestionIsListenedToUntilTheDialogCloses)
{
    const Leaving ways[] = {
        {"save", [](RenameDeviceDialogTest &t) { QTest::mouseClick(t.save(), Qt::LeftButton); }},
        {"Escape", [](RenameDeviceDialogTest &t) { QTest::keyClick(t.overlay, Qt::Key_Escape); }},
        {"the layer goes", [](RenameDeviceDialogTest &t) { delete t.overlay; }},
    };
    for (const Leaving &way : ways) {
        openSuggesting(u"Drafts"_s);
        EXPECT_EQ(namer.changes.listeners(), 1) << way.name;
        way.act(*this);
        ASSERT_TRUE(closed()) << way.name;
        // Checked before the transition is finished, while a closed overlay may still be there
        // fading out.
        EXPECT_EQ(namer.changes.listeners(), 0) << way.name << ": gone with the close, before the fade ends";
        namer.rename(u"Morning notes"_s); // heard by nobody
        if (overlay)
            overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Offer {
    bool available;
    bool busy;
    bool sparkle;
};

TEST_F(RenameDeviceDialogTest, TheSparkleShowsOnlyWhileASuggestionIsAvailableAndNotRunning)
{
    // The sparkle needs available to be true and busy to be false, so one of the four combinations
    // shows it.
    const Offer offers[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
        {false, true, false},
    };
    for (const Offer &offer : offers) {
        // Set before opening, so that the dialog's first look at the suggestion already meets this
        // case.
        namer.available = [&offer](const QString &) { return offer.available; };
        namer.busy = offer.busy;
        openSuggesting();
        EXPECT_EQ(sparkleShown(), offer.sparkle)
            << "available " << offer.available << ", busy " << offer.busy;
        // Closes from code, without relying on a button.
        overlay->closeWith({});
        ASSERT_TRUE(closed());
        overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RenameDeviceDialogTest, TheSparkleIsNamedForTheSuggestionAndFollowsTheText)
{
    QStringList askedFor;
    // Records each text the dialog asks about, which proves that it asks again as the field
    // changes: first with the emptied text, which hides the sparkle, then with "M", which brings
    // it back.
    namer.available = [&askedFor](const QString &text) {
        askedFor.append(text);
        return !text.isEmpty();
    };
    openSuggesting(u"Drafts"_s);
    ASSERT_TRUE(sparkleShown());
    EXPECT_EQ(sparkle()->icon(), u"sparkle"_s);
    EXPECT_EQ(sparkle()->accessibleName(), u"Suggest a name"_s);
    ASSERT_TRUE(sparkle()->tooltip());
    EXPECT_EQ(sparkle()->tooltip()->message(), u"Suggest a name"_s);
    EXPECT_EQ(sparkle()->iconColor(), desk(window.get()).ink(0xFFBF5AF2)) << "the AI's purple";

    ASSERT_TRUE(focused());
    typeName(u""_s);
    EXPECT_EQ(askedFor.last(), u""_s);
    EXPECT_FALSE(sparkleShown());
    QTest::keyClicks(editor(), u"M"_s);
    EXPECT_EQ(askedFor.last(), u"M"_s);
    EXPECT_TRUE(sparkleShown());
}

struct Thinking {
    QString name;
    // What the thinking text reads: the name or, when that is empty, the placeholder.
    QString shown;
};

TEST_F(RenameDeviceDialogTest, WhileASuggestionRunsTheThinkingTextStandsInForTheField)
{
    const Thinking cases[] = {{u"Drafts"_s, u"Drafts"_s}, {u""_s, u"Name"_s}};
    for (const Thinking &thinkingCase : cases) {
        openSuggesting(thinkingCase.name);
        // Busy without a press on the sparkle, as when the naming was started elsewhere; the
        // dialog has to follow the signal alone.
        namer.setBusy(true);
        ASSERT_TRUE(thinking()) << thinkingCase.name.toStdString();
        EXPECT_EQ(thinking()->text(), thinkingCase.shown);
        EXPECT_EQ(thinking()->accessibleName(), u"Suggest a name"_s);
        EXPECT_FALSE(editor()->isVisible()) << "out of the pointer's and the screen reader's way";
        EXPECT_TRUE(editor()->isReadOnly());
        EXPECT_TRUE(save()->isDisabledState());
        EXPECT_FALSE(sparkleShown());

        // Each path to saving or editing is tried: the disabled button, Enter in the field, and a
        // letter that the read-only field must refuse.
        QTest::mouseClick(save(), Qt::LeftButton);
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), u"x"_s);
        EXPECT_FALSE(answered) << "nothing saves while the name is worked out";
        EXPECT_EQ(editor()->text(), thinkingCase.name);

        // Ends the run without a name, so the field returns with the text it had.
        namer.setBusy(false);
        EXPECT_FALSE(thinking());
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_FALSE(editor()->isReadOnly());
        EXPECT_FALSE(save()->isDisabledState());
        EXPECT_TRUE(sparkleShown());
        QTest::mouseClick(cancel(), Qt::LeftButton);
        ASSERT_TRUE(closed());
        overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RenameDeviceDialogTest, AskingPutsTheSuggestedNameIntoTheField)
{
    openSuggesting(u"Drafts"_s);
    ASSERT_TRUE(focused());
    QTest::mouseClick(sparkle(), Qt::LeftButton);
    EXPECT_EQ(namer.asks, 1);
    // The field is hidden while the name is worked out, so focus has to move to the overlay or key
    // presses would miss the dialog.
    EXPECT_FALSE(editor()->hasFocus());
    EXPECT_TRUE(overlay->hasFocus()) << "Escape still reaches the dialog";
    ASSERT_TRUE(thinking());

    namer.finish(u"Morning notes"_s);
    // The name reaches the dialog twice, by the change signal and as the ask's answer. Waiting for
    // the second shows that it does not disturb what the first put in the field.
    ASSERT_TRUE(waitUntil([this] { return namer.delivered; }));
    EXPECT_EQ(editor()->text(), u"Morning notes"_s);
    EXPECT_FALSE(thinking());
    EXPECT_TRUE(sparkleShown());
    QTest::mouseClick(save(), Qt::LeftButton);
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, u"Morning notes"_s);
}

TEST_F(RenameDeviceDialogTest, ASuggestionAnsweredAfterTheDialogClosedIsDropped)
{
    openSuggesting(u"Drafts"_s);
    QTest::mouseClick(sparkle(), Qt::LeftButton);
    QTest::keyClick(overlay, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    overlay->transition()->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Makes sure the widgets are really deleted before the answer comes, so the ask resumes with
    // no dialog left to write to.
    ASSERT_FALSE(overlay);

    namer.finish(u"Morning notes"_s);
    ASSERT_TRUE(waitUntil([this] { return namer.delivered; }));
    EXPECT_EQ(answer, std::nullopt);
}

struct Interruption {
    const char *name;
    QString typed; ///< none: the name left as it opened
    QString after;
};

TEST_F(RenameDeviceDialogTest, InterruptingKeepsOnlyANameOfTheUsersOwn)
{
    // The stored name is "Drafts". A field still holding it comes back empty, "Evening desk"
    // differs and is kept, and two spaces count as no name and come back empty too.
    const Interruption cases[] = {
        {"asked on the unchanged name", u"Drafts"_s, u""_s},
        {"asked on a typed name", u"Evening desk"_s, u"Evening desk"_s},
        {"asked on a blank field", u"  "_s, u""_s},
    };
    for (const Interruption &interruption : cases) {
        openSuggesting(u"Drafts"_s);
        ASSERT_TRUE(focused()) << interruption.name;
        typeName(interruption.typed);
        QTest::mouseClick(sparkle(), Qt::LeftButton);
        ASSERT_TRUE(thinking()) << interruption.name;
        // A press on the thinking text is the interruption; it has to call stop once.
        QTest::mouseClick(thinking(), Qt::LeftButton);
        EXPECT_EQ(namer.stops, 1) << interruption.name;
        EXPECT_EQ(editor()->text(), interruption.after) << interruption.name;
        EXPECT_TRUE(editor()->isVisible()) << interruption.name;
        EXPECT_TRUE(focused()) << interruption.name;

        ASSERT_TRUE(waitUntil([this] { return namer.delivered; })) << interruption.name;
        EXPECT_EQ(editor()->text(), interruption.after)
            << interruption.name << ": the stopped ask brings nothing";
        QTest::mouseClick(cancel(), Qt::LeftButton);
        ASSERT_TRUE(closed());
        overlay->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The namer is shared by the rounds, so the count starts again for the next check against
        // 1.
        namer.stops = 0;
    }
}

TEST_F(RenameDeviceDialogTest, ANameArrivingAfterTheUserTypedKeepsTheirTextAndBecomesTheStoredName)
{
    openSuggesting(u"Drafts"_s);
    ASSERT_TRUE(focused());
    typeName(u"Evening desk"_s);
    // The field holds "Evening desk" and not the stored "Drafts", so the arriving name is stored
    // but not shown.
    namer.rename(u"Morning notes"_s);
    EXPECT_EQ(editor()->text(), u"Evening desk"_s);

    // The arrived name is now the one the field follows: typed back, the
    // field takes the next name again.
    typeName(u"Morning notes"_s);
    // The field and the stored name are both "Morning notes" again, so the next name may replace
    // the text.
    namer.rename(u"Weekly review"_s);
    EXPECT_EQ(editor()->text(), u"Weekly review"_s);
}

TEST_F(RenameDeviceDialogTest, WithoutTypingEveryArrivingNameReplacesTheLast)
{
    openSuggesting(u"Drafts"_s);
    namer.rename(u"Morning notes"_s);
    EXPECT_EQ(editor()->text(), u"Morning notes"_s);
    namer.rename(u"Weekly review"_s);
    EXPECT_EQ(editor()->text(), u"Weekly review"_s);
    // Sends the signal with current unchanged, so the dialog must cope with hearing the same name
    // again.
    namer.setBusy(false); // a change that names nothing new
    EXPECT_EQ(editor()->text(), u"Weekly review"_s);
}

} // namespace
