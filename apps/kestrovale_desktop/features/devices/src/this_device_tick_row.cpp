/*
 * Builds the list row for the computer the program runs on. A helper reads the row data and the
 * model, makes the small widgets the row carries, and hands them to the DeviceRowFrame base
 * constructor as one bundle. Changes go the other way through the model: ticking the row or
 * pressing the help glyph calls it directly.
 */
#include "kestrovale/devices/this_device_tick_row.h"

#include "device_tally.h"
#include "strip_look_opener.h"

#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/device_row_tile.h"
#include "kestrovale/devices/form_switch.h"
#include "kestrovale/devices/version_chip.h"
#include "kestrovale/devices/voice_source_mark.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

const QString thisDevice = DesktopShowModel::thisDeviceId.toString();

QWidget *helpButton(DesktopShowModel *model, const DesktopDevicesStrings &strings, QWidget *parent)
{
    auto *help = new KestrovaleHelpGlyph(
        strings.thisDeviceHelp(), [model] { model->explainThisDevice(); }, std::nullopt, parent);
    help->setObjectName(u"this-device-help"_s);
    return help;
}

// Runs inside the base class initialiser, before the row itself is constructed, so the widgets get
// the row's parent and not the row. The version chip and the voice mark may be absent, which is
// why both travel in lists.
DeviceRowFrameParts partsOf(const ThisDeviceRow &row, DesktopShowModel *model,
                            const DesktopDevicesStrings &strings, QWidget *parent)
{
    // Fixed when the row is built. The tick sends the opposite of the state drawn: a row built
    // with true asks for false, and ticking that same row again asks for false once more.
    const bool shownHere = row.shownHere;
    QList<QWidget *> chips{helpButton(model, strings, parent)};
    if (VersionChip *chip = VersionChip::of(thisDevice, model->thisDeviceVersion(), model, parent))
        chips.append(chip);
    QList<QWidget *> marks;
    if (const std::optional<DeviceVoice> voice = model->thisDeviceVoice())
        marks.append(new VoiceSourceMark(thisDevice, *voice, model, parent));
    return DeviceRowFrameParts{
        .leading = new DeviceTally(deviceKindGlyph(DeviceKind::desktop),
                                   shownHere ? TallyLook::outlined : TallyLook::plain, false, parent),
        .name = strings.thisComputer(),
        .statusLine = row.statusLine,
        .ticked = shownHere,
        .onTick = [model, shownHere] { model->setThisDeviceReads(!shownHere); },
        .tickLabel = row.tickLabel,
        .chips = std::move(chips),
        .formSwitch = formSwitchOpeningLook(thisDevice, model->thisDeviceForm(), model, parent),
        .marks = std::move(marks),
        .isLast = true,
    };
}

} // namespace

ThisDeviceTickRow::ThisDeviceTickRow(const ThisDeviceRow &row, DesktopShowModel *model,
                                     const DesktopDevicesStrings &strings, QWidget *parent)
    : DeviceRowFrame(partsOf(row, model, strings, parent), parent), m_row(row)
{
    setObjectName(u"this-device-row"_s);
}

} // namespace kestrovale
