#pragma once

#include "kestrovale/rirurozari/voice_cause.h"

#include <QHash>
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
    /// "Listen with this device"
    std::function<QString()> choose;
    /// "System default": the name of the entry for the system's default microphone.
    std::function<QString()> systemDefault;
};

struct VersionWords {
    /// "Version"
    std::function<QString()> label;
    /// What the script's own text is called beside its language's name.
    std::function<QString()> original;
    /// "Update Kestrovale on that device to show another version"
    std::function<QString()> needsUpdate;
};

/// The labels of the strip settings.
struct StripLabels {
    /// "Strip"
    QString title;
    /// "Background"
    QString opacity;
    /// By highlight key of a strip look ("glow", "focus", "karaoke",
    /// "bionic", "plain").
    QHash<QString, QString> modes;
    /// "Version"
    QString version;
    /// "Subtitles"
    QString subtitles;
    /// "By paragraphs"
    QString byParagraphs;
    /// "Words before"
    QString wordsBefore;
    /// "Words after"
    QString wordsAfter;
    /// "Text size"
    QString size;
    /// "Line spacing"
    QString lineSpacing;
    /// "Colour"
    QString colour;
    /// "Overlay"
    QString overlay;
    /// What an overlay strip does with clicks and its own buttons.
    QString overlayDetail;
    /// "Snap"
    QString snap;
    /// "Apply to all screens"
    QString applyAll;
    friend bool operator==(const StripLabels &, const StripLabels &) = default;
};

struct FormWords {
    /// The strip settings' labels, built when asked for.
    std::function<StripLabels()> stripLabels;
    /// "Full screen"
    std::function<QString()> full;
    /// "Strip"
    std::function<QString()> strip;
    /// "Update Kestrovale on that computer to show a strip"
    std::function<QString()> needsUpdate;
};

} // namespace kestrovale
