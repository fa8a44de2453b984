/*
 * Runs real prompter sessions over an app engine on a fake host, with a fake store in place of
 * speech pack downloads. A test fills the store, builds the read services with `services()` and
 * hands them to `start()`, which keeps the session so the destructor can end it. The engine takes
 * both its time and its timers from one virtual clock. The model manager is made on demand and
 * shares the store with the test, so a test can change a pack or finish a transfer behind it.
 */
#pragma once

#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QTemporaryDir>

namespace kestrovale::testing {

/// A read over speech packs that the test installs, fails and downloads,
/// on a clock that moves only when the test says so.
class VoiceReadFixture : public TestFixture
{
protected:
    // Runs before any member is destroyed, so the sessions still have a live engine, store and
    // manager while they end.
    ~VoiceReadFixture() override
    {
        for (const auto &session : sessions)
            resultOf(session->end());
        sessions.clear();
        drainEvents();
        // A transfer without a result may still have code waiting for it. Cancelling it lets that
        // code finish in the drain below, before the manager goes.
        for (const auto &transfer : store->transfers)
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        drainEvents();
        // A transfer keeps the manager's callbacks, and the manager the store.
        store->transfers.clear();
        manager.reset();
    }

    // The id must be one that `specOf` knows, because its result is dereferenced without a check.
    static SpeechModelSpec pack(const QString &id) { return *DesktopVoiceEngines::specOf(id); }
    void install(const QString &id)
    {
        store->packs[id] = FakePackStore::Pack{.installed = true, .version = pack(id).latestVersion()};
    }
    SpeechModelManager &models()
    {
        // Made at the first call and reused after that, so every `services()` of one test shares a
        // manager. A test that asks for no models never creates one.
        if (!manager)
            manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                           SpeechModelManagerSettings{
                                                               .runStartupCleanup = false});
        return *manager;
    }

    /// A script whose paragraphs are in the languages given (none: no verdict).
    static Script scriptIn(const QStringList &paragraphs, const QList<std::optional<QString>> &languages,
                           const QString &primary = QStringLiteral("en"))
    {
        Script script(ScriptFields{.id = QStringLiteral("s1"),
                                   .title = QStringLiteral("Talk"),
                                   .languageCode = primary,
                                   .text = paragraphs.join(QStringLiteral("\n\n"))});
        // Languages pair with paragraphs by position, and a missing verdict becomes an empty
        // string: {"en", nullopt} is adopted as ["en", ""].
        ScriptLanguages adopted{.languageCode = primary, .dominant = primary, .primaryLanguage = primary};
        for (const auto &language : languages)
            adopted.paragraphLanguages.append(language.value_or(QString()));
        script.adoptLanguages(adopted);
        return script;
    }

    PrompterReadServices services(bool withModels = true)
    {
        PrompterReadServices given{.speechModels = withModels ? &models() : nullptr,
                                   .follow = [this](PrompterFollowSetup setup) {
                                       auto made = std::make_unique<FakeFollow>(std::move(setup));
                                       // The session side owns the follow and the fixture only
                                       // borrows it. A second follow replaces the pointer, and it
                                       // must not be used once its owner has let go.
                                       follow = made.get();
                                       return made;
                                   }};
        // Fixed so that nothing derived from the processor count varies with the machine running
        // the test.
        given.voiceEngines.processorCount = 8;
        return given;
    }

    std::shared_ptr<PrompterSession> start(const Script &script, PrompterReadServices given,
                                           PrompterStartOptions options = {})
    {
        if (!options.onReadEnded)
            options.onReadEnded = [](double) {};
        auto session = resultOf(PrompterSession::start(engine, script, std::move(given), std::move(options)));
        sessions.append(session);
        return session;
    }

    // Members are initialised in declaration order, so the clock, folder, host and backend must
    // stay above the engine, whose initialiser uses them.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json"))});
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {
                                       }}};
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    FakeFollow *follow = nullptr;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

} // namespace kestrovale::testing
