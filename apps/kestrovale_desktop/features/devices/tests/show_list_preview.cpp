// The show list over a model of fake devices, light and dark: idle with a
// script to show, while a show starts (also in a window too short for its
// rows, where they scroll and the busy button stays below them), and live
// with rows in every status a show gives. Shown for looking at by eye, or,
// given a folder, written there as
// show-list-idle|starting|starting-short|live-light.png and -dark.png.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/show_list.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

enum class Stage { idle, starting, startingShort, live };

const QString phone = u"phone-mira"_s;
const QString tablet = u"tablet-studio"_s;
const QString tv = u"tv-lobby"_s;
const QString laptop = u"laptop-travel"_s;
const QString kitchen = u"tablet-kitchen"_s;
const QString rehearsal = u"phone-rehearsal"_s;
const QString display = u"this-computer:display:2"_s;
const QString window = u"this-computer:window"_s;

/// A linked phone and tablet, a TV used as a screen, a laptop last seen two
/// hours ago, a second display and the separate window; in a live show also
/// a device coming back, one that said goodbye and a window that failed.
void fill(ShowModelFixture &fixture, Stage stage)
{
    fixture.settings.shell.relativeTime = [](qint64) { return u"2 hours ago"_s; };
    fixture.hub.addPaired(phone, u"Mira's phone"_s, DeviceKind::phone, true);
    fixture.hub.addPaired(tablet, u"Studio tablet"_s, DeviceKind::tablet, true);
    fixture.hub.addPaired(laptop, u"Travel laptop"_s, DeviceKind::desktop, true, 1'700'000'000'000);
    fixture.hub.addPaired(tv, u"Lobby TV"_s, DeviceKind::tv, false);
    fixture.hub.hosting = true;
    fixture.hub.addMember(phone, SessionRole::display, u"Mira's phone"_s);
    fixture.hub.addMember(tablet, SessionRole::controller, u"Studio tablet"_s);
    fixture.hub.addMember(tv, SessionRole::display, u"Lobby TV"_s);
    fixture.screens.screenList = {
        ShowScreen{.id = display, .name = u"DELL U2720Q"_s, .displayId = u"2"_s, .present = true},
        ShowScreen{.id = window, .name = u"Separate window"_s, .present = true},
    };
    fixture.ticks->set(phone, true);
    fixture.ticks->set(tv, true);
    fixture.ticks->set(display, true);
    if (stage != Stage::live)
        return;
    fixture.hub.addPaired(kitchen, u"Kitchen tablet"_s, DeviceKind::tablet, true);
    fixture.hub.addPaired(rehearsal, u"Rehearsal phone"_s, DeviceKind::phone, false);
    fixture.hub.reconnecting.insert(kitchen);
    fixture.hub.goodbyes.insert(rehearsal);
    for (const QString &id : {laptop, kitchen, rehearsal, window})
        fixture.ticks->set(id, true);
    auto read = fixture.prompter.startRead(ShowModelFixture::script(u"keynote"_s));
    read->targets = {phone, tv};
    fixture.screens.shownRead = read->readId();
    fixture.screens.wanted = {display, window};
    fixture.screens.states = {{display, ShowScreenState::showing}, {window, ShowScreenState::failed}};
}

std::unique_ptr<QWidget> page(bool dark, int height)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Show list (dark)"_s : u"Show list (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(440, height);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 12, 0, 0);
    return root;
}

/// Lets the list build itself again and draw.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool grab(QWidget *root, const QString &file)
{
    return root->screen()->grabWindow(root->winId()).save(file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    int status = 0;
    const std::pair<Stage, QString> stages[] = {{Stage::idle, u"idle"_s},
                                                {Stage::starting, u"starting"_s},
                                                {Stage::startingShort, u"starting-short"_s},
                                                {Stage::live, u"live"_s}};
    for (const auto &[stage, name] : stages) {
        for (const bool dark : {false, true}) {
            ShowModelFixture fixture;
            fill(fixture, stage);
            DesktopShowModel &model = fixture.build();
            model.present(ShowModelFixture::script(u"keynote"_s));
            auto root = page(dark, stage == Stage::startingShort ? 420 : 860);
            auto *list = new ShowList(true, &model, DesktopDevicesStrings(l10n::l10n(root.get())),
                                      u"Displays"_s, root.get());
            root->layout()->addWidget(list);
            root->move(0, 0);
            root->show();
            root->activateWindow();
            settle(600);
            const QString file = folder + u"/show-list-"_s + name + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (folder.isEmpty()) {
                // By eye: the window stays until it is closed.
                app.exec();
                continue;
            }
            if (stage == Stage::idle || stage == Stage::live) {
                if (!grab(root.get(), file))
                    status = 1;
                continue;
            }
            // The launch is where a start waits; the picture is taken there.
            bool taken = false;
            fixture.prompter.onLaunch = [&](const FakeShowPrompter::Launch &) {
                settle(400);
                taken = grab(root.get(), file);
            };
            detach(model.start(), u"the preview's start"_s);
            settle(200);
            if (!taken)
                status = 1;
        }
    }
    return status;
}
