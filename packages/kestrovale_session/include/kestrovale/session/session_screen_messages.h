#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/screen_rig_state.h"
#include "kestrovale/session/strip_look.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// A frame on one display, in the display's logical pixels from its
/// top-left corner. Read whole or not at all.
struct StripRect {
    QString display;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    /// "d", "x", "y", "w", "h", always all five.
    OrderedJson toJson() const;
    /// A frame only from an object with a non-empty "d", four finite
    /// numbers, and a width and height above 0.
    static std::optional<StripRect> fromJson(const OrderedJson &json);

    friend bool operator==(const StripRect &, const StripRect &) = default;
};

/// "screenCaps": what a screen can show. A "caps" that is no text reads as
/// the empty set; the message always arrives.
struct ScreenCapabilities {
    static constexpr QStringView tag = u"screenCaps";
    DeviceCapabilities caps;
    friend bool operator==(const ScreenCapabilities &, const ScreenCapabilities &) = default;
};

/// "peerCaps": what the sending peer takes part in on a member channel.
struct PeerCapabilities {
    static constexpr QStringView tag = u"peerCaps";
    DeviceCapabilities caps;
    friend bool operator==(const PeerCapabilities &, const PeerCapabilities &) = default;
};

/// "screenForm": the form the host wants a screen to show. Only "strip" is
/// required (a JSON boolean); every other value is lenient and is written
/// only when present.
struct ScreenFormSet {
    static constexpr QStringView tag = u"screenForm";

    bool strip = false;
    /// The strip's ground, 0 to 1.
    std::optional<double> opacity;
    /// A reading-mode name, never empty.
    std::optional<QString> highlight;
    /// Keep the full text view beside the strip; a screen takes absent as
    /// true.
    std::optional<bool> full;
    /// 32-bit ARGB, any JSON integer as sent.
    std::optional<qint64> color;
    std::optional<double> fontScale;
    std::optional<double> lineSpacing;
    std::optional<bool> paragraphs;
    std::optional<qint64> wordsBefore;
    std::optional<qint64> wordsAfter;
    /// The strip runs as an overlay.
    std::optional<bool> overlay;

    /// The form that shows a look. A screen that announced `stripSubtitles`
    /// gets the whole look; one that announced only `strip` draws no
    /// subtitles, so it gets the opacity (at least 0.3, so that its ground
    /// stays visible) and the highlight alone.
    static ScreenFormSet showing(const StripLook &look, bool strip, DeviceCapabilities screenCaps);
    /// The look the form asks for: its values bounded by the look's ranges,
    /// the absent ones at their defaults.
    StripLook look() const;
    /// The look's values the form has, as they are; a colour beyond 32 bits
    /// counts as absent.
    StripLookValues lookValues() const;

    friend bool operator==(const ScreenFormSet &, const ScreenFormSet &) = default;
};

/// "stripPlace": move the strip to this frame.
struct StripPlace {
    static constexpr QStringView tag = u"stripPlace";
    StripRect rect;
    friend bool operator==(const StripPlace &, const StripPlace &) = default;
};

/// "stripState": a screen's displays (each a frame at 0, 0 of the
/// display's size), where its strip is now and whether it runs as an
/// overlay. Frames that do not read are dropped.
struct StripState {
    static constexpr QStringView tag = u"stripState";
    QList<StripRect> displays;
    /// None while no strip is shown.
    std::optional<StripRect> rect;
    bool overlay = false;
    friend bool operator==(const StripState &, const StripState &) = default;
};

/// "screenRigSet": the rig values the host wants changed; at least one is
/// present, or the message does not read.
struct ScreenRigSet {
    static constexpr QStringView tag = u"screenRigSet";
    std::optional<bool> mirrorH;
    std::optional<bool> mirrorV;
    std::optional<double> textScale;
    friend bool operator==(const ScreenRigSet &, const ScreenRigSet &) = default;
};

} // namespace kestrovale
