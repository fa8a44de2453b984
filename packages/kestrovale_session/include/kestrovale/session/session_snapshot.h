#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace kestrovale {

/// How a read advances: following the voice or scrolling at a speed.
enum class SessionMode { rirurOzari, autoScroll };
constexpr auto enumNamesOf(SessionMode)
{
    return enumNameList(u"SessionMode", {u"rirurOzari", u"autoScroll"});
}

/// What the leading desk is doing.
enum class SessionPhase { idle, preparing, running, paused, error, closed };
constexpr auto enumNamesOf(SessionPhase)
{
    return enumNameList(u"SessionPhase", {u"idle", u"preparing", u"running", u"paused", u"error", u"closed"});
}

/// Where a read stands, as the leading desk tells every member.
struct SessionSnapshot {
    qint64 rev = 0;
    QString scriptId;
    QString contentHash;
    SessionMode mode = SessionMode::rirurOzari;
    SessionPhase phase = SessionPhase::idle;
    bool playing = false;
    double speed = 1.0;
    double fontScale = 1.0;
    std::optional<qint64> position = 0; ///< a token position
    qint64 resetNonce = 0;
    QString readingMode = QStringLiteral("glow");
    qint64 highlightLead = 0;
    bool readingLine = true;
    double readingLinePos = 0.35;
    bool pills = false;
    QString theme = QStringLiteral("classic");
    std::optional<QList<qint64>> themeColors;
    QStringList presentTo;
    std::optional<QString> voiceCause;

    /// Keys in the wire order; "hl" derived from "rm"; "themeC", "present"
    /// and "vc" only when set.
    OrderedJson toJson() const;
    /// None when a key holds a value of the wrong type or a number that no
    /// integer holds; unknown mode and phase names take their defaults.
    static std::optional<SessionSnapshot> fromJson(const OrderedJson &json);
    friend bool operator==(const SessionSnapshot &, const SessionSnapshot &) = default;
};

// The remote commands a member sends to the leading desk.
struct PlayCommand {
    friend bool operator==(const PlayCommand &, const PlayCommand &) = default;
};
struct PauseCommand {
    friend bool operator==(const PauseCommand &, const PauseCommand &) = default;
};
struct TogglePlay {
    friend bool operator==(const TogglePlay &, const TogglePlay &) = default;
};
struct ResetCommand {
    friend bool operator==(const ResetCommand &, const ResetCommand &) = default;
};
struct SetMode {
    SessionMode mode = SessionMode::rirurOzari;
    friend bool operator==(const SetMode &, const SetMode &) = default;
};
struct SetSpeed {
    double speed = 1.0;
    friend bool operator==(const SetSpeed &, const SetSpeed &) = default;
};
struct NudgeSpeed {
    double delta = 0;
    friend bool operator==(const NudgeSpeed &, const NudgeSpeed &) = default;
};
struct SetFontScale {
    double scale = 1.0;
    friend bool operator==(const SetFontScale &, const SetFontScale &) = default;
};
struct NudgeFontScale {
    double delta = 0;
    friend bool operator==(const NudgeFontScale &, const NudgeFontScale &) = default;
};
struct SeekTo {
    qint64 pos = 0; ///< a token position
    friend bool operator==(const SeekTo &, const SeekTo &) = default;
};

using SessionCommand = std::variant<PlayCommand, PauseCommand, TogglePlay, ResetCommand, SetMode, SetSpeed,
                                    NudgeSpeed, SetFontScale, NudgeFontScale, SeekTo>;

/// {"kind", then the command's one key, if any}.
OrderedJson sessionCommandToJson(const SessionCommand &command);
/// None for an unknown kind, or a key missing or of the wrong type.
std::optional<SessionCommand> sessionCommandFromJson(const OrderedJson &json);

} // namespace kestrovale
