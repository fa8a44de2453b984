#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/speech/foreground_cadence.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// True only when the system's network information (NetworkManager on
/// Linux) reports an online, unmetered network; no backend, or one that
/// cannot tell, answers false.
QCoro::Task<bool> desktopIsNetworkUnmetered();

/// What the upgrader reads before and during each upgrade; each is asked
/// again whenever it matters, so it always sees the current value.
struct SpeechPackUpgraderSettings {
    /// The user's "desk.voiceEngine.autoUpdatePacks"; off when not given.
    std::function<bool()> enabled;
    /// Free bytes on the disk of the support folder, or none when unknown.
    std::function<QCoro::Task<std::optional<qint64>>()> freeBytes;
    /// A read is open in the prompter.
    std::function<bool()> busy;
    /// `desktopIsNetworkUnmetered` when not given.
    std::function<QCoro::Task<bool>()> unmetered;
    /// The debug log; dropped when not given.
    std::function<void(const QString &)> log;
    /// The first delay and the re-checks; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
};

/// Brings installed packs up to their latest release in the background when
/// that costs the user nothing (allowed, no read open, unmetered network,
/// room on the disk, a release small enough), and interrupts a running
/// upgrade as soon as that stops being so. Runs on the event loop.
class SpeechPackUpgrader
{
public:
    /// The key of the engine's service locator.
    static constexpr QStringView serviceKey = u"SpeechPackUpgrader";

    static constexpr std::chrono::seconds firstPassDelay{30};
    static constexpr std::chrono::seconds recheckPeriod{5};
    static constexpr int maxFailedAttempts = 2;
    static constexpr qint64 headroomBytes = 536870912;

    SpeechPackUpgrader(SpeechModelManager &manager, SpeechPackUpgraderSettings settings);
    ~SpeechPackUpgrader();
    SpeechPackUpgrader(const SpeechPackUpgrader &) = delete;
    SpeechPackUpgrader &operator=(const SpeechPackUpgrader &) = delete;

    /// Passes on every tick of the cadence, and one 30 s from now; only the first call acts.
    void start(std::shared_ptr<ForegroundCadence> cadence);
    /// A new manifest changed the catalog: a pass, once the first delayed pass has begun.
    void overlayChanged();
    /// One pass over the outdated packs; returns at once while one runs.
    QCoro::Task<void> run();

    /// Failed automatic attempts of the pack in this run of the program.
    int failedAttempts(const QString &packId) const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
