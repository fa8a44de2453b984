#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/display_list.h"
#include "kestrovale/engine/error_hooks.h"
#include "kestrovale/engine/mdns_discovery.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/engine/window_to_front.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace kestrovale {

/// The version of the channel surface the app and the host agree on: the
/// host refuses to start an app library of another version.
inline constexpr int kHostApiVersion = 2;

/// The host's plug-in libraries an engine may use; each is null when the
/// host has none (secondary windows get none at all), and the app then
/// does without. The desktop host serves the main engine, in its order of
/// registration: mDNS advertising and browsing, a file drop target, a
/// sign-in web view, file dialogs, secure storage, the media player's
/// libraries, video output, audio capture, the display list, crash
/// reporting, the platform's speech recogniser, the URL launcher, window
/// management and bringing the window to the front; those without a
/// member here are not built yet.
struct HostPlugins {
    /// Announces and finds the system's services on the local network.
    MdnsDiscovery *mdns = nullptr;
    DisplayList *displayList = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    /// Window management of the main window: bounds, show, full screen, ...
    WindowManagement *windowManager = nullptr;
    WindowToFront *windowToFront = nullptr;
};

/// What the host starts an engine with.
struct EngineInit {
    /// The entry point's arguments, without the program path.
    QStringList arguments;
    /// This engine's end of the host channel.
    std::shared_ptr<ChannelEndpoint> endpoint;
    HostPlugins plugins;
    /// The engine's top-level widget, created hidden by the host; the app
    /// shows it once its first frame is ready.
    QWidget *window = nullptr;
    /// The one preference file of the process, shared by every engine.
    std::shared_ptr<PreferenceBackend> preferences;
    /// The process's toolkit error slot; the main engine only (null for
    /// secondary engines and where the host has none).
    ToolkitErrorHook *errorHook = nullptr;
};

} // namespace kestrovale
