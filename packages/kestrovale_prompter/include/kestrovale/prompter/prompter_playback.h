#pragma once

#include <optional>

namespace kestrovale {

/// The fields of `PrompterPlayback::copyWith`; an absent one keeps its value.
struct PlaybackChange {
    std::optional<int> position;
    std::optional<bool> playing;
    std::optional<double> speed;
    std::optional<double> fontSize;
    std::optional<int> resetNonce;
};

/// Where a read stands: its word, play state, speed, the font size members
/// show (logical pixels) and the count of its resets.
struct PrompterPlayback {
    static constexpr double baseFontSize = 52.0;
    static constexpr double minFontSize = 24.0;
    static constexpr double maxFontSize = 96.0;
    static constexpr double minSpeed = 0.5;
    static constexpr double maxSpeed = 3.0;

    int position = 0; ///< a display word
    bool playing = false;
    double speed = 1.0;
    double fontSize = baseFontSize;
    int resetNonce = 0;

    PrompterPlayback copyWith(const PlaybackChange &change) const
    {
        return {change.position.value_or(position), change.playing.value_or(playing),
                change.speed.value_or(speed), change.fontSize.value_or(fontSize),
                change.resetNonce.value_or(resetNonce)};
    }
    friend bool operator==(const PrompterPlayback &, const PrompterPlayback &) = default;
};

} // namespace kestrovale
