// What the studio page's surface shows for each place of the app state: the
// library, this computer's text, a linked file's text under the breadcrumb
// with its title (or "Untitled text"), and nothing of a project that is not
// loaded.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/testing/linked_files_bench.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/operator_door.h"
#include "kestrovale/shell/show_list_door.h"
#include "kestrovale/shell_page/shell_page.h"
#include "kestrovale/shell_surface/shell_breadcrumb.h"
#include "kestrovale/shell_surface/shell_editor_host.h"
#include "kestrovale/shell_surface/shell_page_surface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;
using testing::resultOf;
using testing::settle;
using testing::waitUntil;

// Builds a whole page in a window, with the surface inside it, over two saved scripts and one
// linked file. The tests change only the app state and then read what the surface shows, so they
// cover the path from state to view without calling the host.
class ShellPageSurfaceTest : public testing::VoiceReadFixture, public testing::LinkedFilesBench
{
protected:
    void SetUp() override
    {
        repository = std::make_shared<FileScriptRepository>(folder.filePath(u"scripts"_s));
        engine.services().addAs<ScriptRepository>(repository);
        for (const Script &script : {talk, blank})
            ASSERT_TRUE(resultOf(repository->saveScript(script)));
        // The bench keeps ownership of the hub; the empty deleter stops the services from deleting
        // it as well.
        engine.services().add(std::shared_ptr<DesktopScriptSources>(hub.get(),
                                                                    [](DesktopScriptSources *) {}));
        engine.services().add(state);
        engine.services().add(std::make_shared<ShowListDoor>());
        engine.services().add(std::make_shared<OperatorDoorSlot>());
        plant(u"plan.txt"_s, "one two three");
        ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
        planId = LinkedFileSyncRepository::idFor(refIdOf(u"plan.txt"_s));

        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        // Theme, language and app state are all installed on the window before the page is built
        // as its child, so they are in place while the page's widgets are constructed.
        AppStateScope::install(window.get(), state);
        // The page calls this function to make its content and passes the parent, which then owns
        // the surface. That places the surface in the window's widget tree, where findChild picks
        // it up below.
        page = std::make_unique<ShellPage>(
            engine,
            [this](ShellPageState &pageState, QWidget *parent) -> QWidget * {
                return new ShellPageSurface(engine, pageState, parent);
            },
            window.get());
        surface = window->findChild<ShellPageSurface *>();
        ASSERT_TRUE(surface);
        ASSERT_TRUE(waitUntil([this] {
            // Counts the two saved ids rather than the length of the list, since the linked file's
            // text may be listed as well and would make a bare count pass too early.
            return std::count_if(surface->scripts().cbegin(), surface->scripts().cend(),
                                 [](const Script &shown) {
                                     return shown.id() == u"s1" || shown.id() == u"s2";
                                 })
                == 2;
        }));
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        settle();
    }
    // What the surface shows for a text is the widget around the host, not the host itself, so
    // shownView is compared with the host's parent.
    QWidget *editorPage() const { return surface->editorHost()->parentWidget(); }

    std::shared_ptr<FileScriptRepository> repository;
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(engine.preferences());
    const Script talk = scriptIn({u"one two three"_s}, {u"en"_s});
    // The title is three spaces, not an empty string, so a plain check for emptiness would let it
    // through as a blank breadcrumb.
    const Script blank = talk.withId(u"s2"_s).copyWith({.title = u"   "_s});
    QString planId;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<ShellPage> page;
    // Not owned here: the surface belongs to the page's widgets and is gone once TearDown resets
    // the page.
    ShellPageSurface *surface = nullptr;
};

TEST_F(ShellPageSurfaceTest, EachPlaceOfTheAppStateShowsItsViewWithItsBreadcrumb)
{
    struct Row {
        const char *name;
        std::function<void(DesktopAppState &)> go;
        bool editor;
        QString scriptId;
        QString crumb;
    };
    // The rows run in order on one page, each starting from the place before it. The library comes
    // last, so it is reached by leaving an open editor. The linked row expects "plan", the name of
    // plan.txt without its ending, and captures this because planId is only known after SetUp.
    const Row rows[] = {
        {"this computer's text", [](DesktopAppState &s) { s.openEditor(u"s1"_s); }, true, u"s1"_s, u"Talk"_s},
        {"a title of spaces", [](DesktopAppState &s) { s.openEditor(u"s2"_s); }, true, u"s2"_s,
         u"Untitled text"_s},
        {"a linked file's text",
         [this](DesktopAppState &s) { s.openEditor(planId, {.sourceId = u"source:files"_s}); }, true, planId,
         u"plan"_s},
        {"the library", [](DesktopAppState &s) { s.openLibrary(); }, false, QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.go(*state);
        if (!row.editor) {
            EXPECT_NE(surface->shownView(), editorPage());
            continue;
        }
        EXPECT_EQ(surface->shownView(), editorPage());
        // The editor page is shown at once, but its text may come later. The id is compared
        // because the host can still hold the previous row's view: a check for any view would pass
        // on s1 while s2 is loading.
        ASSERT_TRUE(waitUntil([&] {
            return surface->editorHost()->view()
                && surface->editorHost()->view()->model().script().id() == row.scriptId;
        }));
        EXPECT_EQ(surface->editorCrumb()->title(), row.crumb);
    }
}

TEST_F(ShellPageSurfaceTest, AProjectNotLoadedShowsNoVideoEditor)
{
    state->openProject(u"p-missing"_s);
    // Lets queued work run first, so that a studio opened a moment later would be caught too.
    testing::drainEvents();
    EXPECT_EQ(surface->studio(), nullptr);
}

} // namespace
} // namespace kestrovale
