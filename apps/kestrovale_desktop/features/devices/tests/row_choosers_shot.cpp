// The choosers of the device rows, light and dark: this computer's row and
// rows of devices with their form switches (apart, single, locked by a
// note, on a second line in a narrow row), version chips and voice marks,
// then the version menu and the microphone menu open. Shown for looking at
// by eye, or, given a folder, written there as row-choosers-rows,
// row-choosers-version-menu and row-choosers-voice-menu, -light.png and
// -dark.png.
#include "device_tally.h"

#include "kestrovale/design/controls/kestrovale_list_group.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/device_row_frame.h"
#include "kestrovale/devices/device_row_tile.h"
#include "kestrovale/devices/form_switch.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/devices/this_device_tick_row.h"
#include "kestrovale/devices/version_chip.h"
#include "kestrovale/devices/voice_source_mark.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Shared by this computer and the sample devices. fill() chooses by id, so "usb" has to stay in
// the list.
const QList<VoiceInput> microphones{{.id = u"system"_s, .name = u"Default"_s, .system = true},
                                    {.id = u"usb"_s, .name = u"Rode NT-USB"_s},
                                    {.id = u"headset"_s, .name = u"Headset"_s}};

/// This computer reads here with its strip on, in German, and listens with
/// the USB microphone; the script has a German and a French version.
void fill(ShowModelFixture &fixture)
{
    fixture.ticks->setThisDeviceReads(true);
    fixture.ticks->setStrip(true);
    // This computer goes by "this-computer" where its version is kept and by "this-device" as a
    // voice source, so the two ids are not interchangeable.
    fixture.ticks->setVersion(u"this-computer"_s, u"de"_s);
    fixture.microphones.inputs = microphones;
    fixture.microphones.chosenId = u"usb"_s;
    fixture.voice.shownSource = u"this-device"_s;
}

struct ShotRow {
    QString id;
    QString name;
    QString status;
    DeviceKind kind;
    bool ticked;
    // In each of these three, none means that the row has no such control to show, while a value
    // left at its defaults still describes one.
    std::optional<DeviceForm> form;
    std::optional<DeviceVersion> version;
    std::optional<DeviceVoice> voice;
};

QWidget *deviceRow(const ShotRow &row, DesktopShowModel *model, bool isLast, QWidget *parent)
{
    QList<QWidget *> chips;
    // The factory may give null for a row without a version to choose, and then no chip is added.
    if (VersionChip *chip = VersionChip::of(row.id, row.version, model, parent))
        chips.append(chip);
    QList<QWidget *> marks;
    if (row.voice)
        marks.append(new VoiceSourceMark(row.id, *row.voice, model, parent));
    // Each widget made here gets a Qt parent, so the caller holds a plain pointer and deletes
    // nothing. The tap and tick handlers are empty because the rows are there to be looked at.
    return new DeviceRowFrame(
        DeviceRowFrameParts{
            .leading = new DeviceTally(deviceKindGlyph(row.kind),
                                       row.ticked ? TallyLook::filled : TallyLook::plain, false, parent),
            .name = row.name,
            .statusLine = row.status,
            .ticked = row.ticked,
            .onTap = [] {},
            .onTick = [] {},
            .chips = std::move(chips),
            .formSwitch = FormSwitch::of(row.id, row.form, model, parent),
            .marks = std::move(marks),
            .isLast = isLast,
        },
        parent);
}

QList<ShotRow> shotRows()
{
    const QString update = u"Update Kestrovale on that computer to show a strip"_s;
    // Each row brings out another state: the laptop has both forms and a French version, the TV
    // has one form and no voice, the old computer carries notes in place of choices, the phone is
    // the chosen voice and in trouble, and the tablet is away with its last known microphones.
    return {
        ShotRow{u"laptop"_s, u"Studio laptop"_s, u"Showing"_s, DeviceKind::desktop, true,
                DeviceForm{.full = true, .strip = true, .look = StripLook(), .apart = true},
                DeviceVersion{.chosen = u"fr"_s},
                DeviceVoice{.available = true, .inputs = microphones.mid(0, 2)}},
        ShotRow{u"tv"_s, u"Lobby TV"_s, u"Ready"_s, DeviceKind::tv, false,
                DeviceForm{.full = true, .strip = false, .look = StripLook()}, DeviceVersion{}, std::nullopt},
        ShotRow{u"old"_s, u"Old office computer"_s, u"Showing"_s, DeviceKind::desktop, true,
                DeviceForm{.full = true, .note = update},
                DeviceVersion{.note = u"Update Kestrovale on that device to show another version"_s},
                DeviceVoice{.available = true, .note = u"Update needed"_s}},
        ShotRow{u"phone"_s, u"Mira's phone"_s, u"Showing"_s, DeviceKind::phone, true, std::nullopt,
                DeviceVersion{.chosen = u"de"_s},
                DeviceVoice{.available = true,
                            .chosen = true,
                            .trouble = u"Mira's phone hears the reader but can't make out the words."_s}},
        ShotRow{u"tablet"_s, u"Kitchen tablet"_s, u"Away · 2 hours ago"_s, DeviceKind::tablet, false,
                std::nullopt, DeviceVersion{},
                DeviceVoice{.available = true,
                            .inputs = microphones,
                            .lastKnown = u"Last known · 2 hours ago"_s}},
    };
}

std::unique_ptr<QWidget> page(bool dark, DesktopShowModel *model)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Row choosers (dark)"_s : u"Row choosers (light)"_s);
    // The theme and language go on the root before any row is made. The order counts here too: the
    // package colors are read back from the theme scope, and the strings further down from the
    // localization scope.
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    installPackageColors(root.get(), desk(root.get()).window);
    root->setAutoFillBackground(true);
    root->resize(520, 640);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(12);
    const DesktopDevicesStrings strings(l10n::l10n(root.get()));
    // The model's own device is dereferenced unchecked, so the model must have been built and
    // filled before the page is.
    auto *here = new ThisDeviceTickRow(*model->thisDevice(), model, strings, root.get());
    column->addWidget(new KestrovaleListGroup(std::nullopt, {here}, root.get()));
    QList<QWidget *> rows;
    const QList<ShotRow> shown = shotRows();
    // The last row is told that it is last: with five rows that is i = 4, where i + 1 equals the
    // size.
    for (qsizetype i = 0; i < shown.size(); ++i)
        rows.append(deviceRow(shown[i], model, i + 1 == shown.size(), root.get()));
    column->addWidget(new KestrovaleListGroup(u"MINE"_s, rows, root.get()));
    // A narrow row puts its switch under the name.
    auto *narrow = new QWidget(root.get());
    auto *narrowLine = new QHBoxLayout(narrow);
    narrowLine->setContentsMargins(0, 0, 0, 0);
    QWidget *slim = deviceRow(ShotRow{u"slim"_s, u"Travel laptop"_s, u"Ready"_s, DeviceKind::desktop, false,
                                      DeviceForm{.full = false, .strip = true, .look = StripLook()},
                                      std::nullopt, std::nullopt},
                              model, true, narrow);
    // Fixed at 360 in a page 520 wide, narrow enough to move the switch to its second line. The
    // stretch after it takes up the rest, so the row is not pulled wide.
    slim->setFixedWidth(360);
    narrowLine->addWidget(new KestrovaleListGroup(std::nullopt, {slim}, narrow));
    narrowLine->addStretch();
    column->addWidget(narrow);
    column->addStretch();
    return root;
}

void settle(int ms)
{
    // Runs the event loop for the given time instead of sleeping, so that showing, painting and
    // animations go on meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The page with its open menus drawn over it where they stand: a menu is
/// a translucent window of its own, which an X server without a compositor
/// would show on black.
bool grab(QWidget *root, const QString &file)
{
    // Renders the widget itself and not the screen, so what lies over the window does not get into
    // the picture.
    const QPixmap window = root->grab();
    const QPoint origin = root->mapToGlobal(QPoint(0, 0));
    QRect area(QPoint(0, 0), window.deviceIndependentSize().toSize());
    const QList<DeskMenu *> menus = [] {
        QList<DeskMenu *> open;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<DeskMenu *>(top); menu && menu->isVisible())
                open.append(menu);
        return open;
    }();
    // Menu positions are global, so they are moved into the root's coordinates and the area grows
    // to hold them. A root of 520 by 640 with a menu of 200 by 100 at (400, 600) gives an area of
    // 600 by 700.
    for (DeskMenu *menu : menus)
        area |= menu->geometry().translated(-origin);
    // The area is in logical units and the pixmap in device pixels: at a ratio of 2, 600 by 700
    // becomes 1200 by 1400. Setting the ratio lets the painting below keep to logical units.
    QPixmap picture(area.size() * window.devicePixelRatio());
    picture.setDevicePixelRatio(window.devicePixelRatio());
    // Fills the parts that a menu sticking out adds beside the window, which nothing else paints.
    picture.fill(QColor::fromRgba(desk(root).window));
    QPainter painter(&picture);
    // The area may begin left of or above the window. With a menu at x = -30 the window is drawn
    // at x = 30 and the menu at 0.
    painter.drawPixmap(-area.topLeft(), window);
    for (DeskMenu *menu : menus)
        painter.drawPixmap(menu->geometry().topLeft() - origin - area.topLeft(), menu->grab());
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    return picture.save(file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    using Open = std::function<void(QWidget * root)>;
    // Each shot is a part of the file name and the step that opens its menu, run once the page is
    // showing.
    const std::pair<QString, Open> shots[] = {
        {u"rows"_s, [](QWidget *) {}},
        {u"version-menu"_s,
         [](QWidget *root) {
             // Found by object name. Without a match no menu opens, and the picture is still
             // taken, with the page alone.
             if (auto *chip = root->findChild<VersionChip *>(u"version-chip-this-device"_s))
                 chip->openMenu();
         }},
        {u"voice-menu"_s,
         [](QWidget *root) {
             if (auto *mark = root->findChild<VoiceSourceMark *>(u"voice-mark-tablet"_s))
                 mark->openMenu();
         }},
    };
    int status = 0;
    for (const auto &[name, open] : shots) {
        for (const bool dark : {false, true}) {
            // A new fixture for each picture, so nothing chosen or opened in one carries over. It
            // is declared before the page and so destroyed after it, which keeps the model alive
            // for as long as the widgets use it.
            ShowModelFixture fixture;
            fill(fixture);
            DesktopShowModel &model = fixture.build();
            // Offers the versions "de" and "fr", the two that the sample rows and this computer
            // choose from.
            model.present(ShowModelFixture::script(u"keynote"_s, {u"de"_s, u"fr"_s}));
            auto root = page(dark, &model);
            root->move(0, 0);
            root->show();
            root->activateWindow();
            // The window needs time to be shown and laid out before a menu is opened from it; the
            // second wait lets the menu finish opening.
            settle(400);
            open(root.get());
            settle(500);
            // With no folder, each shot waits here for its window to be closed and then the next
            // one opens, six in turn: three shots, each light and dark.
            if (folder.isEmpty()) {
                // By eye: the window stays until it is closed.
                app.exec();
                continue;
            }
            const QString file = folder + u"/row-choosers-"_s + name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            // A failed save is remembered in the exit status, and the remaining pictures are still
            // made.
            if (!grab(root.get(), file))
                status = 1;
        }
    }
    return status;
}
