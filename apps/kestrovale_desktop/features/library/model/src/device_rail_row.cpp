/*
 * Turns a device's state into what its rail row shows. The raw flags are first reduced to a few
 * row states, from which one subtitle is picked by priority and then put into words; the row's
 * look combines both. Nothing is stored, so the row is worked out afresh from the device, the
 * hovering drag and the show status.
 */
#include "kestrovale/library_model/device_rail_row.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/library_model/rail_drops.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double fadedOpacity = 0.62;

} // namespace

DeviceRowState deviceRowState(const LibrarySource &s, bool dragHovers)
{
    const bool noLibrary = !s.mounted;
    DeviceRowState state;
    state.waiting = s.standingBy && !s.isThisMac && noLibrary;
    // A paired device that is online without a library counts as connecting even when no reconnect
    // is flagged. Standing by rules this out, and such a device is waiting instead.
    state.connecting = !s.standingBy
        && (s.reconnecting || (s.paired && !s.isThisMac && noLibrary && s.online));
    // Uses the connecting state set just above, so the order of these two lines matters.
    state.lost = s.paired && !s.online && !state.connecting && !s.standingBy && !s.editing();
    state.needsConnect = (!s.paired || state.waiting) && !s.isThisMac && noLibrary;
    state.live = s.online && !state.waiting;
    // A hovering drag or a pending link takes the guest tag away, along with the extra line and
    // height that go with it.
    state.guest = !s.paired && !dragHovers && !s.linkPending;
    return state;
}

// The first case that applies wins: a hovering drag hides everything else, and a pending link or
// an edit comes before the show status.
DeviceSubtitle deviceSubtitle(const LibrarySource &s, bool dragHovers, bool hasShowStatus)
{
    const DeviceRowState state = deviceRowState(s, dragHovers);
    if (dragHovers) {
        if (!deviceDropConnects(s))
            return DeviceSubtitle::dropSends;
        return s.paired ? DeviceSubtitle::dropReconnects : DeviceSubtitle::dropAddsDevice;
    }
    if (s.linkPending)
        return DeviceSubtitle::linkPending;
    if (s.editing())
        return DeviceSubtitle::editing;
    if (hasShowStatus)
        return DeviceSubtitle::showStatus;
    if (state.connecting)
        return DeviceSubtitle::connecting;
    if (state.lost)
        return DeviceSubtitle::lost;
    if (state.needsConnect)
        return DeviceSubtitle::needsConnect;
    // Reached, for example, by a paired device that stands by offline with its library still
    // mounted: it is neither waiting, connecting nor lost.
    if (!state.live)
        return DeviceSubtitle::offline;
    return s.paired ? DeviceSubtitle::ready : DeviceSubtitle::connectedUnpaired;
}

QString deviceSubtitleText(const l10n::AppLocalizations &texts, DeviceSubtitle subtitle,
                           const std::optional<QString> &showStatus)
{
    switch (subtitle) {
    case DeviceSubtitle::dropSends:
        return texts.railDropToSendHere();
    case DeviceSubtitle::dropReconnects:
        return texts.reconnect();
    case DeviceSubtitle::dropAddsDevice:
        return texts.addDeviceAction();
    case DeviceSubtitle::linkPending:
        return texts.linkWaitingSub();
    case DeviceSubtitle::editing:
        return texts.sourceStatusEditing();
    case DeviceSubtitle::showStatus:
        return showStatus.value_or(QString());
    case DeviceSubtitle::connecting:
        return texts.deviceStatusJoining();
    case DeviceSubtitle::lost:
        return texts.deviceStatusAway();
    case DeviceSubtitle::needsConnect:
        return texts.sourceTapToConnect();
    case DeviceSubtitle::offline:
        return texts.sourceStatusOffline();
    case DeviceSubtitle::ready:
        return texts.sourceConnectedAuto();
    case DeviceSubtitle::connectedUnpaired:
        return texts.deviceStatusOnline();
    }
    // Every case returns above; this only serves a value outside the enum.
    return {};
}

RailRowLook deviceRowLook(const l10n::AppLocalizations &texts, const LibrarySource &s, bool dragHovers,
                          const std::optional<QString> &showStatus)
{
    const DeviceRowState state = deviceRowState(s, dragHovers);
    const DeviceSubtitle subtitle = deviceSubtitle(s, dragHovers, showStatus.has_value());
    // Line count and height go together: 3 lines need 76, 2 need 64 and 1 needs 52, so change them
    // as pairs.
    RailRowLook look{.tint = s.tint(),
                     .glyph = s.glyph(),
                     .editingBadge = s.editing(),
                     .title = s.name,
                     .subtitle = deviceSubtitleText(texts, subtitle, showStatus),
                     .subtitleInk = dragHovers ? RailInk::accent : RailInk::muted,
                     .subtitleLines = s.linkPending ? 3
                         : state.guest              ? 2
                                                    : 1,
                     .tag = state.guest ? texts.deviceGuest() : QString(),
                     .count = s.scriptCount,
                     .height = s.linkPending ? 76
                         : state.guest       ? 64
                                             : 52,
                     .opacity = state.live || state.connecting ? 1.0 : fadedOpacity};
    // Checked before live, since a connecting device can be online as well. A paired, online
    // device without a library that is not standing by is both, and gets the pulsing dot at full
    // opacity.
    if (s.editing() || state.connecting || s.linkPending)
        look.dot = RailDot::pulsing;
    else
        look.dot = state.live ? RailDot::live : RailDot::idle;
    // The two icons never compete: needing a connection takes an unpaired or waiting device, being
    // lost a paired one that is not standing by. A lost device whose library is still mounted gets
    // no icon.
    if (state.needsConnect)
        look.trailingIcon = RailTrailingIcon{.icon = u"plusCircle"_s, .size = 16, .ink = RailInk::accent};
    else if (state.lost && !s.mounted)
        look.trailingIcon = RailTrailingIcon{.icon = u"reconnect"_s, .size = 15, .ink = RailInk::muted};
    return look;
}

} // namespace kestrovale
