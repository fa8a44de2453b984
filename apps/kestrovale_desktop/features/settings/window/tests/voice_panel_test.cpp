#include "settings_window_fixture.h"

#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desktop/testing/lifecycle_fakes.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"

#include <gtest/gtest.h>

#include <QThreadPool>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The settings window over the window of an engine, with or without voice lock.
class VoicePanelTest : public SettingsWindowFixture
{
protected:
    ~VoicePanelTest() override
    {
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        if (core)
            core->dispose();
        core.reset();
        if (manager)
            store->finish(u"tessmere"_s, {});
    }

    void makeCore()
    {
        store->packs[u"tessmere"_s] = LifecyclePackStore::Pack{true, u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        core = DesktopVezizAvor::create(engine, *manager, std::make_shared<DesktopVoiceSettings>(preferences),
                                        folder.path(), [](const std::optional<VoiceFocusSetup> &) {});
        engine.services().add(core);
    }

    SettingsWindow *openVoice()
    {
        presenter.open(&root, SettingsSection::voice);
        return presenter.window();
    }

    FakeHost host;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"engine.json"_s)})};
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> core;
    SettingsWindowPresenter presenter{state, SettingsWindowInputs{}};
};

TEST_F(VoicePanelTest, TheVoiceSectionShowsVoiceLocksRow)
{
    makeCore();
    SettingsWindow *window = openVoice();
    ASSERT_TRUE(window);
    auto *row = window->panel()->findChild<VezizAvorRow *>(u"voice-lock-row"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->core(), core.get());
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(row->shownStatus(), VoiceFocusStatus::off);
    auto *toggle = qobject_cast<DeskToggle *>(row->part(u"voice-lock-toggle"_s));
    ASSERT_TRUE(toggle);
    core->setEnabled(true);
    EXPECT_TRUE(toggle->value());
    EXPECT_NE(row->shownStatus(), VoiceFocusStatus::off);
}

TEST_F(VoicePanelTest, WithoutVoiceLockTheSectionShowsItsHeadingAlone)
{
    SettingsWindow *window = openVoice();
    ASSERT_TRUE(window);
    auto *row = window->panel()->findChild<VezizAvorRow *>(u"voice-lock-row"_s);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(row->sizeHint(), QSize(0, 0));
}

} // namespace
