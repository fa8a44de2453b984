#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/rirurozari/recognition_event.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

class SpeechRecognitionEngine;

/// One way of repairing a deaf engine, in the order they are tried. The
/// engines of this system can neither restart listening in place nor switch
/// recogniser, so their plans hold only `rebuild`.
enum class DeafRepairStep { relisten, fallback, rebuild };

struct DeafRepairPlan {
    QList<DeafRepairStep> steps;
    /// The repair this plan spends (1 or 2); none when the budget was spent.
    std::optional<int> repairNumber;
    /// The policy's generation when it was planned: a plan of an earlier
    /// generation is given back, not carried out.
    int generation = 0;

    bool spent() const { return steps.isEmpty(); }
    friend bool operator==(const DeafRepairPlan &, const DeafRepairPlan &) = default;
};

/// A recogniser as the policy remembers it: engine name and language.
struct RecogniserKey {
    QString engine;
    QString language;
    friend bool operator==(const RecogniserKey &, const RecogniserKey &) = default;
};
inline size_t qHash(const RecogniserKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.engine, key.language);
}

/// Keeps the repair budget of a read (at most 2 repairs, restored when the
/// engine proves after a repair that it hears), remembers which recognisers
/// have heard this reader, and plans the repair of a deaf engine.
class DeafRepairPolicy
{
public:
    static constexpr int budget = 2;

    /// Counts recognised words and final results. An engine has proven
    /// itself in a tally with 3 distinct finals or 24 words.
    struct Tally {
        int finals = 0;
        int words = 0;   ///< banked
        int pending = 0; ///< words of the current partial
        QString lastFinal;

        void note(const TranscriptionResult &result, bool isNew);
        void clear() { *this = Tally{}; }
        bool proven() const { return finals >= 3 || words + pending >= 24; }
    };

    explicit DeafRepairPolicy(std::shared_ptr<MonotonicClock> clock = MonotonicClock::system());

    void readStarted();
    void recogniserStarted(const RecogniserKey &key);
    void noteLevel(std::optional<bool> speaking, double level);
    void noteResult(const TranscriptionResult &result, bool isNew);

    /// The repair number now spent (1 or 2), or none when the budget is spent.
    std::optional<int> takeRepair();
    QCoro::Task<DeafRepairPlan> planDeaf(SpeechRecognitionEngine *engine);
    /// The step that took effect (the owner rebuilds the engine for
    /// `rebuild`), or none for a plan without steps.
    QCoro::Task<std::optional<DeafRepairStep>> repair(SpeechRecognitionEngine *engine, DeafRepairPlan plan);
    /// Undoes the spending of a plan that was not carried out; only the
    /// latest repair can be given back.
    void giveBack(const DeafRepairPlan &plan);

    /// No engine of this system has a primary recogniser to return to.
    bool returnDue(const SpeechRecognitionEngine *) const { return false; }
    QCoro::Task<bool> returnToPrimary(SpeechRecognitionEngine *engine);

    /// Repairs taken since the read started or the engine last proved itself
    /// (the "retries" of a fault report).
    int repairCount() const { return m_repairs; }
    int generation() const { return m_generation; }
    bool proven() const { return m_proven; }
    std::optional<qint64> lastNewWordsAt() const { return m_lastNewWords; }
    std::optional<qint64> lastLoudAt() const { return m_lastLoud; }

private:
    std::shared_ptr<MonotonicClock> m_clock;
    int m_repairs = 0;
    std::optional<RecogniserKey> m_key;
    QSet<RecogniserKey> m_provenKeys;
    bool m_proven = false;
    int m_generation = 0;
    Tally m_sinceStart;
    Tally m_sinceRepair;
    std::optional<qint64> m_lastNewWords;
    std::optional<qint64> m_lastLoud;
};

/// Watches an engine that recognises over the network for a lost path. No
/// engine of this system does, so nothing is ever watched or lost.
class PathLossWatch
{
public:
    explicit PathLossWatch(std::chrono::milliseconds limit) : m_limit(limit) {}

    bool watches(const SpeechRecognitionEngine *) const { return false; }
    /// Resets the watch; true when the path was lost.
    QCoro::Task<bool> look(SpeechRecognitionEngine *engine);
    void reset() {}
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    std::chrono::milliseconds m_limit;
};

/// A return to the primary recogniser that is under way. Nothing of this
/// system begins one, so none is ever in flight.
class ReturnInFlight
{
public:
    explicit ReturnInFlight(std::chrono::milliseconds limit) : m_limit(limit) {}

    /// The answer of the return in flight for this engine, or none.
    QCoro::Task<std::optional<bool>> waitFor(SpeechRecognitionEngine *engine);
    bool inFlight() const { return false; }
    void clear() {}
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    std::chrono::milliseconds m_limit;
};

} // namespace kestrovale
