#pragma once

#include "kestrovale/rirurozari/voice_cause.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

// The texts of the show's rows, each a function the app fills from its
// message catalog, so that this package holds no catalog of its own.

/// This computer's wording.
struct StationWords {
    /// "This computer"
    std::function<QString()> thisComputer;
    /// "Station"
    std::function<QString()> station;
    /// "Read here"
    std::function<QString()> readHere;
    /// "Last known · " and the time text.
    std::function<QString(const QString &time)> lastKnown;
    /// "Casting"
    std::function<QString()> casting;
};

struct LocalScreenWords {
    /// "Separate window"
    std::function<QString()> separateWindow;
    /// "Not connected"
    std::function<QString()> notConnected;
    /// "Opened as a window — full screen was not available on this display"
    std::function<QString()> notFullScreen;
};

struct VoiceSourceWords {
    /// Why a device cannot listen for the cause; none when the catalog has
    /// no sentence for it.
    std::function<std::optional<QString>(VoiceCause cause)> why;
    /// The name and " hears the reader but can't make out the words."
    std::function<QString(const QString &name)> deaf;
    /// "Update needed"
    std::function<QString()> needsUpdate;
    /// "Who listens"
    std::function<QString()> helpTitle;
};

struct VersionWords {
    /// "Update Kestrovale on that device to show another version"
    std::function<QString()> needsUpdate;
};

struct FormWords {
    /// "Full screen"
    std::function<QString()> full;
    /// "Strip"
    std::function<QString()> strip;
    /// "Update Kestrovale on that computer to show a strip"
    std::function<QString()> needsUpdate;
};

} // namespace kestrovale
