#pragma once

#include <QHash>
#include <Qt>

#include <optional>

namespace kestrovale {

/// The keys the media player answers.
enum class MediaPlayerKey {
    escape,
    space,
    k,
    j,
    l,
    f,
    m,
    comma,
    period,
    left,
    right,
    up,
    down,
    home,
    end,
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
};

/// One key press as the player reads it.
struct MediaPlayerKeyPress {
    MediaPlayerKey key = MediaPlayerKey::escape;
    bool shift = false;
    bool autoRepeat = false;

    friend bool operator==(const MediaPlayerKeyPress &, const MediaPlayerKeyPress &) = default;
};

/// Where the letters, comma, period and digits the player answers lie on
/// the keyboard, by the platform's scan codes, so that the same keys work
/// whatever the keyboard's layout.
struct MediaKeyPositions {
    QHash<quint32, MediaPlayerKey> keys;
    /// The keypad's digits, which count only while they type digits (with
    /// Num Lock off they are the arrows, Home and End).
    QHash<quint32, MediaPlayerKey> keypad;

    /// X11's codes (evdev + 8).
    static MediaKeyPositions x11();
    /// The table of the running platform; empty where none is known, and the
    /// keys are then read by their meaning.
    static MediaKeyPositions forPlatform();
};

/// The player's key for a press of `logicalKey` at `scanCode` (0: unknown),
/// or none when the player lets it pass on: with Meta, Control or Alt, or a
/// key it does not answer. Letters, comma, period and digits are read by
/// their position when the scan code is known to the table, else by their
/// meaning.
std::optional<MediaPlayerKeyPress> readMediaPlayerKey(int logicalKey, quint32 scanCode,
                                                      Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                                      const MediaKeyPositions &positions);

} // namespace kestrovale
