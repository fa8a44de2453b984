// The devices section over a hub that lists a paired tablet away, a phone
// online and this computer, light and dark, and the make-new-device
// question; written into the folder given as the one argument as
// settings-devices-<shot>-light.png and -dark.png.
#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/identity_fakes.h"
#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/make_new_device_button.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

/// A hub with two devices besides this computer, the phone online.
class ShotHub final : public testing::IdleHub
{
public:
    // Filled in after construction, because this computer's own entry needs the id that the
    // identity store yields only once it has loaded.
    QList<KnownDevice> devices;
    QList<KnownDevice> knownDevices() const override { return devices; }
    // The id repeats that of the phone in `devices`, which ties the two lists together. The tablet
    // has no source here, so nothing reports it online.
    QList<MountedSource> sources() const override
    {
        return {MountedSource{.deviceId = u"phone-1"_s, .name = u"Ana’s phone"_s, .online = true}};
    }
};

// Runs a nested event loop for the given time, so timers, animations and queued work go on while
// the caller waits. A plain sleep would freeze them.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Both events are delivered directly and handled before this returns. A null target is skipped, so
// a missing button leaves the shot without its question instead of crashing.
void click(QWidget *target)
{
    if (!target)
        return;
    const QPointF at = QRectF(target->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The last button argument is the state after the event: the left button is held during the
    // press and nothing is held after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Builds a whole app around one window, so no setting or dialog carries over from one shot to the
// next. Returns false if the identity does not load or the image cannot be written.
bool take(const QString &folder, const QString &name, bool confirm, bool dark)
{
    // Declared first and so destroyed last: the folder outlives the preference stores that keep
    // their files in it.
    QTemporaryDir data;
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = data.filePath(u"preferences.json"_s)}));
    const auto state = std::make_shared<DesktopAppState>(preferences);
    state->setDark(dark);

    // Stands before the engine, which holds a pointer to it and is destroyed first.
    QWidget root;
    root.setWindowTitle(u"Settings"_s);
    root.setAutoFillBackground(true);
    DeskThemeScope::install(&root, state->colors());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.setGeometry(0, 0, 1280, 800);
    root.show();
    testing::FakeHost host;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = data.filePath(u"engine.json"_s)}));

    const auto identity = std::make_shared<DeviceIdentityStore>(
        std::make_shared<testing::MemoryIdentityKeyStore>());
    const auto loaded = testing::resultOf(identity->load(u"Studio PC"_s, {}));
    if (!loaded)
        return false;
    const auto known = std::make_shared<SecureKnownDevicesStore>(
        std::make_shared<testing::MemorySecretStore>(), [](const QString &) { return false; });
    testing::resultOf(known->load());
    const auto hub = std::make_shared<ShotHub>();
    hub->devices = {
        KnownDevice{.id = loaded->id, .name = u"Studio PC"_s, .kind = DeviceKind::desktop},
        KnownDevice{.id = u"phone-1"_s, .name = u"Ana’s phone"_s, .kind = DeviceKind::phone},
        KnownDevice{.id = u"tablet-1"_s,
                    .name = u"Stage tablet"_s,
                    .kind = DeviceKind::tablet,
                    .paired = true},
    };
    // The services are in place before the presenter opens the devices section. The hub is added
    // under its interface type, not as ShotHub.
    engine.services().add(identity);
    engine.services().add(known);
    engine.services().addAs<DesktopConnectivity>(hub);

    SettingsWindowPresenter presenter(state,
                                      SettingsWindowInputs{.deviceName = [] { return u"Studio PC"_s; }});
    presenter.open(&root, SettingsSection::devices);
    // The window needs time to build and lay itself out before the button can be found and its
    // centre clicked.
    settle(400);
    if (confirm)
        if (SettingsWindow *window = presenter.window())
            click(window->findChild<DeskButton *>(MakeNewDeviceButton::buttonKey.toString()));
    // Past the entrances, and drawn.
    settle(900);
    // Window id 0 grabs the whole screen, so the picture has the size of the screen and not the
    // 1280 by 800 of the root.
    const QPixmap pixels = root.screen()->grabWindow(0);
    const bool saved = pixels.save(folder + u"/settings-devices-"_s + name
                                   + (dark ? u"-dark.png"_s : u"-light.png"_s));
    // Direct children only, since each deletes its own descendants; a recursive list would hold
    // pointers already freed. The window goes while the presenter, hub and engine still exist.
    qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    settle(300);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);
    int status = 0;
    // Four images in all. A failed one sets the exit status to 1 but does not stop the others.
    for (const bool dark : {false, true}) {
        if (!take(folder, u"panel"_s, false, dark))
            status = 1;
        if (!take(folder, u"new-device"_s, true, dark))
            status = 1;
    }
    return status;
}
