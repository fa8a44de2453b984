#include "kestrovale/speech/engine_watchdog.h"

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/rirurozari/text_normalizer.h"

#include <QHash>
#include <QStringList>

namespace kestrovale {

namespace {

constexpr qint64 us(std::chrono::microseconds duration)
{
    return duration.count();
}

/// Texts remembered per utterance before the set starts afresh.
constexpr qsizetype kSeenTextLimit = 512;

/// The result's words normalised for comparison, joined by single spaces.
QString normalisedText(const TranscriptionResult &result)
{
    QStringList words;
    for (const QString &word : result.words) {
        if (auto normal = TextNormalizer::normalize(word); normal && !normal->isEmpty())
            words.append(*normal);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

EngineWatchdog::EngineWatchdog(FaultCallback onFault, std::shared_ptr<MonotonicClock> clock)
    : m_onFault(std::move(onFault)), m_clock(std::move(clock))
{
}

void EngineWatchdog::engineStarted(bool afterSwitch, AsrEngine engine, const QString &language)
{
    m_language = canonicalLanguageTag(language);
    m_engine = engine;
    m_afterSwitch = afterSwitch;
    m_startedAt = now();
    m_lastSign = m_startedAt;
    m_lastResultCredit.reset();
    m_lastLevel.reset();
    m_deafReported = false;
    m_stallReported = false;
    m_delivered = false;
    m_deliveredBefore = false;
    m_lastTick.reset();
    forgetVoice();
    noteForgotten();
}

void EngineWatchdog::engineWaiting()
{
    m_lastSign.reset();
}

void EngineWatchdog::engineRunning()
{
    if (running())
        m_lastSign = now();
}

void EngineWatchdog::noteEngineEvent()
{
    m_lastSign = now();
    m_stallReported = false;
}

qint64 EngineWatchdog::credit(std::optional<qint64> previous, qint64 now)
{
    if (!previous || now - *previous <= 0)
        return 0;
    return std::min(now - *previous, us(creditLimit));
}

void EngineWatchdog::endBurst()
{
    m_burstConfirmed = false;
    m_pending.clear();
}

std::chrono::microseconds EngineWatchdog::noteAudioLevel(std::optional<bool> speaking, double level)
{
    if (!running())
        return std::chrono::microseconds(0);
    const qint64 at = now();
    const std::optional<qint64> previousCredit = m_lastResultCredit;
    const std::optional<qint64> previousLevel = m_lastLevel;
    m_lastResultCredit = at;
    m_lastLevel = at;

    // A level that is not a number counts as loud: the engine could not measure it.
    const bool loud = !(level < loudLevel);
    const auto returned = std::chrono::microseconds(loud ? credit(previousLevel, at) : 0);

    if (!speaking) {
        endBurst();
        if (loud)
            count(at, credit(previousCredit, at), previousCredit);
        return returned;
    }
    if (!*speaking) {
        endBurst();
        return returned;
    }
    if (level >= loudLevel)
        m_burstConfirmed = true;
    if (level < voicedLevel)
        return returned;
    const qint64 d = credit(previousCredit, at);
    if (!m_burstConfirmed) {
        if (d > 0)
            m_pending.append({at, d});
        const qint64 horizon = at - us(deafWindow);
        m_pending.removeIf([horizon](const Credit &entry) { return entry.at <= horizon; });
        return returned;
    }
    if (!m_deafReported) {
        for (const Credit &entry : std::as_const(m_pending)) {
            m_window.append(entry);
            m_audible += entry.duration;
        }
        m_pending.clear();
    }
    count(at, d, previousCredit);
    return returned;
}

void EngineWatchdog::count(qint64 at, qint64 duration, std::optional<qint64> previous)
{
    if (m_deafReported || !previous)
        return;
    m_window.append({at, duration});
    m_audible += duration;
    const qint64 horizon = at - us(deafWindow);
    while (!m_window.isEmpty() && m_window.front().at <= horizon) {
        m_audible -= m_window.front().duration;
        m_window.removeFirst();
    }
    if (m_audible >= us(deafAfter)) {
        if (const auto observation = observe(EngineFault::deaf)) {
            m_deafReported = true;
            deliver(*observation);
        }
    }
}

void EngineWatchdog::forgetVoice()
{
    m_audible = 0;
    m_window.clear();
    endBurst();
}

bool EngineWatchdog::noteResult(const TranscriptionResult &result)
{
    QString text = normalisedText(result);
    bool isNew = false;
    if (!text.isEmpty()) {
        const bool newUtterance = text.size() < 0.6 * double(m_longestText)
            && m_longestText - text.size() > 12;
        if (newUtterance || m_seenTexts.size() >= kSeenTextLimit)
            noteForgotten();
        m_longestText = std::max(m_longestText, text.size());
        const size_t hash = qHash(text);
        if (!m_seenTexts.contains(hash)) {
            m_seenTexts.insert(hash);
            isNew = !result.isFinal || text != m_lastFinalText;
        }
    }
    if (result.isFinal) {
        if (text.isEmpty())
            text = m_lastFinalText;
        noteForgotten();
        m_lastFinalText = text;
    }
    if (!isNew)
        return false;
    m_deafReported = false;
    forgetVoice();
    m_lastResultCredit.reset();
    return true;
}

void EngineWatchdog::noteTick()
{
    const qint64 at = now();
    const std::optional<qint64> previousTick = m_lastTick;
    m_lastTick = at;
    if (!running() || !m_lastSign || m_stallReported)
        return;
    if (previousTick && at - *previousTick > us(tickGap)) {
        // The timer was held up (the computer slept): the engine was not silent.
        m_lastSign = at;
        return;
    }
    if (at - *m_lastSign >= us(stallAfter)) {
        if (const auto observation = observe(EngineFault::stalled)) {
            m_stallReported = true;
            deliver(*observation);
        }
    }
}

void EngineWatchdog::noteForgotten()
{
    m_seenTexts.clear();
    m_longestText = 0;
    m_lastFinalText.clear();
}

void EngineWatchdog::relistened()
{
    if (!running())
        return;
    m_deafReported = false;
    m_stallReported = false;
    forgetVoice();
    m_lastResultCredit.reset();
    m_lastSign = now();
    noteForgotten();
}

void EngineWatchdog::engineStopped()
{
    m_language.reset();
    m_startedAt.reset();
    m_lastResultCredit.reset();
    m_lastLevel.reset();
    m_lastSign.reset();
    m_lastTick.reset();
    forgetVoice();
}

std::optional<EngineFaultObservation> EngineWatchdog::observe(EngineFault fault) const
{
    if (!m_language || !m_startedAt)
        return std::nullopt;
    EngineFaultObservation observation;
    observation.kind = fault;
    observation.language = *m_language;
    observation.engine = asrEngineName(m_engine);
    observation.afterSwitch = m_afterSwitch;
    observation.engineSeconds = std::max<qint64>(0, (now() - *m_startedAt) / 1'000'000);
    observation.surface = FaultSurface::prompter;
    return observation;
}

void EngineWatchdog::deliver(const EngineFaultObservation &observation)
{
    m_deliveredBefore = m_delivered;
    m_delivered = true;
    if (m_onFault)
        m_onFault(observation);
}

} // namespace kestrovale
