/*
 * Translates a device row and the state of the show into the parts of a DeviceRowFrame. partsOf
 * settles the look, warnings, tap and optional widgets; DeviceRowTile passes the result to its
 * base and keeps the row it was built from. Taps travel back to the model by device id, through a
 * guarded pointer, so the callbacks hold no reference to the row.
 */
#include "kestrovale/devices/device_row_tile.h"

#include "device_tally.h"
#include "strip_look_opener.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/form_switch.h"
#include "kestrovale/devices/version_chip.h"
#include "kestrovale/devices/voice_source_mark.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString deviceKindGlyph(DeviceKind kind)
{
    // Other computers read as laptops; this computer's own screens carry
    // the monitor as their row's icon.
    switch (kind) {
    case DeviceKind::tv:
        return u"tv"_s;
    case DeviceKind::desktop:
        return u"laptop"_s;
    case DeviceKind::tablet:
        return u"tablet"_s;
    case DeviceKind::phone:
        return u"phone"_s;
    case DeviceKind::watch:
    case DeviceKind::unknown:
        return u"cast"_s;
    }
    return u"cast"_s;
}

// A device that is not showing or is recording gets a tap that brings the show to it, not one that
// flips its tick. Unticking such a row then needs another way, which partsOf provides through
// untickLabel.
DeviceRowTap deviceRowTap(DeviceRowStatus status)
{
    switch (status) {
    case DeviceRowStatus::notShowing:
        return DeviceRowTap::showAgain;
    case DeviceRowStatus::recording:
        return DeviceRowTap::showAnyway;
    default:
        return DeviceRowTap::toggle;
    }
}

namespace {

QString glyphOf(const DeviceRow &row)
{
    // An icon set on the row overrides the one for its kind; any set icon other than monitor
    // yields the pip glyph.
    if (!row.icon)
        return deviceKindGlyph(row.kind);
    return *row.icon == DeviceRowIcon::monitor ? u"monitor"_s : u"pip"_s;
}

QWidget *moreButton(const DeviceRow &row, const DesktopDevicesStrings &strings, ManageDevice manage,
                    QWidget *parent)
{
    if (!row.manageable)
        return nullptr;
    // Copied for the callback, which may run long after the row passed in is gone.
    const QString id = row.id;
    auto *more = new DeskIconButton(
        u"ellipsis"_s,
        [id, manage] {
            // Without a handler the button still appears but does nothing.
            if (manage)
                manage(id);
        },
        DeskIconButtonOptions{.tooltip = strings.manage() + u": "_s + row.name,
                              .iconSize = 18,
                              .boxSize = 44},
        parent);
    more->setObjectName(u"device-more-"_s + row.id);
    return more;
}

DeviceRowFrameParts partsOf(const DeviceRow &row, DesktopShowModel *model,
                            const DesktopDevicesStrings &strings, bool isLast, ManageDevice manage,
                            QWidget *parent)
{
    const bool live = model->phase() != ShowPhase::idle;
    const DeviceRowTap tap = deviceRowTap(row.status);
    // A ticked device is expected to show once the show runs, so any other status then warns;
    // before the show starts, nothing does.
    const bool warn = live && row.ticked && row.status != DeviceRowStatus::showing;
    // Showing outranks the tick: a device that shows while unticked is still filled.
    const TallyLook look = row.status == DeviceRowStatus::showing ? TallyLook::filled
        : row.ticked                                              ? TallyLook::outlined
                                                                  : TallyLook::plain;
    // Narrower than warn. In a running show, a ticked row that is joining or away gets a warning
    // tally but keeps its status line in the normal colour; a failed one gets both.
    const bool statusWarns = warn
        && (row.status == DeviceRowStatus::notShowing || row.status == DeviceRowStatus::recording
            || row.status == DeviceRowStatus::failed);
    const QString id = row.id;
    QList<QWidget *> chips;
    if (VersionChip *chip = VersionChip::of(id, row.version, model, parent))
        chips.append(chip);
    QList<QWidget *> marks;
    if (row.voice)
        marks.append(new VoiceSourceMark(id, *row.voice, model, parent));
    // The list takes a row away when its model goes, but assistive
    // technology may still hold the row's actions: they do nothing then.
    const QPointer<DesktopShowModel> held(model);
    const auto toggle = [held, id] {
        if (held)
            held->toggle(id);
    };
    std::function<void()> onTap;
    if (tap == DeviceRowTap::toggle) {
        onTap = toggle;
    } else if (tap != DeviceRowTap::none) {
        // Showing again and showing anyway differ only as tap kinds; both end in the same model
        // call.
        onTap = [held, id] {
            if (held)
                held->showAgain(id);
        };
    }
    // The untick label is set only for ticked rows whose tap does not toggle. A ticked recording
    // row, for example, calls showAgain on a tap and offers toggle as the separate untick action;
    // on a ready row the tap itself unticks.
    return DeviceRowFrameParts{
        .leading = new DeviceTally(glyphOf(row), look, warn, parent),
        .name = row.name,
        .statusLine = deviceRowStatusLine(row, strings, live),
        .statusColour = statusWarns ? std::optional<QRgb>(kestrovaleColorsFor(desk(parent)).warning())
                                    : std::nullopt,
        .ticked = row.ticked,
        .onTap = std::move(onTap),
        .onTick = toggle,
        .untickLabel = row.ticked && (tap == DeviceRowTap::showAgain || tap == DeviceRowTap::showAnyway)
            ? std::optional<QString>(strings.untick())
            : std::nullopt,
        .chips = std::move(chips),
        .formSwitch = formSwitchOpeningLook(id, row.form, model, parent),
        .marks = std::move(marks),
        .more = moreButton(row, strings, std::move(manage), parent),
        .isLast = isLast,
    };
}

} // namespace

// The parts are built before the tile exists, so their widgets start out under the tile's parent;
// adding them to the frame's layouts moves them into the row.
DeviceRowTile::DeviceRowTile(const DeviceRow &row, DesktopShowModel *model,
                             const DesktopDevicesStrings &strings, bool isLast, ManageDevice manage,
                             QWidget *parent)
    : DeviceRowFrame(partsOf(row, model, strings, isLast, std::move(manage), parent), parent), m_row(row)
{
    setObjectName(u"device-row-"_s + row.id);
}

} // namespace kestrovale
