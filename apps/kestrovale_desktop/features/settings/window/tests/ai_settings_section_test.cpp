#include "settings_window_fixture.h"

#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desktop_ai/testing/desktop_ai_bench.h"
#include "kestrovale/desktop_ai_view/desk_ai_cloud_section.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/settings_window/settings_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The settings window of an engine, reached the way other screens reach
/// it, with the engine's AI registered or not.
class AiSettingsSectionTest : public SettingsWindowFixture
{
protected:
    AiSettingsSectionTest()
    {
        engine.services().add(std::make_shared<SettingsWindowOpener>(settingsWindowOpener(presenter)));
    }

    void registerAi()
    {
        DesktopAi::registerIn(engine.services(), engine.preferences(), folder.filePath(u"support"_s),
                              bench.settings());
        ASSERT_TRUE(waitUntil([this] { return DesktopAi::current(engine.services())->model().judged(); }));
    }

    DesktopAiBench bench;
    FakeHost host;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"engine.json"_s)})};
    std::shared_ptr<SettingsWindowPresenter> presenter = std::make_shared<SettingsWindowPresenter>(
        state, SettingsWindowInputs{});
};

TEST_F(AiSettingsSectionTest, OpenedAtTheAiSectionItShowsTheAiSettingsOnTop)
{
    registerAi();
    ASSERT_TRUE(showSettingsModal(&root, SettingsSection::aiKeys));
    SettingsWindow *window = presenter->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->section(), SettingsSection::aiKeys);
    EXPECT_TRUE(window->sectionRow(SettingsSection::aiKeys)->selected());
    QWidget *panel = window->panel();
    EXPECT_EQ(panel->objectName(), u"settings-aiKeys"_s);
    ASSERT_TRUE(panel->layout() && panel->layout()->count() > 0);
    // The section declares no meta-object of its own: found by its C++ type.
    EXPECT_TRUE(dynamic_cast<DeskAiCloudSection *>(panel->layout()->itemAt(0)->widget()));
    EXPECT_TRUE(panel->findChild<QWidget *>(u"desk-ai-off"_s));
    EXPECT_TRUE(panel->findChild<QWidget *>(u"desk-ai-model-row"_s));
    EXPECT_FALSE(panel->findChild<QWidget *>(u"settings-panel-heading"_s)) << "one heading, the section's";
}

TEST_F(AiSettingsSectionTest, WithoutAnAiTheSectionShowsItsHeadingAlone)
{
    ASSERT_TRUE(showSettingsModal(&root, SettingsSection::aiKeys));
    SettingsWindow *window = presenter->window();
    ASSERT_TRUE(window);
    QWidget *panel = window->panel();
    EXPECT_EQ(panel->objectName(), u"settings-aiKeys"_s);
    EXPECT_FALSE(panel->findChild<QWidget *>(u"desk-ai-section"_s));
    auto *heading = panel->findChild<QLabel *>(u"settings-panel-heading"_s);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), u"AI"_s);
}

} // namespace
