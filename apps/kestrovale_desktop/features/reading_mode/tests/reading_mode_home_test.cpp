/*
 * Drives reading mode's home screen inside a bare window, with an engine on a fake host and
 * preferences in a temporary folder. The fixture builds window and engine anew for each test; the
 * test then creates its home as a child of that window and passes in the repository, hub or window
 * manager it is about. Results are read back from child widgets found by object name, from a
 * counter in a callback and from the calls the fake window manager recorded.
 */
#include "kestrovale/reading_mode/reading_mode_home.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/reading_mode/reading_grid.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A hub that hosts nothing and takes no cast.
class IdleHub final : public DesktopConnectivity
{
public:
    bool isHosting() const override { return false; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }
};

class ReadingModeHomeTest : public TestFixture
{
protected:
    ReadingModeHomeTest()
    {
        // Theme and language go on the window before a home exists, since the homes are built as
        // its children.
        DeskThemeScope::install(window.get(), DeskColors::dark());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1000, 700);
    }

    ~ReadingModeHomeTest() override
    {
        // The window takes its homes down with it while the engine and manager they were given
        // still exist; left to member order, the engine would go first. Draining then handles
        // events the teardown posted.
        window.reset();
        drainEvents();
    }

    QTemporaryDir folder;
    FakeHost fakeHost;
    // Declared before the engine, which takes its raw pointer on construction.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    AppEngine engine{EngineInit{.endpoint = fakeHost.engineEnd(), .window = window.get()},
                     std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.diagnostics = [](const QString &) {}}};
    FakeWindowManagement manager;
};

TEST_F(ReadingModeHomeTest, ListsTheLibraryAndGoesBackToTheStudio)
{
    FileScriptRepository repository(folder.filePath(u"scripts"_s));
    int toStudio = 0;
    auto *home = new ReadingModeHome(
        engine, {.repository = &repository, .toStudio = [&] { ++toStudio; }, .windowManager = &manager},
        window.get());
    // The window has no layout, so the home gets its size by hand.
    home->resize(window->size());
    window->show();

    // A new library holds the demo.
    ASSERT_TRUE(waitUntil([&] { return home->grid()->tiles().size() == 1; }, std::chrono::seconds(20)));
    // A widget counts as visible only once its ancestors are shown, so this relies on the window
    // being shown above.
    EXPECT_TRUE(home->grid()->tiles()[0]->isVisible());

    QWidget *studio = home->findChild<QWidget *>(u"reading-mode-studio"_s);
    ASSERT_TRUE(studio);
    EXPECT_GE(studio->height(), 48);
    EXPECT_EQ(studio->accessibleName(), u"Studio"_s);
    QTest::mouseClick(studio, Qt::LeftButton, {}, studio->rect().center());
    EXPECT_EQ(toStudio, 1);

    // The title bar drags the window.
    QWidget *bar = home->findChild<QWidget *>(u"reading-top-bar"_s);
    ASSERT_TRUE(bar);
    EXPECT_GE(bar->height(), 64);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(30, bar->height() / 2));
    EXPECT_TRUE(manager.calls.contains(u"startSystemMove"_s));
}

TEST_F(ReadingModeHomeTest, WithAHubACastCanShowOverTheHome)
{
    IdleHub hub;
    auto *home = new ReadingModeHome(engine, {.hub = &hub, .windowManager = &manager}, window.get());
    ASSERT_TRUE(home->castScreenHost());
    // The grid sits inside the cast host's page, so a cast can cover the home without the home
    // being rebuilt.
    EXPECT_TRUE(home->castScreenHost()->page()->isAncestorOf(home->grid()));
    EXPECT_FALSE(home->castScreenHost()->showing());

    // Without a hub there is no cast host at all, so callers must expect null.
    auto *alone = new ReadingModeHome(engine, {.windowManager = &manager}, window.get());
    EXPECT_EQ(alone->castScreenHost(), nullptr);
}

} // namespace
