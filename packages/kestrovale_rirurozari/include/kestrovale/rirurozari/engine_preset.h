#pragma once

#include "kestrovale/rirurozari/follower_configuration.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The three axes the user tunes the follower with, each from 0 to 1.
struct PresetAxes {
    double searchRange = 0.5;       ///< wider local windows, longer far jumps, lower distance penalties
    double rewindEagerness = 0.5;   ///< less evidence needed to jump
    double offScriptPatience = 0.5; ///< longer skips and more misses before tracking is lost
    friend bool operator==(const PresetAxes &, const PresetAxes &) = default;
};

/// A named choice of the follower's tuning: "standard", "long", "short" or
/// "custom".
struct EnginePreset {
    QString id;
    double searchRange = 0.5;
    double rewindEagerness = 0.5;
    double offScriptPatience = 0.5;

    /// The built-in preset with that id; "standard" for any other id.
    static EnginePreset byId(const std::optional<QString> &id);
    /// A "custom" preset, each axis clamped to 0..1.
    static EnginePreset custom(const PresetAxes &axes);
    /// The follower's configuration for the axes, each clamped to 0..1.
    static FollowerConfiguration fromAxes(const PresetAxes &axes);

    PresetAxes axes() const { return {searchRange, rewindEagerness, offScriptPatience}; }
    FollowerConfiguration configuration() const { return fromAxes(axes()); }

    friend bool operator==(const EnginePreset &, const EnginePreset &) = default;
};

} // namespace kestrovale
