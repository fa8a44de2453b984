#pragma once

// The ground of the dictation controls' tests: a shown desk window speaking
// English, a model manager over a pack store the test sets and finishes, the
// dictation choices, and a setup over them, so that the controls find their
// palette, catalog and engine.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/store_failure.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

class DictationViewTest : public TestFixture
{
protected:
    using Pack = FakePackStore::Pack;

    DictationViewTest()
    {
        DeskThemeScope::install(root.get(), DeskColors::light());
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->resize(900, 700);
        root->show();
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        engine->services().add(models);
        engine->services().add(prefs);
    }
    ~DictationViewTest() override
    {
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        for (const auto &transfer : store->transfers)
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        drainEvents();
        // The transfers hold the manager's checks, which hold the store.
        store->transfers.clear();
        transfers.clear();
        resultOf(engine->preferences().apply({}));
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
    }

    static SpeechModelSpec pack(const QString &id) { return *DesktopVoiceEngines::specOf(id); }
    /// Puts the pack's files on the store and has the manager look again.
    void install(const QString &id)
    {
        store->packs[id] = Pack{.installed = true, .version = pack(id).latestVersion()};
        models->runStartupCleanup();
        drainEvents();
    }
    /// Takes the pack's files away and has the manager look again.
    void forget(const QString &id)
    {
        store->packs.remove(id);
        models->runStartupCleanup();
        drainEvents();
    }
    /// The pack's download, running until the test ends it.
    std::shared_ptr<FakePackStore::Transfer> startDownload(const QString &id)
    {
        detachedDownload(id);
        return store->last();
    }
    void detachedDownload(const QString &id)
    {
        transfers.push_back(models->download(pack(id), QStringLiteral("en")));
        drainEvents();
    }
    /// A failed download: the pack shows `ModelFailed` with no files.
    void failDownload(const QString &id)
    {
        const auto transfer = startDownload(id);
        store->finish(transfer, StoreFailure::downloadFailed(QStringLiteral("HTTP 500"), false));
        drainEvents();
    }
    /// Moves a running transfer to `fraction`.
    static void moveTo(const std::shared_ptr<FakePackStore::Transfer> &transfer, double fraction)
    {
        transfer->progress(fraction);
        drainEvents();
    }

    DictationSetup setup() { return DictationSetup::app(*engine, repository); }

    /// The modal shown over the window last, or null.
    DeskModalOverlay *overlay() const
    {
        // The overlay has no meta-object of its own: found by its C++ type.
        DeskModalOverlay *found = nullptr;
        for (QWidget *child : root->findChildren<QWidget *>())
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                found = layer;
        return found;
    }

    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<AppEngine> engine = std::make_unique<AppEngine>(
        EngineInit{.endpoint = host.engineEnd(), .window = root.get()}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(QStringLiteral("preferences.json"))}),
        AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {}});
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<SpeechModelManager> models = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), store, SpeechModelManagerSettings{.runStartupCleanup = false});
    std::shared_ptr<DesktopDictationPrefs> prefs = std::make_shared<DesktopDictationPrefs>(
        engine->preferences());
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    std::vector<QCoro::Task<void>> transfers;
};

} // namespace kestrovale::testing
