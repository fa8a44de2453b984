// The remote editor on a shown window over a surface the test answers:
// what typing asks of the home device, and what the screen shows meanwhile.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/notice_host_model.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_remote/testing/fake_remote_edit_surface.h"
#include "kestrovale/editor_remote_view/remote_banner.h"
#include "kestrovale/editor_remote_view/remote_script_editor.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakeRemoteEditSurface;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString device = u"tab-1"_s;

// The id "s1" is the one the tests set and answer on the surface, so it must stay the same
// throughout. Version 3 is the base that the test of a newer version goes beyond with 4.
Script homeScript(const QString &text = u"Hello"_s)
{
    return Script(ScriptFields{.id = u"s1"_s,
                               .title = u"Talk"_s,
                               .languageCode = u"en"_s,
                               .text = text,
                               .home = ScriptHome::device(device, u"Ana's iPad"_s),
                               .rev = 3});
}

// The surface and the clock are shared with the editor, and the fixture's own hold keeps them
// after the window is gone. The editor's time moves by clock->advance, its queued updates by
// settle; a step that waits for a save and then for the screen needs both, in that order.
struct RemoteScriptEditorTest : ::testing::Test {
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    std::shared_ptr<FakeRemoteEditSurface> surface = std::make_shared<FakeRemoteEditSurface>();
    std::unique_ptr<QWidget> window;
    RemoteScriptEditor *editor = nullptr;
    KestrovaleNoticeHost *notices = nullptr;

    // Runs before open, so a test can still change the surface in between, as the one that opens
    // under another device's pen does.
    void SetUp() override { surface->setOnline(device, true); }

    // Returns nothing because the ASSERT macros need a void function. It waits until the window is
    // exposed and active and the page has settled, since keys sent sooner might not find a field
    // with the focus.
    void open(const Script &script = homeScript())
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        // The common parent of the editor and the notice host, so that notices the editor raises
        // land in notices, where a test can read them.
        auto *content = new QWidget(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        editor = new RemoteScriptEditor({.surface = surface,
                                         .deviceId = device,
                                         .script = script,
                                         .deviceName = u"Ana's iPad"_s,
                                         .timers = clock,
                                         .wallClock = clock},
                                        {}, content);
        inner->addWidget(editor);
        notices = new KestrovaleNoticeHost(content);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([this] { return editor->view()->document()->page()->settled(); }));
    }

    void TearDown() override
    {
        // The editor goes with the window, so its last save is made while the fixture still holds
        // the surface; requests left open are answered after that.
        window.reset();
        // A request still waiting holds what asked; the channel's end answers it.
        while (surface->answerAcquire(u"s1"_s, EditLeaseIdle{})) {}
    }

    // Looked up anew at each call, so no pointer to a field is held across an update of the view.
    // open must have run.
    BlockField *field() const { return editor->view()->document()->page()->field(); }

    // Sends key events to the field with the cursor set to the end first: "Hello" and " there"
    // make "Hello there". On a read-only view the same keys go out, and the text must stay as it
    // was.
    void typeAtEnd(const QString &text)
    {
        field()->setFocus();
        QTextCursor cursor = field()->textCursor();
        cursor.movePosition(QTextCursor::End);
        field()->setTextCursor(cursor);
        ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
        QTest::keyClicks(field(), text);
    }

    /// The screen takes the model's changes from the event loop.
    void settle() { QCoreApplication::processEvents(); }
};

// Follows one edit from the first key to the home device: request, wait, grant, push. The second
// half types again with the pen held and expects a push with no new request.
TEST_F(RemoteScriptEditorTest, TypingAsksForThePenOnceAndPushesTheEditAfterTheGrant)
{
    open();
    EXPECT_EQ(editor->banner()->message(), u"Start typing to edit — changes sync live."_s);
    typeAtEnd(u" there"_s);
    settle();
    // Six keys have gone out by now and the request is still open, which is why the spinner can be
    // seen.
    EXPECT_EQ(surface->acquires(), 1) << "one request for the whole burst";
    EXPECT_TRUE(editor->banner()->spinnerShown());

    // The delay of the save runs out while the request is unanswered, so the edit has to wait; the
    // grant below releases it without a further advance.
    clock->advance(RemoteEditModel::saveDebounce);
    EXPECT_TRUE(surface->pushes().isEmpty()) << "nothing goes home before the pen";

    ASSERT_TRUE(surface->answerAcquire(u"s1"_s, EditLeaseHolding{}));
    settle();
    ASSERT_EQ(surface->pushes().size(), 1);
    EXPECT_EQ(surface->pushes().front().deviceId, device);
    EXPECT_EQ(surface->pushes().front().script.text(), u"Hello there"_s);
    EXPECT_EQ(editor->banner()->message(), u"Editing — changes go to Ana's iPad in real time."_s);
    EXPECT_FALSE(editor->banner()->spinnerShown());

    typeAtEnd(u"!"_s);
    // With the pen held, the push waits for the save delay alone: no answer has to come between
    // this and the second push.
    clock->advance(RemoteEditModel::saveDebounce);
    settle();
    EXPECT_EQ(surface->acquires(), 1) << "the held pen is not asked for again";
    ASSERT_EQ(surface->pushes().size(), 2);
    EXPECT_EQ(surface->pushes().back().script.text(), u"Hello there!"_s);
}

TEST_F(RemoteScriptEditorTest, ADeniedPenTurnsTheScreenReadOnlyUnderTheHoldersName)
{
    open();
    typeAtEnd(u" there"_s);
    clock->advance(RemoteEditModel::saveDebounce);
    // The save has come due by now but is held back by the open request, so the denial decides
    // over an edit that is waiting to go out.
    ASSERT_TRUE(surface->answerAcquire(u"s1"_s, EditLeaseDeniedState{.holder = u"Mira's phone"_s}));
    settle();
    EXPECT_TRUE(surface->pushes().isEmpty());
    EXPECT_EQ(editor->banner()->message(),
              u"Editing on Mira's phone… Live read-only — you see edits as they type."_s);
    // The view learns of the denial through followModel's queued update, so this and the text
    // below would be stale without the settle above.
    EXPECT_TRUE(editor->view()->model().readOnly());
    EXPECT_EQ(editor->view()->model().rawText(), u"Hello"_s)
        << "the unsent edit gives way to the home's text";
}

// Takes an unsaved edit through the whole path: the kept draft, the notice, the offer under the
// banner, the click on it and the copy it makes.
TEST_F(RemoteScriptEditorTest, AnEditCaughtByAnotherDevicesPenIsToldKeptAndOfferedAsACopy)
{
    open();
    EXPECT_FALSE(editor->keepCopyOffer()->isVisible()) << "nothing to keep yet";
    typeAtEnd(u" there"_s);
    // Another device takes the pen while the edit waits for its save.
    surface->tellEditorsElsewhere(device, {{u"s1"_s, u"Mira's phone"_s}});
    // Once the save comes due with the pen elsewhere, the edit must be found among the drafts and
    // not among the pushes.
    clock->advance(RemoteEditModel::saveDebounce);
    settle();
    EXPECT_TRUE(surface->pushes().isEmpty()) << "the other device holds the pen";
    ASSERT_FALSE(surface->savedDrafts().isEmpty()) << "the edit is kept, not dropped";
    EXPECT_EQ(surface->savedDrafts().last().script.text(), u"Hello there"_s);
    // current gives an id and not the notice itself; text and tone are looked up with it. The
    // assert guards the dereference that follows.
    const std::optional<NoticeId> notice = notices->model()->current();
    ASSERT_TRUE(notice);
    const std::optional<NoticeEntryInfo> entry = notices->model()->entry(*notice);
    EXPECT_EQ(entry->text, u"Editing on Mira's phone"_s);
    EXPECT_EQ(entry->tone, NoticeTone::info);
    EXPECT_TRUE(editor->view()->model().readOnly());

    QWidget *offer = editor->keepCopyOffer();
    ASSERT_TRUE(offer->isVisible()) << "the kept edit is offered as a copy";
    // The click starts keepCopyIn as a detached task, and the settle after it gives queued work
    // its turn. With the edit kept, droppedEdit is empty again and followModel hides the offer.
    QTest::mouseClick(offer, Qt::LeftButton, {}, offer->rect().center());
    settle();
    ASSERT_EQ(surface->copies().size(), 1);
    EXPECT_EQ(surface->copies().first().text(), u"Hello there"_s);
    EXPECT_FALSE(offer->isVisible());
}

TEST_F(RemoteScriptEditorTest, TypingWhileAnotherDeviceHoldsThePenAsksForNothing)
{
    // Set before open, so the editor is read-only from its first build, without a change signal to
    // make it so.
    surface->setEditorElsewhere(device, u"s1"_s, u"Mira's phone"_s);
    open();
    EXPECT_TRUE(editor->view()->model().readOnly());
    typeAtEnd(u" there"_s);
    // The clock is moved on so that a delayed request or push would have had its chance to show up
    // in the counts.
    clock->advance(RemoteEditModel::idleRelease);
    settle();
    EXPECT_EQ(surface->acquires(), 0);
    EXPECT_TRUE(surface->pushes().isEmpty());
    EXPECT_EQ(editor->view()->model().rawText(), u"Hello"_s);
}

// Checks what paramsNow hands over besides the text: home gives the pill its label and icon, and
// titleEditable is false, so the title field cannot be written in.
TEST_F(RemoteScriptEditorTest, TheHeaderSaysWhereTheTextLivesAndTheTitleStaysFixed)
{
    open();
    ASSERT_NE(editor->view()->homePill(), nullptr);
    EXPECT_TRUE(editor->view()->homePill()->isVisible());
    EXPECT_EQ(editor->view()->homePill()->label(), u"Lives on Ana's iPad"_s);
    EXPECT_EQ(editor->view()->homePill()->options().icon, std::optional<QString>(u"tablet"_s));
    EXPECT_TRUE(editor->view()->titleField()->isReadOnly());
}

TEST_F(RemoteScriptEditorTest, ANewerVersionFromTheHomeIsShown)
{
    open();
    // Version 4 follows the 3 that open used. setScript goes to the model at once, but the view
    // takes the text a turn of the event loop later, hence the settle before it is read.
    editor->setScript(homeScript(u"Hello from the iPad"_s).copyWith({.rev = 4}));
    settle();
    EXPECT_EQ(editor->view()->model().rawText(), u"Hello from the iPad"_s);
}

} // namespace
