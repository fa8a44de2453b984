#include "kestrovale/speech/deaf_repair_policy.h"

#include <QStringList>

namespace kestrovale {

void DeafRepairPolicy::Tally::note(const TranscriptionResult &result, bool isNew)
{
    const int count = int(result.words.size());
    if (!result.isFinal) {
        if (!isNew)
            return;
        // A shorter partial starts a new utterance: the previous one ended
        // without a final, so its words are banked.
        if (count < pending)
            words += pending;
        pending = count;
        return;
    }
    const QString text = result.words.join(QLatin1Char(' '));
    if (text == lastFinal)
        return;
    lastFinal = text;
    words += count;
    pending = 0;
    ++finals;
}

DeafRepairPolicy::DeafRepairPolicy(std::shared_ptr<MonotonicClock> clock) : m_clock(std::move(clock)) {}

void DeafRepairPolicy::readStarted()
{
    m_repairs = 0;
    m_proven = m_key && m_provenKeys.contains(*m_key);
    ++m_generation;
    m_sinceStart.clear();
    m_sinceRepair.clear();
    m_lastNewWords.reset();
    m_lastLoud.reset();
}

void DeafRepairPolicy::recogniserStarted(const RecogniserKey &key)
{
    ++m_generation;
    m_key = key;
    m_proven = m_provenKeys.contains(key);
    m_sinceStart.clear();
}

void DeafRepairPolicy::noteLevel(std::optional<bool> speaking, double level)
{
    if ((speaking && *speaking) || (!speaking && level >= 0.35))
        m_lastLoud = m_clock->nowMicroseconds();
}

void DeafRepairPolicy::noteResult(const TranscriptionResult &result, bool isNew)
{
    if (result.words.isEmpty())
        return;
    if (isNew) {
        m_proven = true;
        if (m_key)
            m_provenKeys.insert(*m_key);
        m_lastNewWords = m_clock->nowMicroseconds();
    }
    m_sinceStart.note(result, isNew);
    m_sinceRepair.note(result, isNew);
    if (m_repairs >= 1 && m_sinceRepair.proven()) {
        // The engine hears again after a repair: the read gets its whole budget back.
        m_repairs = 0;
        m_sinceRepair.clear();
    }
}

std::optional<int> DeafRepairPolicy::takeRepair()
{
    if (m_repairs >= budget)
        return std::nullopt;
    ++m_repairs;
    m_sinceRepair.clear();
    return m_repairs;
}

QCoro::Task<DeafRepairPlan> DeafRepairPolicy::planDeaf(SpeechRecognitionEngine *)
{
    DeafRepairPlan plan;
    plan.generation = m_generation;
    plan.repairNumber = takeRepair();
    if (plan.repairNumber)
        plan.steps = {DeafRepairStep::rebuild};
    co_return plan;
}

QCoro::Task<std::optional<DeafRepairStep>> DeafRepairPolicy::repair(SpeechRecognitionEngine *,
                                                                    DeafRepairPlan plan)
{
    if (plan.steps.contains(DeafRepairStep::rebuild))
        co_return DeafRepairStep::rebuild;
    co_return std::nullopt;
}

void DeafRepairPolicy::giveBack(const DeafRepairPlan &plan)
{
    if (plan.repairNumber && *plan.repairNumber == m_repairs)
        --m_repairs;
}

QCoro::Task<bool> DeafRepairPolicy::returnToPrimary(SpeechRecognitionEngine *)
{
    co_return false;
}

QCoro::Task<bool> PathLossWatch::look(SpeechRecognitionEngine *)
{
    reset();
    co_return false;
}

QCoro::Task<std::optional<bool>> ReturnInFlight::waitFor(SpeechRecognitionEngine *)
{
    co_return std::nullopt;
}

} // namespace kestrovale
