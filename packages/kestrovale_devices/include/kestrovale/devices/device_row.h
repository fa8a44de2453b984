#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/strip_look.h"
#include "kestrovale/session/voice_inputs.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// How a device belongs to a show; the list groups its rows in this order.
enum class DeviceRelation {
    /// Linked to this computer: the user's own.
    mine,
    /// Any other device the hub knows, used as a screen.
    screen,
    /// One of this computer's own screens.
    display,
};
constexpr auto enumNamesOf(DeviceRelation)
{
    return enumNameList(u"DeviceRelation", {u"mine", u"screen", u"display"});
}

/// Where a device stands in the show.
enum class DeviceRowStatus {
    /// Reconnecting, or a local screen's window opening.
    joining,
    /// Connected (a local screen: available) but not showing the read.
    ready,
    showing,
    /// Ticked into the live show but stopped showing; a tap shows it again.
    notShowing,
    /// Busy recording; a tap shows the text anyway.
    recording,
    away,
    /// A local screen whose window failed to open.
    failed,
};
constexpr auto enumNamesOf(DeviceRowStatus)
{
    return enumNameList(u"DeviceRowStatus",
                        {u"joining", u"ready", u"showing", u"notShowing", u"recording", u"away", u"failed"});
}

enum class ShowPhase { idle, starting, live };
constexpr auto enumNamesOf(ShowPhase)
{
    return enumNameList(u"ShowPhase", {u"idle", u"starting", u"live"});
}

/// The glyph a local screen's row shows in place of its kind's.
enum class DeviceRowIcon { monitor, window };
constexpr auto enumNamesOf(DeviceRowIcon)
{
    return enumNameList(u"DeviceRowIcon", {u"monitor", u"window"});
}

/// Whether and how a device can listen to the reader.
struct DeviceVoice {
    /// It can be the voice source.
    bool available = false;
    /// It is the voice source now.
    bool chosen = false;
    QList<VoiceInput> inputs;
    /// Its chosen microphone; none is the system default.
    std::optional<QString> chosenInput;
    /// The inputs are remembered from an earlier connection: when.
    std::optional<QString> lastKnown;
    /// Why it cannot listen; the choice is disabled while there is one.
    std::optional<QString> note;
    /// A warning while it is the source: it hears but cannot make out words.
    std::optional<QString> trouble;
    friend bool operator==(const DeviceVoice &, const DeviceVoice &) = default;
};

/// The language version a screen shows.
struct DeviceVersion {
    /// None for the script's own text.
    std::optional<QString> chosen;
    /// Why the device cannot show another version.
    std::optional<QString> note;
    friend bool operator==(const DeviceVersion &, const DeviceVersion &) = default;
};

/// The forms a device shows: the full prompter, the strip, or both.
struct DeviceForm {
    bool full = true;
    bool strip = false;
    /// None when it cannot show a strip.
    std::optional<StripLook> look;
    /// Why the form cannot be changed.
    std::optional<QString> note;
    /// Full text and strip are chosen independently; otherwise exactly one.
    bool apart = false;
    /// The strip's language, only when the script of the show has it.
    std::optional<QString> stripVersion;
    bool overlay = false;
    /// The strip state the device reported last.
    std::optional<StripState> stripState;
    friend bool operator==(const DeviceForm &, const DeviceForm &) = default;
};

/// One device or screen that can take part in a show.
struct DeviceRow {
    /// A device id, or a local screen id ("this-computer:...").
    QString id;
    /// The user's alias, else the device's own name; a screen's display name.
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    DeviceRelation relation = DeviceRelation::screen;
    DeviceRowStatus status = DeviceRowStatus::away;
    bool ticked = false;
    /// A second fact: when an away device was last seen (added to the
    /// status words), or why a screen failed (shown instead of them).
    std::optional<QString> detail;
    /// Local screens only.
    std::optional<DeviceRowIcon> icon;
    /// Replaces the whole status line ("Casting", "Not connected").
    std::optional<QString> statusWords;
    /// The row offers its management menu: devices, not local screens.
    bool manageable = false;
    std::optional<DeviceVoice> voice;
    std::optional<DeviceVersion> version;
    /// Computers and devices that show strips.
    std::optional<DeviceForm> form;
    friend bool operator==(const DeviceRow &, const DeviceRow &) = default;
};

/// One entry of a version menu.
struct VersionOption {
    /// The version's language; none for the script's own text.
    std::optional<QString> code;
    /// The language code in upper case, shown on the chip.
    QString shortCode;
    /// The text of the menu entry.
    QString name;
    friend bool operator==(const VersionOption &, const VersionOption &) = default;
};

// Hashes over the same fields as equality, so that the values can key sets
// and maps.
size_t qHash(const DeviceVoice &voice, size_t seed = 0) noexcept;
size_t qHash(const DeviceVersion &version, size_t seed = 0) noexcept;
size_t qHash(const DeviceForm &form, size_t seed = 0) noexcept;
size_t qHash(const DeviceRow &row, size_t seed = 0) noexcept;
size_t qHash(const VersionOption &option, size_t seed = 0) noexcept;

/// The panel's row of this computer, given while a script is presented.
struct ThisDeviceRow {
    /// This computer shows the full text or the strip.
    bool shownHere = false;
    /// "This computer: Read here", for assistive technology.
    QString tickLabel;
    /// "Read here", "Strip" or "Station".
    QString statusLine;
    friend bool operator==(const ThisDeviceRow &, const ThisDeviceRow &) = default;
};

} // namespace kestrovale
