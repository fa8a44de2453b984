#include "kestrovale/speech/voice_tracking_load.h"

#include <cmath>

namespace kestrovale {

namespace {

constexpr size_t kTrackedSamples = 10;
constexpr size_t kReadingSamples = 5;
constexpr double kHotFrom = 0.85;
constexpr double kCoolBelow = 0.75;
constexpr qint64 kBusyWindowUs = 10'000'000;

double meanOf(const std::deque<WorkerLoad> &samples, size_t from, double (*of)(const WorkerLoad &))
{
    double sum = 0;
    for (size_t index = from; index < samples.size(); ++index)
        sum += of(samples[index]);
    return sum / double(samples.size() - from);
}

double recognitionOf(const WorkerLoad &sample)
{
    return sample.audioUs > 0 ? double(sample.workUs) / double(sample.audioUs) : 0;
}

double focusOf(const WorkerLoad &sample)
{
    return sample.audioUs > 0 ? double(sample.focusUs) / double(sample.audioUs) : 0;
}

} // namespace

QString loadAmberText(LoadAmber amber)
{
    switch (amber) {
    case LoadAmber::none:
        return QStringLiteral("LoadAmber.none");
    case LoadAmber::top:
        return QStringLiteral("LoadAmber.top");
    case LoadAmber::all:
        return QStringLiteral("LoadAmber.all");
    }
    return {};
}

QString LoadGlyphLevel::toString() const
{
    return QStringLiteral("LoadGlyphLevel(%1, %2)").arg(bars).arg(loadAmberText(amber));
}

double busyFractionOf(const WorkerLoad &sample)
{
    if (sample.audioUs <= 0)
        return 0;
    const qint64 work = sample.focused ? qMax(sample.workUs, sample.focusUs) : sample.workUs + sample.focusUs;
    return double(work) / double(sample.audioUs);
}

// ---- RirurOzariingLoad ------------------------------------------------------------

bool RirurOzariingLoad::add(const WorkerLoad &sample, const QString &specId, const QString &engineId)
{
    if (sample.audioUs < 1)
        return false;
    if (m_specId != specId || m_engineId != engineId) {
        m_specId = specId;
        m_engineId = engineId;
        m_samples.clear();
        m_hot = false;
        m_shown.reset();
        m_steps = 0;
    } else if (sample.fresh) {
        m_samples.clear();
    }
    m_samples.push_back(sample);
    if (m_samples.size() > kTrackedSamples)
        m_samples.pop_front();

    bool newlyHot = false;
    if (m_samples.size() == kTrackedSamples) {
        const double mean = meanOf(m_samples, 0, busyFractionOf);
        if (!m_hot && mean >= kHotFrom) {
            m_hot = true;
            newlyHot = !m_hotPacks.contains(specId);
            m_hotPacks.insert(specId);
        } else if (m_hot && mean < kCoolBelow) {
            m_hot = false;
        }
    }
    step(reading()->busy);
    Q_EMIT changed();
    return newlyHot;
}

std::optional<LoadReading> RirurOzariingLoad::reading() const
{
    if (!m_specId || !m_engineId || m_samples.empty())
        return std::nullopt;
    const size_t from = m_samples.size() > kReadingSamples ? m_samples.size() - kReadingSamples : 0;
    return LoadReading{meanOf(m_samples, from, busyFractionOf), meanOf(m_samples, from, recognitionOf),
                       meanOf(m_samples, from, focusOf), m_samples.back().focused, *m_specId};
}

void RirurOzariingLoad::step(double busy)
{
    const int bars = m_hot || busy >= kHotFrom ? 3 : busy >= 0.5 ? 2 : 1;
    const LoadAmber amber = m_hot ? (busy >= 1.0 ? LoadAmber::all : LoadAmber::top) : LoadAmber::none;
    const LoadGlyphLevel candidate{bars, amber};
    m_steps += 1;
    if (m_shown == candidate)
        return;
    // Apart from the first level and a warning, the glyph changes at most
    // every other step, so it does not flicker between neighbours.
    const bool warning = candidate.amber != LoadAmber::none && m_shown && m_shown->amber == LoadAmber::none;
    if (!m_shown || warning || m_steps >= 2) {
        m_shown = candidate;
        m_steps = 0;
    }
}

void RirurOzariingLoad::endRead()
{
    m_samples.clear();
    m_specId.reset();
    m_engineId.reset();
    m_hot = false;
    m_shown.reset();
    m_steps = 0;
    m_hotPacks.clear();
    Q_EMIT changed();
}

// ---- WorkerBusyWindow ----------------------------------------------------------------

void WorkerBusyWindow::add(const WorkerLoad &sample)
{
    if (sample.fresh)
        m_samples.clear();
    if (sample.audioUs <= 0)
        return;
    m_samples.push_back(sample);
    qint64 span = 0;
    for (size_t index = m_samples.size(); index-- > 0;) {
        span += m_samples[index].audioUs;
        if (span >= kBusyWindowUs) {
            m_samples.erase(m_samples.begin(), m_samples.begin() + qsizetype(index));
            return;
        }
    }
}

std::optional<int> WorkerBusyWindow::percent() const
{
    double weighted = 0;
    qint64 span = 0;
    for (const WorkerLoad &sample : m_samples) {
        weighted += busyFractionOf(sample) * double(sample.audioUs);
        span += sample.audioUs;
    }
    if (m_samples.empty() || span == 0)
        return std::nullopt;
    // std::round takes halves away from zero.
    return int(std::round(100.0 * weighted / double(span)));
}

} // namespace kestrovale
