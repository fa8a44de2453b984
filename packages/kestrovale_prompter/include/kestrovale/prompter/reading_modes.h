#pragma once

#include "kestrovale/prompter/reading_mode.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QList>
#include <QMap>
#include <QStringView>

#include <optional>
#include <utility>

namespace kestrovale {

/// How far a word has to be passed before it is dimmed, and what the reading
/// modes draw relative to it: pure rules over tokens and times, so that the
/// view only asks them.
namespace ReadingModes {

/// How long a passed word takes to fade in `glow`.
inline constexpr double passedFadeMs = 1100;
/// How long the karaoke bar takes to slide from line to line.
inline constexpr double karaokeSlideMs = 240;
/// How many tokens behind the head keep their passed times.
inline constexpr int passedMemory = 24;

/// The first token not yet read: 0 before reading begins, else the last
/// token read plus one, plus the lead in `glow`, `focus` and `karaoke`.
int head(std::optional<int> lastToken, int highlightLead, ReadingMode mode);

/// The end of the bright range after the head: the head and the next two
/// spoken words shine.
int brightEnd(const TokenizedScript &script, int head);

/// The alpha of a word's colour (0..1). `passedAtMs` is when the token was
/// passed, when it is remembered.
double wordOpacity(ReadingMode mode, int token, int head, int brightEnd, std::optional<double> passedAtMs,
                   double nowMs);
/// The alpha of a note stretch's colour.
double noteOpacity(ReadingMode mode, int token, int head);

/// What of the head the words' alphas (`wordOpacity`, `noteOpacity`) depend
/// on in a mode, over a word's passed time: whether the word is passed,
/// and whether it lies in the bright range.
struct HeadDependence {
    bool passed = false;
    bool bright = false;
};
HeadDependence headDependence(ReadingMode mode);

/// The number of characters a bionic word shows heavy: the nearest integer
/// to 0.42 of its length, at least 1; the whole word at one character.
int bionicCut(int length);

/// Cubic (0, 0, 0.58, 1) and (0.42, 0, 1, 1) at progress k (clamped).
double easeOut(double k);
double easeIn(double k);

/// The first token at or after `head` that is not silent (the head when
/// there is none), clamped to the tokens; none without tokens.
std::optional<int> firstSpokenFrom(const TokenizedScript &script, int head);

/// A cue pill's opacity from how far its paragraph's text still lies below
/// the reading line (`distance`, negative once past; none while not laid out).
/// Without `pulse` (reduced motion) an approaching pill holds its brightest.
double markerOpacity(std::optional<double> distance, double viewportHeight, double nowMs, bool pulse = true);

/// The focus band's stops (position, alpha) from the top of the view to its bottom.
QList<std::pair<double, double>> focusMaskStops(double readingLine);

} // namespace ReadingModes

/// When each recently passed token became passed, so that tokens passed
/// together fade together.
class PassedTimes
{
public:
    /// Records the tokens below `head` not seen before at `nowMs`, or forgets
    /// those at and after it when the reader went back.
    void sync(int head, double nowMs);
    void clear();
    std::optional<double> passedAt(int token) const;
    int highWater() const { return m_highWater; }
    int size() const { return int(m_times.size()); }

private:
    QMap<int, double> m_times;
    int m_highWater = -1;
};

/// The line the karaoke bar sits on and the one it leaves.
class KaraokeLine
{
public:
    struct Place {
        int paragraph = -1;
        int line = -1;
        friend bool operator==(const Place &, const Place &) = default;
    };

    /// Moves the bar to (paragraph, line) when it is elsewhere.
    void moveTo(Place place, double nowMs);
    void reset();
    /// The bar's strength on a line at `nowMs`.
    double barAlpha(int paragraph, int line, double nowMs) const;
    /// The old bar is still fading out.
    bool fading(double nowMs) const;

    Place current() const { return m_current; }
    Place previous() const { return m_previous; }
    double changedAtMs() const { return m_changedAtMs; }
    friend bool operator==(const KaraokeLine &, const KaraokeLine &) = default;

private:
    Place m_current;
    Place m_previous;
    double m_changedAtMs = 0;
};

} // namespace kestrovale
