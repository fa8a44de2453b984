#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/window_management.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace kestrovale {

/// The version of the channel surface the app and the host agree on: the
/// host refuses to start an app library of another version.
inline constexpr int kHostApiVersion = 1;

/// The host's plug-in libraries an engine may use; each is null when the
/// host has none (secondary windows get none at all).
struct HostPlugins {
    /// Window management of the main window: bounds, show, full screen, ...
    WindowManagement *windowManager = nullptr;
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
};

} // namespace kestrovale
