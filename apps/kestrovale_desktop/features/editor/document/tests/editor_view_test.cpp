// The editor screen on a shown window, driven by keys as a user drives it:
// where Space types and where it opens the prompter, and what Ctrl+S says.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/linked_file_records.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/editor/linked_file_conflict_banner.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Linked-file records the test sets.
class FakeLinkedFiles final : public LinkedFileRecords
{
public:
    // Anything but an exact match on the one stored record gives nullopt, and the empty case is
    // tested first, so the id is read only from a record that is there.
    std::optional<LinkedFileRef> byId(const QString &refId) const override
    {
        return record && record->id == refId ? record : std::nullopt;
    }
    // The record is replaced before the signal goes out, so a listener that calls byId from its
    // slot already reads the new one.
    void set(std::optional<LinkedFileRef> next)
    {
        record = std::move(next);
        Q_EMIT changed();
    }
    // Left open to the tests so that a record can be put in place before a view listens, without a
    // signal.
    std::optional<LinkedFileRef> record;
};

// No widget exists until a test calls open, and a test may call it again to get a fresh screen.
// The lists keep their entries across such calls.
struct EditorViewTest : ::testing::Test {
    // The view gets this clock for both of its clock arguments, so the save debounce and the HUD's
    // hiding wait for a test to advance it rather than for real time.
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    // Holds only drafts that were accepted. A refused one shows up in the log but not here.
    QList<Script> saved;
    /// The store refuses every draft at once.
    bool refuse = false;
    /// What happened, in order: "save <text>" and "launch <paragraph>".
    QStringList log;
    std::unique_ptr<QWidget> window;
    // Owned by the window as a Qt child, so the pointer is good only until the window is reset or
    // replaced.
    EditorView *view = nullptr;

    // The gtest ASSERT macros compile only in a function that returns void, so open leaves its
    // results in the members.
    void open(const QString &text, EditorViewHooks hooks = {}, QString id = QStringLiteral("s1"))
    {
        // The new window is built before the assignment deletes the old one, and the old view goes
        // with it.
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        EditorScreenParams params{
            .script = Script(
                ScriptFields{.id = id, .title = u"Talk"_s, .languageCode = u"en"_s, .text = text}),
            .onSave = [this](Script draft) -> QCoro::Task<SaveOutcome> {
                // Logged before the refusal is looked at, so an attempt counts even when it fails.
                // Nothing in this coroutine awaits, so it has run to its end when the call
                // returns.
                log.append(u"save "_s + draft.text());
                if (refuse)
                    co_return SaveFailure{u"the disk is full"_s};
                saved.append(draft);
                co_return SaveOutcome{};
            }};
        // This replaces whatever launch hook the test passed in. The other hooks go through
        // unchanged.
        hooks.onLaunch = [this](qsizetype paragraph) { log.append(u"launch %1"_s.arg(paragraph)); };
        view = new EditorView(std::move(params), std::move(hooks), {clock, clock}, window.get());
        layout->addWidget(view);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A widget reports hasFocus only inside the active window, so the focus waits in the tests
        // depend on this activation.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([this] { return view->document()->page()->settled(); }));
    }

    // The window goes while the fixture is still whole, because a last save on the way out calls
    // onSave, which writes to the log.
    void TearDown() override { window.reset(); }

    BlockField *field() const { return view->document()->page()->field(); }
};

TEST_F(EditorViewTest, ASpaceInTheDocumentTypesAndNeverLaunches)
{
    open(u"Hello"_s);
    field()->setFocus();
    // textCursor returns a copy, so the move to the end has no effect on the field until the copy
    // is set back.
    QTextCursor cursor = field()->textCursor();
    cursor.movePosition(QTextCursor::End);
    field()->setTextCursor(cursor);
    ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
    QTest::keyClick(field(), Qt::Key_Space);
    QTest::keyClicks(field(), u"you"_s);
    EXPECT_EQ(view->model().rawText(), u"Hello you"_s);
    // The clock has not moved yet, so the typing is still waiting in the debounce. A launch would
    // already be here.
    EXPECT_EQ(log, QStringList{});
    clock->advance(700ms);
    EXPECT_EQ(log, QStringList{u"save Hello you"_s});
    EXPECT_EQ(view->wordCount(), 2);
}

TEST_F(EditorViewTest, TheScreensSelectionReachesItsDocumentAndAnAppliedEditIsSaved)
{
    open(u"Hello there\n\nSecond part"_s);
    EXPECT_EQ(view->selection().attached(), view->document());
    EXPECT_EQ(view->selection().raw(), std::optional<QString>(u"Hello there\n\nSecond part"_s));
    // One handle for each paragraph, in order, so index 1 is "Second part" and applying to it
    // leaves the first paragraph alone.
    QList<ScriptEditTargetHandle> paragraphs = view->selection().captureParagraphs();
    ASSERT_EQ(paragraphs.size(), 2);
    ASSERT_TRUE(view->selection().applyTarget(*paragraphs.at(1), u"Second half"_s));
    clock->advance(700ms);
    EXPECT_EQ(log, QStringList{u"save Hello there\n\nSecond half"_s});
}

TEST_F(EditorViewTest, ASpaceInTheTitleTypesAndNeverLaunches)
{
    open(u"Hello"_s);
    view->titleField()->setFocus();
    // The false means no selection is made, so the space lands after "Talk" instead of replacing
    // it.
    view->titleField()->end(false);
    ASSERT_TRUE(waitUntil([this] { return view->titleField()->hasFocus(); }));
    QTest::keyClick(view->titleField(), Qt::Key_Space);
    QTest::keyClicks(view->titleField(), u"two"_s);
    EXPECT_EQ(view->model().titleText(), u"Talk two"_s);
    EXPECT_EQ(log, QStringList{});
}

TEST_F(EditorViewTest, SpaceElsewhereSavesThenLaunchesAtTheFirstParagraph)
{
    open(u"Hello\n\nworld"_s);
    view->titleField()->setFocus();
    QTest::keyClicks(view->titleField(), u"!"_s);
    // The focus moves to the view itself, since Space in a text field would only type.
    view->setFocus();
    ASSERT_TRUE(waitUntil([this] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_Space);
    // The clock never moves in this test, so the save was forced by Space and not by the debounce.
    // The log carries the body text, so the changed title has to be checked on the stored draft.
    EXPECT_EQ(log, (QStringList{u"save Hello\n\nworld"_s, u"launch 0"_s}));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.front().title(), u"Talk!"_s);
}

TEST_F(EditorViewTest, CtrlSOnAnUnchangedScriptSaysSavedAndStoresNothing)
{
    open(u"Hello"_s);
    view->setFocus();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(view->saveHud()->hudVisible());
    EXPECT_TRUE(saved.isEmpty());
    // The HUD hides by the virtual clock too, so no real time is spent here.
    clock->advance(1600ms);
    EXPECT_FALSE(view->saveHud()->hudVisible());
}

TEST_F(EditorViewTest, CtrlSAfterAnEditStoresItAtOnce)
{
    open(u"Hello"_s);
    field()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
    QTest::keyClicks(field(), u"A"_s);
    QTest::keyClick(field(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(view->saveHud()->hudVisible());
    // Three seconds is well past the 700ms that lets a debounced save run in the other tests, so a
    // save left pending would show as a second entry.
    clock->advance(3s);
    EXPECT_EQ(saved.size(), 1) << "the debounce went with the flush";
}

TEST_F(EditorViewTest, AWindowClosedOverARefusedFinalSaveGoesQuietly)
{
    refuse = true;
    open(u"Hello"_s);
    field()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
    QTest::keyClicks(field(), u"A"_s);
    // The window and its catalog go first; the final save's refusal must not
    // reach the screen's widgets on their way out.
    window.reset();
    // The clock was not advanced, so this single entry is the save made on closing. It is logged
    // although it was refused.
    EXPECT_EQ(log.size(), 1);
}

TEST_F(EditorViewTest, TheConflictBannerFollowsTheLinkedFileRecord)
{
    const auto records = std::make_shared<FakeLinkedFiles>();
    records->record = LinkedFileRef{.id = u"r1"_s, .displayName = u"notes.md"_s};
    int relinks = 0;
    // The script id "file_r1" is what ties the screen to the record "r1".
    open(u"Hello"_s, {.linkedFiles = records, .onRelink = [&] { ++relinks; }}, u"file_r1"_s);
    ASSERT_NE(view->conflictBanner(), nullptr);
    EXPECT_FALSE(view->conflictBanner()->isVisible()) << "no resolved name";
    // The next line expects the banner with no wait between, so the view has to follow the signal
    // within this call.
    records->set(LinkedFileRef{.id = u"r1"_s,
                               .displayName = u"notes.md"_s,
                               .resolvedName = u"notes (Ana's conflicted copy 2024-05-01).md"_s});
    EXPECT_TRUE(view->conflictBanner()->isVisible());
    auto *relink = view->findChild<QWidget *>(EditorViewKeys::relinkButton.toString());
    ASSERT_NE(relink, nullptr);
    QTest::mouseClick(relink, Qt::LeftButton, {}, relink->rect().center());
    EXPECT_EQ(relinks, 1);
    records->set(LinkedFileRef{.id = u"r1"_s, .displayName = u"notes.md"_s, .resolvedName = u"notes.md"_s});
    EXPECT_FALSE(view->conflictBanner()->isVisible()) << "the resolved name is the linked one";
}

TEST_F(EditorViewTest, AHomeSaysWhereTheTextLivesAndANoticeStandsInForTheReadOnlyPill)
{
    open(u"Hello"_s);
    EXPECT_FALSE(view->homePill()->isVisible()) << "a text of this computer";
    // A copy of the current parameters, changed and handed back through update. It also outlives
    // the first view, so the second screen below can be given the same values.
    EditorScreenParams params = view->model().params();
    params.remoteEditor = u"Mira's phone"_s;
    params.home = EditorHome{.glyph = u"tablet"_s, .label = u"Studio iPad"_s};
    view->update(params);
    EXPECT_TRUE(view->homePill()->isVisible());
    EXPECT_EQ(view->homePill()->label(), u"Lives on Studio iPad"_s);
    EXPECT_EQ(view->homePill()->options().icon, std::optional<QString>(u"tablet"_s));
    EXPECT_TRUE(view->readOnlyPill()->isVisible());
    EXPECT_EQ(view->readOnlyPill()->label(),
              u"Editing on Mira's phone… Live read-only — you see edits as they type."_s);

    // The same screen with a notice of the host above it.
    auto *banner = new QWidget;
    // The banner has no parent at first. Passing it as the notice puts it inside the view, which
    // the isAncestorOf check confirms.
    banner->setFixedHeight(40);
    open(u"Hello"_s, {.notice = banner});
    view->update(params);
    EXPECT_TRUE(view->isAncestorOf(banner));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(view->readOnlyPill()->isVisible()) << "the notice says why";
    // Both tops are mapped into the view's coordinates, since positions relative to different
    // parents could not be compared.
    EXPECT_LT(banner->mapTo(view, QPoint(0, 0)).y(), view->titleField()->mapTo(view, QPoint(0, 0)).y());
    EXPECT_TRUE(view->homePill()->isVisible());
}

} // namespace
