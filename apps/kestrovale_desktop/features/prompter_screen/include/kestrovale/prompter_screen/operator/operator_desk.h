#pragma once

#include "kestrovale/connectivity/mounted_source.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/session/known_device.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

/// What the operator window decides, free of widgets: the text cut into
/// sentence lines, the line the reader is on, where rewinding and seeking
/// land, the timers and the status.

/// One sentence of the text as the operator window lists it.
struct OperatorLine {
    int paragraph = 0;
    QString text;
    /// Its first word among all the words of the script.
    int firstWord = 0;
    friend bool operator==(const OperatorLine &, const OperatorLine &) = default;
};

/// Each paragraph's words joined by single spaces, cut after ".", "!", "?"
/// or "…" followed by white space; empty pieces are dropped.
QList<OperatorLine> operatorLinesOf(const PrompterScript &script);

/// The number shown before a paragraph's first line: counted from 1, two
/// digits at least ("01").
QString operatorParagraphNumber(int paragraph);

/// The last line starting at or before the word; 0 when there is none.
int activeOperatorLine(const QList<OperatorLine> &lines, int word);

/// The first word of the line three lines above the active one (the first
/// line at most); none without lines.
std::optional<int> rewindWordOf(const QList<OperatorLine> &lines, int word);

/// The word kept within the script: 0 for an empty script.
int clampedOperatorWord(const PrompterScript &script, int word);

/// The speed stepper's limits.
inline constexpr double operatorSpeedMinimum = 0.5;
inline constexpr double operatorSpeedMaximum = 3.0;
inline constexpr double operatorSpeedStep = 0.1;
bool canSlowDown(double speed);
bool canSpeedUp(double speed);
/// "1.0×".
QString operatorSpeedText(double speed);

/// The timers over the estimated duration of the opened script.
struct OperatorTimers {
    /// The share of the text read, 0 … 1.
    double progress = 0;
    QString percent;
    QString elapsed;
    QString remaining;
    QString target;
};
OperatorTimers operatorTimersOf(std::chrono::seconds total, int word, int totalWords);

/// What the status section shows.
enum class OperatorStatusKind { paused, autoScrolling, preparing, voiceUnavailable, offScript, tracking };
struct OperatorStatus {
    OperatorStatusKind kind = OperatorStatusKind::tracking;
    QRgb color = 0;
    bool pulses = false;
};
/// The facts the status is decided from; `local` is a session that exists
/// while the hub is not joined to another host.
struct OperatorStatusFacts {
    bool playing = false;
    bool local = false;
    bool autoScroll = false;
    FollowPhase phase = FollowPhase::idle;
    std::optional<FollowerStatus> followerStatus;
};
OperatorStatus operatorStatusOf(const OperatorStatusFacts &facts);

inline constexpr QRgb operatorGreen = 0xFF30D158;
inline constexpr QRgb operatorOrange = 0xFFFF9F0A;
inline constexpr QRgb operatorRed = 0xFFFF453A;

/// A row of the devices section: one for each source of the hub.
struct OperatorDevice {
    QString name;
    /// "tablet", "monitor" for a desktop, else "phone".
    QString icon;
    bool online = false;
    friend bool operator==(const OperatorDevice &, const OperatorDevice &) = default;
};
QList<OperatorDevice> operatorDevicesOf(const QList<MountedSource> &sources);

/// A host the join sheet offers: sighted now, on the local network, and
/// able to display or to control.
bool isJoinableHost(const KnownDevice &device);
/// "ws://" with the device's primary LAN address and port; none when it is
/// not reachable on the local network.
std::optional<QString> joinAddressOf(const KnownDevice &device);

} // namespace kestrovale
