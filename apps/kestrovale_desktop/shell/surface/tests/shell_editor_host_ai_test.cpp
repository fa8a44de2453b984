// The editor host's assistant beside the editor: open or collapsed is the
// app state's, so the title bar's assistant button and the panel's own
// rail and collapse button move it together, and a new editor opens the
// panel as it was left.
#include "kestrovale/ai/testing/fake_engines.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell_surface/shell_editor_host.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Fixture with one saved script, a scripted assistant and a shared app state, all registered
// before any editor is built. The window is sized and shown here, but each test calls openEditor
// itself, so it can change the state before the host first reads it.
class ShellEditorHostAiTest : public VoiceReadFixture
{
protected:
    void SetUp() override
    {
        repository = std::make_shared<FileScriptRepository>(folder.filePath(u"scripts"_s));
        engine.services().addAs<ScriptRepository>(repository);
        ASSERT_TRUE(resultOf(repository->saveScript(shown)));
        engine.services().add(desk.ai);
        engine.services().add(state);
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1400, 900);
        window->show();
    }
    void TearDown() override
    {
        // The host is a child of the window and is also held by a unique_ptr. Destroying it first
        // detaches it from its parent; the other way round the window would delete it and the
        // pointer would delete it a second time.
        host.reset();
        window.reset();
    }

    void openEditor()
    {
        host = std::make_unique<ShellEditorHost>(engine, live, std::nullopt, ShellEditorHost::Launch(),
                                                 window.get());
        host->resize(window->size());
        host->show();
        host->showScript(shown.id());
        ASSERT_TRUE(waitUntil([this] {
            // The comparison is an exclusive or: it passes once exactly one of the rail and the
            // collapse button is visible. While the panel is not built both are false, so the wait
            // goes on.
            return host->view() != nullptr && shownKey(aiRailKey) != shownKey(aiCollapseKey);
        }));
    }

    bool shownKey(QStringView key) const
    {
        // isVisible is true only when every ancestor is shown too, which is why the window and the
        // host are both shown first. A widget that does not exist counts as not shown.
        const QWidget *found = window->findChild<QWidget *>(key.toString());
        return found && found->isVisible();
    }

    const Script shown = scriptIn({u"one two three"_s, u"four five"_s}, {u"en"_s, u"en"_s});
    ScriptedDeskAi desk{{.textEngines = {FakeTextEngine::inCloud()}}};
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(engine.preferences());
    LiveReadingSignal live{engine.sharedTimers()};
    std::shared_ptr<FileScriptRepository> repository;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<ShellEditorHost> host;
};

TEST_F(ShellEditorHostAiTest, ThePanelAndTheAppStateOpenAndCollapseTogether)
{
    openEditor();
    EXPECT_TRUE(shownKey(aiRailKey)) << "collapsed, as the state starts";

    state->setAiOpen(true);
    ASSERT_TRUE(waitUntil([this] { return shownKey(aiCollapseKey); })) << "the title bar's button opens it";
    EXPECT_FALSE(shownKey(aiRailKey));

    // The wait above has already found this widget visible, so the lookup cannot return null here.
    auto *collapse = window->findChild<QWidget *>(aiCollapseKey.toString());
    QTest::mouseClick(collapse, Qt::LeftButton, {}, collapse->rect().center());
    ASSERT_TRUE(waitUntil([this] { return shownKey(aiRailKey); }));
    EXPECT_FALSE(state->aiOpen()) << "the panel's collapse is the app's";
}

TEST_F(ShellEditorHostAiTest, ANewEditorOpensThePanelAsItWasLeft)
{
    // The state is set before the host exists, so the open panel must come from what the host
    // reads while it is built or shown, not from a change it is told about.
    state->setAiOpen(true);
    openEditor();
    EXPECT_TRUE(shownKey(aiCollapseKey));
    EXPECT_FALSE(shownKey(aiRailKey));
}

} // namespace
