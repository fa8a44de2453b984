#pragma once

#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <QMap>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

/// Twelve words and more: worth a title.
inline const QString kLongEnough = QStringLiteral(
    "We open the new library on Monday morning and everyone in the town is welcome to come along.");

/// Automatic titles over a scripted model, scripts in memory and real
/// preferences in a temporary folder, in virtual time. The model answers
/// "Library Night" unless a test scripts it otherwise.
class AutoTitlesFixture : public TestFixture
{
protected:
    AutoTitlesFixture()
    {
        backend->setResponder([](const QString &) { return ScriptedLlmBackend::Script{.pieces = {title}}; });
    }
    ~AutoTitlesFixture() override
    {
        autoTitles.reset();
        // The writes of the preferences still under way end before the folder goes.
        (void)waitUntil([this] { return written(); });
    }

    static inline const QString title = QStringLiteral("Library Night");

    AutoTitlesInputs inputs()
    {
        return AutoTitlesInputs{
            .preferences = preferences,
            .scripts = scripts,
            .engine = engine,
            .ready = [this] { return ready; },
            .quiet = [this] { return quiet; },
            .remoteEditorOf = [this](const QString &id) -> std::optional<QString> {
                if (remoteEditors.contains(id))
                    return remoteEditors.value(id);
                return std::nullopt;
            },
            .noteEdit = [this](const QString &id) { edits.append(QStringLiteral("note ") + id); },
            .endEdit = [this](const QString &id) { edits.append(QStringLiteral("end ") + id); },
            .changes = {changeFeedOf(activity)},
            .timers = clock,
            .wallClock = clock,
        };
    }

    /// Makes the object under test and follows its notifications.
    AutoTitles &start()
    {
        autoTitles = std::make_unique<AutoTitles>(inputs());
        following = autoTitles->observe([this] {
            ++notifications;
            const bool flying = autoTitles->inFlight().has_value();
            if (flying && !wasFlying)
                ++starts;
            if (!flying && wasFlying)
                ++ends;
            wasFlying = flying;
        });
        return *autoTitles;
    }

    void putUntitled(const QString &id, const QString &text = kLongEnough)
    {
        scripts->put(MemoryScriptRepository::script(id, {}, text));
    }
    /// A change of the merged source: activity, the read, the model or the choices.
    void setQuiet(bool value)
    {
        quiet = value;
        Q_EMIT activity.changed();
    }

    /// Lets the 3 s start run and waits for the attempt to reach the model.
    [[nodiscard]] bool startsOnTheModel()
    {
        const int before = int(backend->completions().size());
        clock->advance(std::chrono::seconds(3));
        return waitUntil([&] { return backend->completions().size() > before || ends > endsSeen; });
    }
    /// Waits until this many attempts ended, counted from the test's start.
    [[nodiscard]] bool attemptsEnded(int count)
    {
        const bool reached = waitUntil([&] { return ends >= count; });
        endsSeen = ends;
        return reached;
    }
    /// Runs one attempt from the 3 s start to its end.
    [[nodiscard]] bool runAttempt()
    {
        const int target = ends + 1;
        clock->advance(std::chrono::seconds(3));
        return attemptsEnded(target);
    }

    QString stored(const QString &key) const
    {
        return preferences.getText(key).value_or(QStringLiteral("<none>"));
    }
    QString titleOf(const QString &id) const
    {
        for (const Script &script : scripts->scripts()) {
            if (script.id() == id)
                return script.title();
        }
        return QStringLiteral("<gone>");
    }
    /// No preference write is pending: a probe write has reached the file.
    bool written()
    {
        if (!probing) {
            probing = std::make_shared<bool>(false);
            auto probe = probing;
            detach(probeWrite(preferences, probe));
        }
        return *probing;
    }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json")), .files = {}})};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::optional<QString> path = QStringLiteral("/packs/device/model.gguf");
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend, .modelPath = [this] { return path; }, .timers = clock});
    std::shared_ptr<DeviceTranslationEngine> engine = std::make_shared<DeviceTranslationEngine>(holder);
    std::shared_ptr<MemoryScriptRepository> scripts = std::make_shared<MemoryScriptRepository>();
    bool ready = true;
    bool quiet = true;
    QMap<QString, QString> remoteEditors;
    QStringList edits;
    Observable activity;

    std::unique_ptr<AutoTitles> autoTitles;
    ScopedConnection following;
    int notifications = 0;
    int starts = 0;
    int ends = 0;

private:
    static QCoro::Task<void> probeWrite(PreferenceStore store, std::shared_ptr<bool> done)
    {
        co_await store.setText(QStringLiteral("test.probe"), QStringLiteral("done"));
        *done = true;
    }

    bool wasFlying = false;
    int endsSeen = 0;
    std::shared_ptr<bool> probing;
};

} // namespace kestrovale::testing
