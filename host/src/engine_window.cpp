#include "kestrovale/host/engine_window.h"

#include "kestrovale/host/avahi_mdns_discovery.h"
#include "kestrovale/host/color_scheme.h"
#include "kestrovale/host/device_channel_host.h"
#include "kestrovale/host/host_displays.h"
#include "kestrovale/host/hotkey_host.h"
#include "kestrovale/host/media_files_host.h"
#include "kestrovale/host/main_window_plugins.h"
#include "kestrovale/host/sign_in_callback_host.h"

#include <QCloseEvent>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

struct EngineWindow::Private {
    EngineWindowSettings settings;
    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> engineEnd;
    std::unique_ptr<AvahiMdnsDiscovery> mdns;
    std::unique_ptr<HostDisplayList> displayList;
    std::unique_ptr<HostUrlLauncher> urlLauncher;
    std::unique_ptr<MainWindowManagement> windowManager;
    std::unique_ptr<HostWindowToFront> windowToFront;
    HostPlugins plugins;
    std::unique_ptr<QObject> engine;
    std::unique_ptr<HotkeyHost> hotkeyHost;
    std::unique_ptr<MediaFilesHost> mediaFilesHost;
    std::unique_ptr<WindowsChannelHost> windowsHost;
    std::unique_ptr<DeviceChannelHost> deviceHost;
    std::unique_ptr<SignInCallbackHost> signInHost;
    DesktopColorScheme *colorScheme = nullptr;
    bool ended = false;
};

EngineWindow::EngineWindow(EngineWindowSettings settings) : d(std::make_unique<Private>())
{
    d->settings = std::move(settings);
    setWindowTitle(u"Kestrovale"_s);
    // Hidden until the app shows it; placed by its frame as the window
    // system does.
    move(10, 10);
    resize(1280, 820);
    d->colorScheme = new DesktopColorScheme(this);
    connect(d->colorScheme, &DesktopColorScheme::changed, this, &EngineWindow::applyColorScheme);
    applyColorScheme();
}

EngineWindow::~EngineWindow()
{
    tearDown();
}

bool EngineWindow::start()
{
    std::tie(d->hostEnd, d->engineEnd) = ChannelEndpoint::makePair();
    // The plug-ins of the main engine, in their order of registration;
    // those not built here stay null and their calls answer missing.
    d->mdns = std::make_unique<AvahiMdnsDiscovery>();
    d->displayList = std::make_unique<HostDisplayList>(this);
    d->urlLauncher = std::make_unique<HostUrlLauncher>();
    d->windowManager = std::make_unique<MainWindowManagement>(this);
    d->windowToFront = std::make_unique<HostWindowToFront>(this);
    d->plugins = HostPlugins{.mdns = d->mdns.get(),
                             .displayList = d->displayList.get(),
                             .urlLauncher = d->urlLauncher.get(),
                             .windowManager = d->windowManager.get(),
                             .windowToFront = d->windowToFront.get()};

    const EngineInit init{.arguments = d->settings.arguments,
                          .endpoint = d->engineEnd,
                          .plugins = d->plugins,
                          .window = this,
                          .preferences = d->settings.preferences,
                          .errorHook = d->settings.errorHook};
    d->engine = d->settings.startMain ? d->settings.startMain(init) : nullptr;
    if (!d->engine) {
        tearDown();
        return false;
    }
    // The channel hosts this program serves, in this order: hot keys,
    // media files, windows, device, sign-in callbacks.
    d->hotkeyHost = std::make_unique<HotkeyHost>(d->hostEnd);
    d->mediaFilesHost = std::make_unique<MediaFilesHost>(d->hostEnd, this);
    d->windowsHost = std::make_unique<WindowsChannelHost>(
        d->hostEnd, this,
        WindowsChannelHostSettings{.startEngine = d->settings.startWindow,
                                   .preferences = d->settings.preferences});
    d->deviceHost = std::make_unique<DeviceChannelHost>(d->hostEnd);
    if (d->settings.callbackDoor)
        d->signInHost = std::make_unique<SignInCallbackHost>(d->hostEnd, *d->settings.callbackDoor);
    return true;
}

WindowsChannelHost *EngineWindow::windowsHost() const
{
    return d->windowsHost.get();
}

const HostPlugins &EngineWindow::plugins() const
{
    return d->plugins;
}

const std::shared_ptr<ChannelEndpoint> &EngineWindow::hostEnd() const
{
    return d->hostEnd;
}

void EngineWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The close may come from inside the main engine (its own close
    // button): the engine ends on the next turn, not under its own feet.
    QMetaObject::invokeMethod(
        this,
        [this] {
            tearDown();
            Q_EMIT ended();
        },
        Qt::QueuedConnection);
}

void EngineWindow::tearDown()
{
    if (d->ended)
        return;
    d->ended = true;
    // The channel hosts first (sign-in callbacks, device, hot keys, media files, then the
    // secondary windows with their engines) while the main engine still
    // runs; then the main engine; then the plug-ins it used.
    d->signInHost.reset();
    d->deviceHost.reset();
    d->hotkeyHost.reset();
    d->mediaFilesHost.reset();
    d->windowsHost.reset();
    d->engine.reset();
    d->plugins = {};
    d->windowToFront.reset();
    d->windowManager.reset();
    d->urlLauncher.reset();
    d->displayList.reset();
    d->mdns.reset();
    d->engineEnd.reset();
}

void EngineWindow::applyColorScheme()
{
    // The ground the app paints on, until its first frame is there.
    const bool dark = d->colorScheme->current() == ColorScheme::dark;
    QPalette ground = palette();
    ground.setColor(QPalette::Window, dark ? QColor(0x1c, 0x1c, 0x1e) : QColor(0xf2, 0xf2, 0xf7));
    setPalette(ground);
    setAutoFillBackground(true);
    applyFrameTheme(this, d->colorScheme->current());
}

bool EngineWindow::event(QEvent *event)
{
    // The frame follows the user's light or dark choice from the moment
    // the window system has the window.
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
        applyFrameTheme(this, d->colorScheme->current());
    return QWidget::event(event);
}

} // namespace kestrovale::host
