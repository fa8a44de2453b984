// A linked file's text in the editor: its edits go back into the file,
// deleting it unlinks the file, and once the file's text is gone the host
// goes back to the library, unless the user opened another text meanwhile.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/testing/linked_files_bench.h"
#include "kestrovale/library/testing/notion_pages_bench.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell_surface/shell_editor_host.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;
using testing::finish;
using testing::finishVoid;
using testing::settle;
using testing::waitUntil;

const QString filesRail = u"source:files"_s;

// Joins a real reading engine with a bench of linked files: the bench supplies the hub and the
// files on disk, the engine the services the host looks things up in. SetUp ends with one linked
// file, plan.txt, listed by the hub and its script id kept in planId.
class ShellExternalEditorTest : public testing::VoiceReadFixture, public testing::LinkedFilesBench
{
protected:
    void SetUp() override
    {
        // The hub stays owned by the bench. The empty deleter lets the services hold it as a
        // shared_ptr without deleting it a second time when the last reference goes.
        engine.services().add(std::shared_ptr<DesktopScriptSources>(hub.get(),
                                                                    [](DesktopScriptSources *) {}));
        engine.services().add(state);
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        host = std::make_unique<ShellEditorHost>(engine, live, std::nullopt, ShellEditorHost::Launch(),
                                                 window.get());
        plant(u"plan.txt"_s, "one two three");
        ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
        // The script id is derived from the id of the file's link, so it can only be worked out
        // once the link above has succeeded.
        planId = LinkedFileSyncRepository::idFor(refIdOf(u"plan.txt"_s));
        // Linking and listing are separate steps. The tests assert a view straight after open,
        // without waiting, so the text has to be in the hub's list by now.
        ASSERT_TRUE(waitUntil([this] { return !hub->scriptsFor(ExternalSourceKind::files).isEmpty(); }));
    }
    void TearDown() override
    {
        // The host goes before its parent window, which would otherwise delete it too, and before
        // the live signal it was given is disposed.
        host.reset();
        window.reset();
        live.dispose();
        settle();
    }
    void open(const QString &scriptId)
    {
        // No page is built here to carry the state's place over to the host, so both are told,
        // with the same script and source. The state has to be in the editor for a later return to
        // the library to be a visible change.
        state->openEditor(scriptId, {.sourceId = filesRail});
        host->showScript(scriptId, filesRail);
    }

    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(engine.preferences());
    LiveReadingSignal live{engine.sharedTimers()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<ShellEditorHost> host;
    QString planId;
};

TEST_F(ShellExternalEditorTest, ALinkedFilesEditGoesBackIntoTheFileWithNoLiveReadingAndNoStation)
{
    open(planId);
    ASSERT_TRUE(host->view());
    EXPECT_EQ(host->view()->model().script().id(), planId);
    // A linked file's text gets no live signal, although the host itself was built with one.
    EXPECT_EQ(host->view()->model().params().liveSignal.data(), nullptr);

    host->view()->model().documentChanged(u"one two three four"_s);
    // The edit travels in two stages: flushSave pushes the model's pending text out to its source,
    // then flushWrites makes the hub write what it has queued to disk. Swapped, the second flush
    // could run before there is anything to write.
    host->view()->model().flushSave();
    finishVoid(hub->fileSync()->flushWrites());
    EXPECT_TRUE(waitUntil([this] { return bytesOf(u"plan.txt"_s) == "one two three four"; }))
        << bytesOf(u"plan.txt"_s).toStdString();
}

TEST_F(ShellExternalEditorTest, DeletingALinkedFilesTextUnlinksTheFileAndGoesBackToTheLibrary)
{
    open(planId);
    ASSERT_TRUE(host->view());
    auto *trash = host->view()->findChild<QWidget *>(EditorViewKeys::deleteButton.toString());
    ASSERT_TRUE(trash);
    QTest::mouseClick(trash, Qt::LeftButton, {}, trash->rect().center());
    EXPECT_TRUE(waitUntil([this] { return state->view() == ShellView::library; }));
    EXPECT_TRUE(waitUntil([this] { return hub->scriptsFor(ExternalSourceKind::files).isEmpty(); }));
    EXPECT_TRUE(LinkedFilesBench::store->refs().isEmpty());
    // Deleting drops the script and the stored link, while the bytes on disk stay as planted.
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "one two three") << "the file itself stays";
}

TEST_F(ShellExternalEditorTest, ATextGoneFromItsSourceLeavesForTheLibraryUnlessTheUserMovedOn)
{
    struct Row {
        const char *name;
        bool movedOn;
        ShellView expected;
    };
    // Both rows start from the same missing text. In the first the state is still on it and ends
    // in the library; in the second the state is on s1 by the time events run, so it stays in the
    // editor.
    const Row rows[] = {{"still on the text", false, ShellView::library},
                        {"another text opened meanwhile", true, ShellView::editor}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // No source lists this id, so the host has nothing to show. Opening it again for each row
        // also puts the state back in the editor after the first row left for the library.
        open(u"file_missing"_s);
        EXPECT_EQ(host->view(), nullptr) << "nothing to show";
        if (row.movedOn)
            state->openEditor(u"s1"_s);
        // The user's move is made before events are drained, so a return to the library that was
        // queued by showScript runs after it and has to respect the new place.
        testing::drainEvents();
        EXPECT_EQ(state->view(), row.expected);
    }
}

/// A Notion page in the editor while the Labs switch goes off.
class ShellNotionEditorTest : public testing::VoiceReadFixture
{
protected:
    void SetUp() override
    {
        // The bench gets a function rather than a value, so it reads the switch afresh each time
        // it asks and sees the later change to off.
        notion.start([this] { return state->labsNotion(); }, state.get());
        engine.services().add(std::shared_ptr<DesktopScriptSources>(notion.sources.get(),
                                                                    [](DesktopScriptSources *) {}));
        engine.services().add(state);
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        host = std::make_unique<ShellEditorHost>(engine, live, std::nullopt, ShellEditorHost::Launch(),
                                                 window.get());
        state->setLabsNotion(true);
        const auto connected = finish(notion.sources->connectNotion());
        ASSERT_TRUE(connected.ok());
        ASSERT_TRUE(waitUntil([this] {
            // The bench's workspace yields two pages. Waiting for both means notion_p1 is there
            // when the test opens it without waiting.
            return notion.sources->scriptsFor(ExternalSourceKind::notion).size() == 2;
        }));
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
        live.dispose();
        settle();
    }

    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(engine.preferences());
    // Declared after the state, so it is destroyed before it; the bench was handed a raw pointer
    // to that state.
    testing::NotionPagesBench notion;
    LiveReadingSignal live{engine.sharedTimers()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<ShellEditorHost> host;
};

TEST_F(ShellNotionEditorTest, ANotionPageLeavesForTheLibraryOnceItsLabIsSwitchedOff)
{
    state->openEditor(u"notion_p1"_s, {.sourceId = u"source:notion"_s});
    host->showScript(u"notion_p1"_s, u"source:notion"_s);
    ASSERT_TRUE(host->view());
    EXPECT_EQ(host->view()->model().script().id(), u"notion_p1"_s);

    // Only the switch changes here, the host is not called. After the events have run, the screen
    // must be closed and the state back in the library.
    state->setLabsNotion(false);
    testing::drainEvents();
    EXPECT_EQ(host->view(), nullptr);
    EXPECT_EQ(state->view(), ShellView::library);
}

} // namespace
} // namespace kestrovale
