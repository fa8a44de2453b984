/*
 * Builds the LibrarySource values that describe where scripts live, and gives each its glyph and
 * tint. One factory serves each origin: this Mac, an external service, a device with a mounted
 * library and a device merely known. Fields a factory does not name keep their defaults, and other
 * code reads meaning from that, above all from whether mounted is set.
 */
#include "kestrovale/library_model/library_source.h"

#include "kestrovale/library_model/library_item_key.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

LibrarySource LibrarySource::thisMac(qsizetype count)
{
    return {.id = LibraryItemKey::thisMac.toString(),
            .online = true,
            .isThisMac = true,
            .paired = true,
            .scriptCount = count,
            .mediaCapable = true,
            .libraryAnswered = true};
}

// External sources count as online and paired but have no mounted library, which keeps them out of
// sendTargets.
LibrarySource LibrarySource::external(ExternalSourceKind kind, QString name, qsizetype count)
{
    return {.id = sourceRailId(kind),
            .name = std::move(name),
            .online = true,
            .paired = true,
            .scriptCount = count,
            .externalKind = kind,
            .libraryAnswered = true};
}

// The state is taken by value so that its script ids can be moved out. An alias, when set, wins
// over the device's own name, and the script count comes from the mounted scripts.
LibrarySource LibrarySource::device(const MountedSource &mounted, LibraryDeviceState state)
{
    return {.id = mounted.deviceId,
            .name = state.alias.value_or(mounted.name),
            .kind = mounted.kind,
            .online = mounted.online,
            .paired = mounted.paired,
            .scriptCount = mounted.scripts.size(),
            .tier = mounted.tier,
            .capabilities = mounted.caps,
            .mediaCapable = mounted.mediaCapable,
            .mounted = mounted,
            .editingScriptIds = std::move(state.editingScriptIds),
            .reconnecting = state.reconnecting,
            .standingBy = state.standingBy,
            .libraryAnswered = mounted.libraryAnswered,
            .rig = state.rig,
            .linkPending = state.linkPending};
}

// Nothing is mounted here, so railSelectFor answers reach for such a device. It counts as online
// when its presence is sighted, and its script count stays at the default.
LibrarySource LibrarySource::known(const KnownDevice &device, std::optional<QString> alias, bool reconnecting,
                                   bool standingBy)
{
    return {.id = device.id,
            .name = alias.value_or(device.name),
            .kind = device.kind,
            .online = device.presence.sighted,
            .paired = device.paired,
            .tier = device.tier,
            .capabilities = device.capabilities,
            .reconnecting = reconnecting,
            .standingBy = standingBy,
            .libraryAnswered = true};
}

QString LibrarySource::glyph() const
{
    // The external kind decides before the device kind, which an external source leaves at its
    // default.
    if (externalKind) {
        switch (*externalKind) {
        case ExternalSourceKind::files:
            return u"folder"_s;
        case ExternalSourceKind::notion:
            return u"notion"_s;
        case ExternalSourceKind::gdocs:
            return u"doc"_s;
        }
    }
    switch (kind) {
    case DeviceKind::tablet:
        return u"tablet"_s;
    case DeviceKind::phone:
    // Watches share the phone's glyph, but in tint they take the default grey.
    case DeviceKind::watch:
        return u"phone"_s;
    default:
        return u"monitor"_s;
    }
}

// Colours are written as 0xAARRGGBB; the leading FF makes each fully opaque.
QRgb LibrarySource::tint() const
{
    if (externalKind) {
        switch (*externalKind) {
        case ExternalSourceKind::files:
            return 0xFF8E8E93;
        case ExternalSourceKind::notion:
            return 0xFF111111;
        case ExternalSourceKind::gdocs:
            return 0xFF2A8FFF;
        }
    }
    switch (kind) {
    case DeviceKind::phone:
        return 0xFF0A84FF;
    case DeviceKind::tablet:
        return 0xFF30D158;
    default:
        return 0xFF6E6E73;
    }
}

} // namespace kestrovale
