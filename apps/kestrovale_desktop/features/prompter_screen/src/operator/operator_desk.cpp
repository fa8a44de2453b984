/*
 * Works out, from plain values and without widgets, what the operator page shows: the script cut
 * into sentence lines, the active line and the rewind target, speed limits, timers, status and
 * devices. Positions are word indexes counted through the whole script, and
 * OperatorLine::firstWord ties each line to that count. The last two functions tell which devices
 * can be joined and give their address.
 */
#include "kestrovale/prompter_screen/operator/operator_desk.h"

#include "kestrovale/domain/script_cue.h"
#include "kestrovale/session/session_invite.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

QList<OperatorLine> operatorLinesOf(const PrompterScript &script)
{
    static const QRegularExpression sentenceEnd(u"(?<=[.!?\u2026])\\s+"_s);
    static const QRegularExpression space(u"\\s+"_s);
    QList<OperatorLine> lines;
    int count = 0;
    const QList<QStringList> &paragraphs = script.words();
    for (int paragraph = 0; paragraph < paragraphs.size(); ++paragraph) {
        const QString text = paragraphs[paragraph].join(u' ');
        // The lookbehind keeps the end mark with its sentence. Words are counted across
        // paragraphs: "One two. Three four five." gives lines with firstWord 0 and 2, and the next
        // paragraph starts at 5.
        for (const QString &piece : text.split(sentenceEnd)) {
            const QString trimmed = piece.trimmed();
            if (trimmed.isEmpty())
                continue;
            lines.append({paragraph, trimmed, count});
            count += int(trimmed.split(space, Qt::SkipEmptyParts).size());
        }
    }
    return lines;
}

QString operatorParagraphNumber(int paragraph)
{
    return u"%1"_s.arg(paragraph + 1, 2, 10, QLatin1Char('0'));
}

// Takes the last line that starts at or before the word: with lines starting at 0, 8 and 15, word
// 10 gives 1. An empty list also gives 0, so the result is an index only when there are lines.
int activeOperatorLine(const QList<OperatorLine> &lines, int word)
{
    int active = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].firstWord <= word)
            active = i;
    return active;
}

std::optional<int> rewindWordOf(const QList<OperatorLine> &lines, int word)
{
    if (lines.isEmpty())
        return std::nullopt;
    const int target = std::clamp(activeOperatorLine(lines, word) - 3, 0, int(lines.size()) - 1);
    return lines[target].firstWord;
}

int clampedOperatorWord(const PrompterScript &script, int word)
{
    // The inner max keeps the upper bound at 0 for an empty script, as std::clamp needs a low
    // bound no greater than the high one.
    return std::clamp(word, 0, std::max(0, script.totalWords() - 1));
}

bool canSlowDown(double speed)
{
    // The steps of 0.1 leave rounding behind; a speed of 0.5 is at the floor.
    return speed > operatorSpeedMinimum + 1e-9;
}

bool canSpeedUp(double speed)
{
    return speed < operatorSpeedMaximum - 1e-9;
}

QString operatorSpeedText(double speed)
{
    return QString::number(speed, 'f', 1) + u"\u00d7"_s;
}

OperatorTimers operatorTimersOf(std::chrono::seconds total, int word, int totalWords)
{
    OperatorTimers timers;
    // Word 50 of 200 in a script of 200 seconds gives 0.25: "25%", 50 seconds elapsed and 150
    // remaining. A script without words stays at 0 instead of dividing by zero.
    timers.progress = totalWords > 0 ? std::clamp(double(word) / totalWords, 0.0, 1.0) : 0.0;
    timers.percent = QString::number(std::lround(timers.progress * 100)) + u"%"_s;
    const auto elapsed = std::chrono::seconds(std::llround(double(total.count()) * timers.progress));
    const auto remaining = std::max(std::chrono::seconds(0), total - elapsed);
    timers.elapsed = ScriptParagraph::formatAnchor(elapsed);
    timers.remaining = ScriptParagraph::formatAnchor(remaining);
    timers.target = ScriptParagraph::formatAnchor(total);
    return timers;
}

// The order of the tests decides. Paused wins over the rest, a remote read that plays is told as
// tracking, and auto-scroll comes before the voice phases, so a failed voice does not show while
// auto-scrolling.
OperatorStatus operatorStatusOf(const OperatorStatusFacts &facts)
{
    if (!facts.playing)
        return {OperatorStatusKind::paused, operatorOrange, false};
    if (!facts.local)
        return {OperatorStatusKind::tracking, operatorGreen, true};
    if (facts.autoScroll)
        return {OperatorStatusKind::autoScrolling, operatorGreen, true};
    switch (facts.phase) {
    case FollowPhase::preparingModel:
        return {OperatorStatusKind::preparing, operatorOrange, false};
    case FollowPhase::voiceBlocked:
    case FollowPhase::dictationOff:
    case FollowPhase::error:
    case FollowPhase::packNeeded:
        return {OperatorStatusKind::voiceUnavailable, operatorRed, false};
    case FollowPhase::listening:
        if (facts.followerStatus == FollowerStatus::lost)
            return {OperatorStatusKind::offScript, operatorOrange, false};
        break;
    case FollowPhase::idle:
        break;
    }
    return {OperatorStatusKind::tracking, operatorGreen, true};
}

QList<OperatorDevice> operatorDevicesOf(const QList<MountedSource> &sources)
{
    QList<OperatorDevice> devices;
    for (const MountedSource &source : sources) {
        const QString icon = source.kind == DeviceKind::tablet ? u"tablet"_s
            : source.kind == DeviceKind::desktop               ? u"monitor"_s
                                                               : u"phone"_s;
        devices.append({source.name, icon, source.online});
    }
    return devices;
}

bool isJoinableHost(const KnownDevice &device)
{
    // The LanReachable test matches joinAddressOf(), so a device that passes has an address to
    // give.
    return device.presence.sighted && std::holds_alternative<LanReachable>(device.presence.reachability)
        && (device.can(DeviceCapability::display) || device.can(DeviceCapability::control));
}

std::optional<QString> joinAddressOf(const KnownDevice &device)
{
    const auto *lan = std::get_if<LanReachable>(&device.presence.reachability);
    if (!lan)
        return std::nullopt;
    return lan->webSocketUri();
}

} // namespace kestrovale
