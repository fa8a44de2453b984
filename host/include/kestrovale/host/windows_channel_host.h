#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/engine_init.h"
#include "kestrovale/engine/method_channel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale::host {

struct WindowsChannelHostSettings {
    /// Starts the engine of a secondary window in the window of `init`;
    /// null when it could not.
    std::function<std::unique_ptr<QObject>(const EngineInit &init)> startEngine;
    /// Handed to every secondary engine.
    std::shared_ptr<PreferenceBackend> preferences;
};

/// The owner of every secondary window: serves "kestrovale/windows" on the
/// main engine's channel (open, close, list the displays, report a place,
/// make ordinary), starts one engine per window, relays the per-window byte
/// channels between the engines and tells the main engine when a window
/// asks to close and when the displays may have changed. A window never
/// closes itself: its close button asks the main engine, which answers with
/// `closeWindow`; a close that comes while the window is moving or resizing
/// waits for the end of it.
class WindowsChannelHost final : public QObject
{
    Q_OBJECT

public:
    /// `mainEnd` is the host's end of the main engine's channel.
    WindowsChannelHost(std::shared_ptr<ChannelEndpoint> mainEnd, QWidget *mainWindow,
                       WindowsChannelHostSettings settings);
    /// Closes every secondary window at once and ends their engines.
    ~WindowsChannelHost() override;

    static inline const QString channelName = QStringLiteral("kestrovale/windows");

    /// Closes one window; unless forced, a window that is moving or
    /// resizing keeps its close pending until that ends.
    void closeSecondaryWindow(const QString &id, bool force);
    /// The pending closes of windows no longer busy.
    void runDeferredCloses();
    /// Sends `onDisplaysChanged` and notes the main window's screen.
    void notifyDisplaysChanged();
    /// Sends `onDisplaysChanged` when the main window is on another screen
    /// than last noted (always the first time).
    void notifyIfMainMonitorChanged();
    /// Sends `onCloseRequested` {"id"}; the window stays open.
    void requestClose(const QString &id);
    /// Lets the window system move the window while the mouse button is
    /// held, and returns when it is let go; closes asked meanwhile wait.
    /// False when the host was destroyed during the move.
    bool beginDragMove(const QString &id);

    QStringList windowIds() const;
    QWidget *windowOf(const QString &id) const;
    bool isClosePending(const QString &id) const;

    struct Private;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale::host
