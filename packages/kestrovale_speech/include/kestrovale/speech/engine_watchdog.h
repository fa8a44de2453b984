#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/speech/asr_engine.h"

#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Watches one running speech engine for two faults: a stall (no event for
/// 10 s) and deafness (6 s of loud, voiced audio within 30 s without any new
/// recognised text). Holds no engine: its owner feeds it the engine's
/// events and a tick every second, and is told each fault once per run.
class EngineWatchdog
{
public:
    using FaultCallback = std::function<void(const EngineFaultObservation &)>;

    static constexpr std::chrono::seconds stallAfter{10};
    /// Ticks further apart than this mean the timer itself was held up.
    static constexpr std::chrono::seconds tickGap{4};
    static constexpr std::chrono::seconds deafAfter{6};
    static constexpr std::chrono::seconds deafWindow{30};
    /// The most one level report credits, however long since the last.
    static constexpr std::chrono::milliseconds creditLimit{500};
    static constexpr double loudLevel = 0.35;
    static constexpr double voicedLevel = 0.25;

    explicit EngineWatchdog(FaultCallback onFault,
                            std::shared_ptr<MonotonicClock> clock = MonotonicClock::system());

    /// A new engine run: everything heard and reported before is forgotten.
    void engineStarted(bool afterSwitch, AsrEngine engine, const QString &language);
    /// No stall is judged until the engine answers.
    void engineWaiting();
    void engineRunning();
    /// Any event of the running engine: a sign of life.
    void noteEngineEvent();
    /// The audible time this level credits (zero for a quiet one); counts
    /// it towards deafness when the voice is present or the engine does not
    /// judge presence (`speaking` none).
    std::chrono::microseconds noteAudioLevel(std::optional<bool> speaking, double level);
    /// True when the result carries text not seen before in this utterance.
    bool noteResult(const TranscriptionResult &result);
    /// Called once a second by the owner.
    void noteTick();
    /// Forgets the texts seen (after a seek or restart the reader may repeat words).
    void noteForgotten();
    /// The engine was restarted in place.
    void relistened();
    void engineStopped();

    /// The observation of this fault for the current run; none outside a run.
    std::optional<EngineFaultObservation> observe(EngineFault fault) const;

    std::chrono::microseconds audibleTime() const { return std::chrono::microseconds(m_audible); }
    /// True from the second delivery of a run on: owners file only the first.
    bool deliveredBefore() const { return m_deliveredBefore; }
    bool running() const { return m_language.has_value(); }
    bool deafReported() const { return m_deafReported; }
    bool stallReported() const { return m_stallReported; }

private:
    struct Credit {
        qint64 at = 0;
        qint64 duration = 0;
    };

    qint64 now() const { return m_clock->nowMicroseconds(); }
    static qint64 credit(std::optional<qint64> previous, qint64 now);
    void endBurst();
    void count(qint64 now, qint64 duration, std::optional<qint64> previous);
    void forgetVoice();
    void deliver(const EngineFaultObservation &observation);

    FaultCallback m_onFault;
    std::shared_ptr<MonotonicClock> m_clock;

    std::optional<QString> m_language;
    AsrEngine m_engine = AsrEngine::other;
    bool m_afterSwitch = false;
    std::optional<qint64> m_startedAt;

    std::optional<qint64> m_lastSign;
    std::optional<qint64> m_lastTick;

    qint64 m_audible = 0;
    QList<Credit> m_window;
    QList<Credit> m_pending;
    bool m_burstConfirmed = false;
    std::optional<qint64> m_lastResultCredit;
    std::optional<qint64> m_lastLevel;

    bool m_deafReported = false;
    bool m_stallReported = false;
    bool m_delivered = false;
    bool m_deliveredBefore = false;

    QSet<size_t> m_seenTexts;
    qsizetype m_longestText = 0;
    QString m_lastFinalText;
};

} // namespace kestrovale
