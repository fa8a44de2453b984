// The add-device sheet over a real hub that hosts on loopback, with a few
// devices nearby (two of them of the same name), light and dark: the main
// body, the PIN step, a screen request, a link request, the role step and
// an error notice, and the local network notice in doubt and denied. Shown for looking at by eye, or, given a folder, written
// there as add-device-<step>-light.png and -dark.png.
#include "add_device_card.h"
#include "add_device_testing.h"

#include "shot_page.h"

#include "kestrovale/connectivity/local_network_watch.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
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

struct Stage {
    QString name;
    /// Puts the sheet's state in the step; nothing for the main body.
    std::function<void(AddDeviceCardState::Data &, const l10n::AppLocalizations &)> stage;
    /// What the hub's local network watch says meanwhile.
    std::function<void(HubFixture &)> network;
};

const QString phone = u"phone-mira"_s;

QList<Stage> stages()
{
    return {
        {u"main"_s, {}},
        {u"pin"_s,
         [](AddDeviceCardState::Data &d, const l10n::AppLocalizations &) {
             d.phase = AddDevicePhase::pin;
             d.targetName = u"Mira's phone"_s;
             d.pinTarget = AddDevicePinTarget{.host = u"192.168.1.21"_s,
                                              .name = u"Mira's phone"_s,
                                              .port = 5050};
             d.pinText = u"48"_s;
         }},
        {u"role"_s,
         [](AddDeviceCardState::Data &d, const l10n::AppLocalizations &) {
             d.phase = AddDevicePhase::role;
             d.targetName = u"Mira's phone"_s;
         }},
        {u"joined"_s,
         [](AddDeviceCardState::Data &d, const l10n::AppLocalizations &) {
             d.phase = AddDevicePhase::joined;
             d.targetName = u"Studio laptop"_s;
         }},
        {u"consent"_s,
         [](AddDeviceCardState::Data &d, const l10n::AppLocalizations &) {
             d.phase = AddDevicePhase::consent;
             d.targetName = u"Studio laptop"_s;
         }},
        {u"error"_s,
         [](AddDeviceCardState::Data &d, const l10n::AppLocalizations &texts) {
             d.entryText = u"tv-4821"_s;
             d.entryError = texts.sessionScanNotACode();
             d.say(texts.sessionCallBusy(u"Mira's phone"_s));
         }},
        {u"network-doubt"_s,
         {},
         [](HubFixture &f) {
             // Hosting anew with nothing proving access for the doubt window.
             f.hub->localNetwork().hostingStarted();
             f.clock->advance(LocalNetworkWatch::doubtWindow + std::chrono::seconds(1));
         }},
        {u"network-denied"_s, {}, [](HubFixture &f) { f.hub->localNetwork().refused(); }},
    };
}

/// A hub that hosts on loopback and sees, besides its own advert, a phone
/// that stands by, a paired television, a linked tablet and two tablets
/// called "Kitchen tablet" (one standing by, one paired).
struct PreviewHub {
    HubFixture fixture;
    NearbyRegistry nearby{fixture.clock};

    PreviewHub()
    {
        fixture.settings.deviceRegistry = nearby.registry;
        fixture.settings.identity.name = u"Studio desk"_s;
        fixture.build();
        fixture.run(nearby.registry->start());
        fixture.bus.publish(NearbyRegistry::sessionOf(phone, u"Mira's phone"_s, u"192.168.1.21"_s));
        fixture.bus.publish(NearbyRegistry::sessionOf(u"tablet-kitchen-a"_s, u"Kitchen tablet"_s,
                                                      u"192.168.1.34"_s));
        fixture.run(fixture.settings.browser->start());
        fixture.stepUntil([this] { return fixture.settings.browser->hosts().size() >= 2; });
        fixture.knownDevices->remember(u"tv-lobby"_s, u"Lobby TV"_s);
        fixture.knownDevices->remember(u"c41d9e2b-kitchen"_s, u"Kitchen tablet"_s);
        nearby.list({ListedDevice{.id = u"tablet-studio"_s,
                                  .name = u"Studio tablet"_s,
                                  .kind = DeviceKind::tablet,
                                  .tier = DeviceTier::linked},
                     ListedDevice{.id = u"tv-lobby"_s, .name = u"Lobby TV"_s, .kind = DeviceKind::tv},
                     ListedDevice{.id = u"c41d9e2b-kitchen"_s,
                                  .name = u"Kitchen tablet"_s,
                                  .kind = DeviceKind::tablet}});
        // The advert stays pending, so nothing proves access to the network
        // and the watch can still come to doubt it.
        fixture.bus.setEstablishing(false);
        fixture.host();
        nearby.see({
            NearbyRegistry::at(phone, u"Mira's phone"_s, DeviceKind::phone, u"192.168.1.21"_s),
            NearbyRegistry::at(u"tablet-kitchen-a"_s, u"Kitchen tablet"_s, DeviceKind::tablet,
                               u"192.168.1.34"_s),
            NearbyRegistry::at(u"c41d9e2b-kitchen"_s, u"Kitchen tablet"_s, DeviceKind::tablet,
                               u"192.168.1.35"_s),
            NearbyRegistry::at(u"tv-lobby"_s, u"Lobby TV"_s, DeviceKind::tv, u"192.168.1.50"_s),
            NearbyRegistry::at(u"tablet-studio"_s, u"Studio tablet"_s, DeviceKind::tablet, u"192.168.1.60"_s),
        });
        fixture.stepUntil([this] { return fixture.hub->addableNearby().size() >= 4; });
    }
};

std::unique_ptr<QWidget> page(bool dark)
{
    return kestrovale::testing::shotPage(
        {.title = u"Add a device"_s, .heading = u"Devices"_s, .lines = {}, .size = {1000, 700}}, dark);
}

QCoro::Task<void> sheet(QWidget *over, ConnectivityHub &hub, bool &done)
{
    const auto showing = showAddDeviceSheet(over, std::nullopt, hub);
    co_await showing;
    done = true;
}

void stage(QWidget *root, const Stage &step)
{
    if (!step.stage)
        return;
    auto *card = root->findChild<AddDeviceCard *>();
    if (!card)
        return;
    AddDeviceCardState::Data &data = AddDeviceCardTesting::data(card->state());
    step.stage(data, l10n::l10n(root));
    data.notify();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    PreviewHub hub;
    const QList<Stage> steps = stages();
    if (folder.isEmpty())
        return kestrovale::testing::showCard(app, page(false), [&](QWidget *over, bool &done) {
            return sheet(over, *hub.fixture.hub, done);
        });

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &step : steps) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/add-device-"_s + step.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            const bool saved = kestrovale::testing::shootCard(
                app, page(dark), file,
                [&](QWidget *over, bool &done) {
                    QTimer::singleShot(300, &app, [&, over] {
                        stage(over, step);
                        if (step.network)
                            step.network(hub.fixture);
                    });
                    return sheet(over, *hub.fixture.hub, done);
                },
                // Past the card's 220 ms entrance and the step's first frame.
                1400);
            if (!saved)
                status = 1;
        }
    }
    return status;
}
