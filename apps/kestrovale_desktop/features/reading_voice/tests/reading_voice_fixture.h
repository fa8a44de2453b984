#pragma once

#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include "kestrovale/speech/store_failure.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>

#include <vector>

namespace kestrovale::testing {

/// A read over speech packs the test installs, fails and downloads, whose
/// engine belongs to a shown window with the desk palette and the English
/// texts, so that the sheet's parts find the engine's services.
class ReadingVoiceFixture : public TestFixture
{
protected:
    ReadingVoiceFixture()
    {
        root->resize(900, 800);
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(root.get(), DeskColors::light());
    }
    ~ReadingVoiceFixture() override
    {
        // The screens go before the reads they show, the reads before the packs.
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        for (const auto &session : sessions)
            resultOf(session->end());
        sessions.clear();
        drainEvents();
        forgetPacks();
        // The preferences are written on the pool: done before the folder goes.
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
        engine.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    static SpeechModelSpec pack(const QString &id) { return *DesktopVoiceEngines::specOf(id); }
    void install(const QString &id)
    {
        store->packs[id] = FakePackStore::Pack{.installed = true, .version = pack(id).latestVersion()};
    }
    SpeechModelManager &models()
    {
        if (!manager)
            manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                           SpeechModelManagerSettings{
                                                               .runStartupCleanup = false});
        return *manager;
    }
    /// Starts the pack's download (or upgrade); the test moves and ends it through `store`.
    void download(const QString &id)
    {
        transfers.push_back(models().download(pack(id), QStringLiteral("en")));
    }
    void upgrade(const QString &id) { transfers.push_back(models().upgrade(pack(id))); }
    /// Ends every transfer still running and forgets the manager's states.
    void forgetPacks()
    {
        for (const auto &transfer : store->transfers)
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        drainEvents();
        store->transfers.clear();
        transfers.clear();
        manager.reset();
        store->packs.clear();
    }
    /// Registers the voice settings store, as the app does before any read.
    void registerVoiceSettings() { engine->services().add(voiceSettings); }

    /// A script whose paragraphs are in the languages given.
    static Script scriptIn(const QStringList &paragraphs, const QStringList &languages,
                           const QString &primary = QStringLiteral("en"))
    {
        Script script(ScriptFields{.id = QStringLiteral("s1"),
                                   .title = QStringLiteral("Talk"),
                                   .languageCode = primary,
                                   .text = paragraphs.join(QStringLiteral("\n\n"))});
        script.adoptLanguages(ScriptLanguages{.languageCode = primary,
                                              .dominant = primary,
                                              .primaryLanguage = primary,
                                              .paragraphLanguages = languages});
        return script;
    }

    /// A paused read of `script`, over the packs unless `withModels` is false.
    std::shared_ptr<PrompterSession> start(const Script &script, bool withModels = true)
    {
        PrompterReadServices given{.speechModels = withModels ? &models() : nullptr,
                                   .follow = [this](PrompterFollowSetup setup) {
                                       auto made = std::make_unique<FakeFollow>(std::move(setup));
                                       follow = made.get();
                                       return made;
                                   }};
        given.voiceEngines.processorCount = 8;
        auto session = resultOf(PrompterSession::start(*engine, script, std::move(given),
                                                       {.onReadEnded = [](double) {}, .startPaused = true}));
        sessions.append(session);
        return session;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    FakeHost host;
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    std::unique_ptr<AppEngine> engine = std::make_unique<AppEngine>(
        EngineInit{.endpoint = host.engineEnd(), .window = root.get()}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(QStringLiteral("preferences.json"))}),
        AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {}});
    std::shared_ptr<DesktopVoiceSettings> voiceSettings = std::make_shared<DesktopVoiceSettings>(
        engine->preferences());
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::vector<QCoro::Task<void>> transfers;
    FakeFollow *follow = nullptr;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

} // namespace kestrovale::testing
