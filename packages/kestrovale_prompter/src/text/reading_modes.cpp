/*
 * Works out how strongly words, notes, markers and the karaoke bar show for a reader's position, a
 * reading mode and a time. The functions in ReadingModes keep no state of their own beyond fixed
 * easing curves, and most of them start from the head, the index below which tokens count as
 * passed. PassedTimes and KaraokeLine hold what must survive between frames: when recent tokens
 * were passed, and which line the bar is on and which it left. No clock is read here, so the times
 * given to sync and moveTo must run on the same clock as the later nowMs.
 */
#include "kestrovale/prompter/reading_modes.h"

#include "kestrovale/design/tokens/motion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kestrovale {

namespace ReadingModes {

// With last token 4 and a lead of 2, glow, focus and karaoke give 7, while bionic and plain leave
// the lead out and give 5.
int head(std::optional<int> lastToken, int highlightLead, ReadingMode mode)
{
    if (!lastToken)
        return 0;
    const bool leads = mode == ReadingMode::glow || mode == ReadingMode::focus
        || mode == ReadingMode::karaoke;
    return *lastToken + 1 + (leads ? highlightLead : 0);
}

int brightEnd(const TokenizedScript &script, int head)
{
    // With no silent tokens, token and spoken counts agree, so three can simply be added. The
    // result may lie past the last token; wordOpacity only compares against it.
    if (!script.hasSilent())
        return head + 3;
    return script.tokenOfSpoken(script.spokenBefore(head) + 3);
}

double easeOut(double k)
{
    static const QEasingCurve curve = easeOutCurve();
    return curve.valueForProgress(std::clamp(k, 0.0, 1.0));
}

double easeIn(double k)
{
    static const QEasingCurve curve = easeInCurve();
    return curve.valueForProgress(std::clamp(k, 0.0, 1.0));
}

double wordOpacity(ReadingMode mode, int token, int head, int brightEnd, std::optional<double> passedAtMs,
                   double nowMs)
{
    const bool passed = token < head;
    switch (mode) {
    case ReadingMode::glow:
        if (!passed)
            return token < brightEnd ? 1.0 : 0.6;
        // The value the fade below ends on, so a token whose time is no longer kept looks like one
        // that has finished fading.
        if (!passedAtMs)
            return 0.24;
        return 1 - 0.76 * easeOut((nowMs - *passedAtMs) / passedFadeMs);
    case ReadingMode::focus:
        return 1.0;
    case ReadingMode::karaoke:
        return passed ? 0.34 : 0.85;
    case ReadingMode::bionic:
    case ReadingMode::plain:
        return passed ? 0.32 : 0.85;
    }
    return 1.0;
}

// An unread note gets three quarters of the opacity an unread word has outside the bright stretch:
// 0.45 for 0.6 in glow, 0.6375 for 0.85 in plain. Once passed, it takes the passed word's final
// value at once, without a fade.
double noteOpacity(ReadingMode mode, int token, int head)
{
    const bool passed = token < head;
    switch (mode) {
    case ReadingMode::glow:
        return passed ? 0.24 : 0.45;
    case ReadingMode::focus:
        return 0.75;
    case ReadingMode::karaoke:
        return passed ? 0.34 : 0.6375;
    case ReadingMode::bionic:
    case ReadingMode::plain:
        return passed ? 0.32 : 0.6375;
    }
    return 1.0;
}

// Must stay in step with wordOpacity and noteOpacity: focus alone ignores the head there, and glow
// alone also looks at the bright end and the time of passing.
HeadDependence headDependence(ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::glow:
        return {true, true};
    case ReadingMode::focus:
        return {false, false};
    case ReadingMode::karaoke:
    case ReadingMode::bionic:
    case ReadingMode::plain:
        return {true, false};
    }
    return {true, true};
}

int bionicCut(int length)
{
    // Also keeps a length of 0 away from the clamp below, whose lower bound would then exceed its
    // upper one.
    if (length <= 1)
        return length;
    // Halves away from zero, as std::round does.
    return std::clamp(int(std::round(0.42 * length)), 1, length);
}

std::optional<int> firstSpokenFrom(const TokenizedScript &script, int head)
{
    const QList<ScriptToken> &tokens = script.tokens();
    if (tokens.isEmpty())
        return std::nullopt;
    int t = std::max(head, 0);
    while (t < tokens.size() && tokens[t].silent)
        ++t;
    // Only silent tokens are left, so the head itself is used, held within the script by the clamp
    // below.
    if (t >= tokens.size())
        t = head;
    return std::clamp(t, 0, int(tokens.size()) - 1);
}

double markerOpacity(std::optional<double> distance, double viewportHeight, double nowMs, bool pulse)
{
    if (!distance)
        return 0;
    const double d = *distance;
    const double m = 0.42 * viewportHeight;
    double opacity;
    // Also catches a viewport height of 0, where the division by m below would fail.
    if (d > m) {
        opacity = 0;
    } else if (d > 0) {
        const double seconds = nowMs / 1000.0;
        const double wave = pulse ? 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 1.5 * seconds) : 1.0;
        opacity = (0.32 + 0.68 * wave) * (0.45 + 0.55 * (1 - d / m));
    } else {
        // Past the line the marker stays full for 60, then fades over 220: at -170 it is 0.5, from
        // -280 on it is 0.
        opacity = -d <= 60 ? 1.0 : 1 - (-d - 60) / 220;
    }
    return std::clamp(opacity, 0.0, 1.0);
}

// A line at 0.5 gives full strength from 0.35 to 0.65, falling to 0.2 at 0.25 and 0.75. Near an
// edge several stops share a position, but their order never reverses.
QList<std::pair<double, double>> focusMaskStops(double readingLine)
{
    const double r = std::clamp(readingLine, 0.0, 1.0);
    auto at = [](double position) { return std::clamp(position, 0.0, 1.0); };
    return {{0.0, 0.2},          {at(r - 0.25), 0.2}, {at(r - 0.15), 1.0},
            {at(r + 0.15), 1.0}, {at(r + 0.25), 0.2}, {1.0, 0.2}};
}

} // namespace ReadingModes

void PassedTimes::sync(int head, double nowMs)
{
    // The head went back: the times from it onwards are dropped, so those words get a new time,
    // and a new fade, when they are passed again.
    if (head - 1 < m_highWater) {
        m_times.erase(m_times.lowerBound(head), m_times.end());
        m_highWater = head - 1;
        return;
    }
    for (int token = m_highWater + 1; token <= head - 1; ++token) {
        // Only the remembered stretch matters; a long jump records no more than it.
        if (token >= head - 1 - ReadingModes::passedMemory)
            m_times.insert(token, nowMs);
    }
    m_highWater = head - 1;
    m_times.erase(m_times.begin(), m_times.lowerBound(head - ReadingModes::passedMemory));
}

void PassedTimes::clear()
{
    m_times.clear();
    m_highWater = -1;
}

std::optional<double> PassedTimes::passedAt(int token) const
{
    const auto found = m_times.constFind(token);
    if (found == m_times.cend())
        return std::nullopt;
    return *found;
}

void KaraokeLine::moveTo(Place place, double nowMs)
{
    // Keeps the start time while the bar stays put; otherwise a call on every frame would restart
    // the fade.
    if (place == m_current)
        return;
    m_previous = m_current;
    m_changedAtMs = nowMs;
    m_current = place;
}

void KaraokeLine::reset()
{
    *this = KaraokeLine();
}

bool KaraokeLine::fading(double nowMs) const
{
    return m_previous.paragraph >= 0 && nowMs - m_changedAtMs < ReadingModes::karaokeSlideMs;
}

double KaraokeLine::barAlpha(int paragraph, int line, double nowMs) const
{
    const double k = std::clamp((nowMs - m_changedAtMs) / ReadingModes::karaokeSlideMs, 0.0, 1.0);
    const Place place{paragraph, line};
    // The very first line has none to take over from, so its bar is full at once. Later ones ease
    // in while the line before eases out.
    if (place == m_current && m_current.paragraph >= 0)
        return m_previous.paragraph < 0 ? 1.0 : ReadingModes::easeOut(k);
    if (place == m_previous && m_previous.paragraph >= 0)
        return 1 - ReadingModes::easeIn(k);
    return 0;
}

} // namespace kestrovale
