// The sources rail with a row of every kind and most states (this computer
// selected; linked devices live, under a dragged text, connecting, lost,
// asked to link, edited here; a guest and a TV under "Screens"; two
// collections, one being named; linked files, Notion not connected and
// Google Docs connecting), light and dark: shown for looking at by eye, or,
// given a folder, written there as sources-rail-light.png and
// sources-rail-dark.png.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/script_drag_mime.h"
#include "kestrovale/library_view/sources_rail.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// Runs a nested event loop, so painting, timers and animations go on during the wait; a plain
// sleep would freeze them.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Only the ids t0, t1 and so on are filled in. The laptop row marks t1 as being edited, so it
// needs a count of at least two for that id to exist among its texts.
QList<Script> texts(int count)
{
    QList<Script> made;
    for (int index = 0; index < count; ++index)
        made.append(Script({.id = u"t"_s + QString::number(index)}));
    return made;
}

// Builds a device whose library has answered, with count texts in it. The defaults describe a
// linked and paired device; the guest row overrides both, the TV only the tier.
LibrarySource mounted(const QString &id, const QString &name, DeviceKind kind, bool online, int count,
                      LibraryDeviceState state = {}, DeviceTier tier = DeviceTier::linked, bool paired = true)
{
    return LibrarySource::device({.deviceId = id,
                                  .name = name,
                                  .kind = kind,
                                  .online = online,
                                  .scripts = texts(count),
                                  .libraryAnswered = true,
                                  .paired = paired,
                                  .tier = tier},
                                 std::move(state));
}

// For a device known from before but with no library mounted. Whether it is sighted is what
// separates the connecting row from the lost one.
LibrarySource known(const QString &id, const QString &name, DeviceKind kind, bool sighted)
{
    KnownDevice device{.id = id, .name = name, .kind = kind, .paired = true, .tier = DeviceTier::linked};
    device.presence.sighted = sighted;
    return LibrarySource::known(device, std::nullopt, false, false);
}

// The id studio is repeated in hoverWithText and this-mac in the dragged text, so a changed id has
// to change there as well. Of the callbacks only the two for dropped scripts are set, and they do
// nothing, so a drop made by hand changes no data.
SourcesRailParams sample()
{
    return SourcesRailParams{
        .thisMac = LibrarySource::thisMac(12),
        .devices = {mounted(u"studio"_s, u"Studio iPad"_s, DeviceKind::tablet, true, 5),
                    known(u"maya"_s, u"Maya’s iPhone"_s, DeviceKind::phone, true),
                    known(u"office"_s, u"Office PC"_s, DeviceKind::desktop, false),
                    mounted(u"pixel"_s, u"Pixel 8"_s, DeviceKind::phone, true, 2, {.linkPending = true}),
                    mounted(u"laptop"_s, u"Writing laptop"_s, DeviceKind::desktop, true, 8,
                            {.editingScriptIds = {u"t1"_s}}),
                    mounted(u"guest"_s, u"Sam’s phone"_s, DeviceKind::phone, true, 0, {}, DeviceTier::screen,
                            false),
                    mounted(u"tv"_s, u"Living room TV"_s, DeviceKind::tv, true, 0, {}, DeviceTier::screen)},
        .selected = u"this-mac"_s,
        .onSelect = {},
        .onAddDevice = {},
        .deviceMenu = {},
        .deviceStatus = {},
        .sourceStates = {{.kind = ExternalSourceKind::files, .connected = true, .count = 3},
                         {.kind = ExternalSourceKind::notion, .connected = false},
                         {.kind = ExternalSourceKind::gdocs, .connected = false, .busy = true}},
        .onSelectSource = {},
        .onConnectSource = {},
        .onDropScript = [](const QString &, const ScriptDragData &) {},
        .onDropHere = {},
        .onDropMedia = {},
        .collections = {{.collection = {.id = u"c1"_s, .name = u"Morning show"_s, .colorValue = 0xFFFF9F0A},
                         .count = 4},
                        {.collection = {.id = u"c2"_s, .name = u"Interviews"_s}, .count = 3, .naming = true}},
        .onDropInCollection = [](const QString &, const ScriptDragData &) {},
        .onRenameCollection = {},
        .onDeleteCollection = {},
    };
}

// Keeps the window alive: the rail is a child of root and its pointer is good only as long as root
// is. Moving the struct leaves the widgets where they are.
struct Shown {
    std::unique_ptr<QWidget> root;
    SourcesRail *rail = nullptr;
};

// Theme and language go onto the root before the rail is built below it. The size is fixed so that
// the light and dark pictures can be laid side by side.
Shown show(bool dark)
{
    Shown shown;
    shown.root = std::make_unique<QWidget>();
    QWidget *root = shown.root.get();
    root->setWindowTitle(dark ? u"Sources rail (dark)"_s : u"Sources rail (light)"_s);
    DeskThemeScope::install(root, DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    shown.rail = new SourcesRail(sample(), root);
    layout->addWidget(shown.rail);
    root->resize(SourcesRail::railWidth, 1000);
    root->move(0, 0);
    root->show();
    return shown;
}

/// A text of this computer held over the iPad's row.
void hoverWithText(SourcesRail *rail, const QMimeData *mime)
{
    // Without that row the picture is simply taken with no hover in it.
    QWidget *row = rail->row(u"studio"_s);
    if (!row)
        return;
    const QPoint at(row->width() / 2, row->height() / 2);
    // Only the enter event is sent, with no leave or drop after it, so the row stays in its
    // hovered look for as long as the window is shown. The mime data remains the caller's.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &enter);
}

} // namespace

// With no folder, or an empty one, it shows the light rail and runs until closed. With a folder it
// saves both pictures and returns 1 if either could not be written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared ahead of the windows in both branches, so it outlives the rows that were sent a
    // pointer to it.
    const ScriptDragMime dragged(ScriptDragData{.script = Script({.id = u"s1"_s, .title = u"Opening"_s}),
                                                .sourceId = u"this-mac"_s});
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        const Shown shown = show(false);
        hoverWithText(shown.rail, &dragged);
        return app.exec();
    }
    // The result is not looked at here; a folder that cannot be made comes out as a failed save
    // below.
    QDir().mkpath(folder);
    int status = 0;
    // Each window is destroyed at the end of its pass, so the light one is gone before the dark
    // one appears at the same spot.
    for (const bool dark : {false, true}) {
        const Shown shown = show(dark);
        hoverWithText(shown.rail, &dragged);
        // Drawn, and past the rows' first height and the dots' first pulse.
        wait(700);
        // Takes the pixels from the screen, so the window has to be shown and painted by now.
        const QPixmap pixels = shown.root->screen()->grabWindow(shown.root->winId());
        // A failed save is remembered but does not stop the loop, so the other picture is still
        // tried.
        if (!pixels.save(folder + (dark ? u"/sources-rail-dark.png"_s : u"/sources-rail-light.png"_s)))
            status = 1;
    }
    return status;
}
