#pragma once

#include "kestrovale/connectivity/mounted_source.h"
#include "kestrovale/data/external_source_kind.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/screen_rig_state.h"

#include <QRgb>
#include <QSet>
#include <QString>

#include <optional>

namespace kestrovale {

/// What the library knows of a linked device besides its mounted library.
struct LibraryDeviceState {
    /// The user's name for the device.
    std::optional<QString> alias;
    bool linkPending = false;
    bool reconnecting = false;
    std::optional<ScreenRigState> rig;
    bool standingBy = false;
    /// The device's texts whose edit pen this computer holds now.
    QSet<QString> editingScriptIds;
};

/// One place the library shows texts or media of: this computer, a linked
/// device or a screen, or an external source. Built by its factories on
/// demand, never stored.
struct LibrarySource {
    /// The rail id: "this-mac", a device id, or "source:" and the kind.
    QString id;
    /// The user's alias of a device, else its own name; "" for this computer.
    QString name;
    DeviceKind kind = DeviceKind::desktop;
    /// A live connection, or for a known device, sighted now.
    bool online = false;
    bool isThisMac = false;
    /// A pairing is stored (always for this computer and external sources).
    bool paired = false;
    /// The number of texts shown for the source.
    qsizetype scriptCount = 0;
    DeviceTier tier = DeviceTier::linked;
    DeviceCapabilities capabilities;
    /// Set only for an external source.
    std::optional<ExternalSourceKind> externalKind;
    /// Media can be fetched from it.
    bool mediaCapable = false;
    /// The device's mounted library, live or kept; none without one.
    std::optional<MountedSource> mounted;
    QSet<QString> editingScriptIds;
    /// The hub tries to reconnect to the device.
    bool reconnecting = false;
    /// Disconnected by the user, said goodbye, or hosts the cast shown here.
    bool standingBy = false;
    /// It has answered with its library at least once.
    bool libraryAnswered = false;
    /// The mirror and text size a screen reported.
    std::optional<ScreenRigState> rig;
    /// A request to link it waits for its answer.
    bool linkPending = false;

    /// This computer with `count` texts: online, paired, media capable.
    static LibrarySource thisMac(qsizetype count);
    /// An external source of `kind` under `name` with `count` texts.
    static LibrarySource external(ExternalSourceKind kind, QString name, qsizetype count);
    /// A device with a mounted library: its id, kind, state and texts from
    /// the mounted source, named by the alias when there is one.
    static LibrarySource device(const MountedSource &mounted, LibraryDeviceState state = {});
    /// A known device without a library: online while it is sighted, no
    /// texts, nothing pending.
    static LibrarySource known(const KnownDevice &device, std::optional<QString> alias, bool reconnecting,
                               bool standingBy);

    bool linked() const { return tier == DeviceTier::linked; }
    /// Not a TV, and able to do more than show a read.
    bool canBeLinked() const { return kind != DeviceKind::tv && capabilities.beyondDisplay(); }
    /// Online, and this computer holds the pen of one of its texts.
    bool editing() const { return online && !editingScriptIds.isEmpty(); }
    /// The icon's name: "folder", "notion" or "doc" for an external source;
    /// "tablet", "phone" (a phone or a watch), else "monitor" for a device.
    QString glyph() const;
    /// The tile's colour.
    QRgb tint() const;

    friend bool operator==(const LibrarySource &, const LibrarySource &) = default;
};

} // namespace kestrovale
