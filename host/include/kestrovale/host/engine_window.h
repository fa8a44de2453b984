#pragma once

#include "kestrovale/engine/engine_init.h"
#include "kestrovale/host/windows_channel_host.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {
class CallbackAddressDoor;
}

namespace kestrovale::host {

class DesktopColorScheme;

struct EngineWindowSettings {
    /// The main engine's arguments: the program's, without its path.
    QStringList arguments;
    /// Start the main engine and a secondary window's engine; null when
    /// they could not.
    std::function<std::unique_ptr<QObject>(const EngineInit &init)> startMain;
    std::function<std::unique_ptr<QObject>(const EngineInit &init)> startWindow;
    std::shared_ptr<PreferenceBackend> preferences;
    /// Handed to the main engine; null without one.
    ToolkitErrorHook *errorHook = nullptr;
    /// The door of callback addresses from later starts, carried to the
    /// app on "kestrovale/sign_in"; none without one. Outlives the window.
    CallbackAddressDoor *callbackDoor = nullptr;
};

/// The main window: a hidden top-level widget of 1280 by 820 logical pixels
/// at (10, 10) with the main engine inside, the host's plug-ins and its
/// channel hosts. Only the app shows it. Closing it closes every secondary
/// window, ends the engines and ends the program.
class EngineWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit EngineWindow(EngineWindowSettings settings);
    ~EngineWindow() override;

    /// Starts the main engine and installs the plug-ins and hosts; false
    /// when the engine could not be made.
    bool start();

    WindowsChannelHost *windowsHost() const;
    const HostPlugins &plugins() const;
    /// The host's end of the main engine's channel.
    const std::shared_ptr<ChannelEndpoint> &hostEnd() const;

Q_SIGNALS:
    /// The window closed and, on the next turn of the event loop,
    /// everything in it ended.
    void ended();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyColorScheme();
    void tearDown();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale::host
