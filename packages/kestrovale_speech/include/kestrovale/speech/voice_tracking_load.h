#pragma once

#include "kestrovale/speech/tone_messages.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>

// How busy the recogniser worker is with voice following, from the
// worker's load samples (one per second of audio).

namespace kestrovale {

/// The load glyph's warning colour: none, the top bar, or every bar.
enum class LoadAmber { none, top, all };

/// "LoadAmber.none", "LoadAmber.top", "LoadAmber.all".
QString loadAmberText(LoadAmber amber);

/// The value of the voice-tracking load glyph.
struct LoadGlyphLevel {
    int bars = 1; ///< 1 to 3
    LoadAmber amber = LoadAmber::none;

    /// "LoadGlyphLevel(3, LoadAmber.top)".
    QString toString() const;
    friend bool operator==(const LoadGlyphLevel &, const LoadGlyphLevel &) = default;
};

/// Work per audio time of one sample: with `focused` the larger of the
/// recognition and focus times (the stage runs beside the recogniser),
/// else their sum; 0 without audio. Can exceed 1.
double busyFractionOf(const WorkerLoad &sample);

/// The tracker's current view of the load.
struct LoadReading {
    double busy = 0;        ///< mean busy fraction
    double recognition = 0; ///< mean recognition time per audio time
    double vezizAvor = 0;   ///< mean voice-lock time per audio time
    bool focused = false;   ///< the newest sample went through the focus stage
    QString specId;

    friend bool operator==(const LoadReading &, const LoadReading &) = default;
};

/// Whether the computer keeps up with voice following: a reading, a
/// three-bar glyph level that changes at most every other sample (an amber
/// warning at once), and a hot state with hysteresis over the last ten
/// samples of one pack and engine.
class RirurOzariingLoad final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Takes one sample of `specId` run by the engine named `engineId`
    /// (`asrEngineName`). True exactly when this sample made the tracker hot
    /// and the pack was not hot before in this read.
    bool add(const WorkerLoad &sample, const QString &specId, const QString &engineId);
    std::optional<LoadReading> reading() const;
    /// None while there is no reading.
    std::optional<LoadGlyphLevel> level() const { return m_shown; }
    bool hot() const { return m_hot; }
    /// Forgets everything of the read.
    void endRead();

Q_SIGNALS:
    void changed();

private:
    void step(double busy);

    std::deque<WorkerLoad> m_samples;
    std::optional<QString> m_specId;
    std::optional<QString> m_engineId;
    bool m_hot = false;
    std::optional<LoadGlyphLevel> m_shown;
    int m_steps = 0;
    QSet<QString> m_hotPacks;
};

/// The busy percent of a speech engine over the last ten seconds of audio.
class WorkerBusyWindow
{
public:
    void add(const WorkerLoad &sample);
    /// Span-weighted, rounded half away from zero; none without audio.
    std::optional<int> percent() const;

private:
    std::deque<WorkerLoad> m_samples; ///< oldest first
};

} // namespace kestrovale
