#include "window_channels.h"

#include "kestrovale/engine/method_channel.h"
#include "kestrovale/host/host_displays.h"
#include "kestrovale/host/strip_geometry.h"
#include "kestrovale/host/window_geometry.h"
#include "kestrovale/host/windows_channel_host.h"
#include "channel_arguments.h"
#include "secondary_window.h"

#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

const QString windowHostChannel = u"kestrovale/windowhost"_s;
const QString overlayChannel = u"kestrovale/overlay"_s;

SecondaryWindow *openWindow(const std::weak_ptr<bool> &hostAlive, WindowsChannelHost *host, const QString &id)
{
    if (hostAlive.expired())
        return nullptr;
    return static_cast<SecondaryWindow *>(host->windowOf(id));
}

MethodResult serveWindowHost(const std::weak_ptr<bool> &hostAlive, WindowsChannelHost *host,
                             const QString &id, const MethodCall &call)
{
    if (call.method == u"close") {
        // Only the main engine closes a window: it is asked, and decides.
        if (!hostAlive.expired())
            host->requestClose(id);
        return MethodResult::ok(true);
    }
    SecondaryWindow *window = openWindow(hostAlive, host, id);
    if (!window)
        return MethodResult::ok();
    if (call.method == u"setFullScreen") {
        window->setFullScreen(call.arguments[u"on"].asBool().value_or(false));
        return MethodResult::ok(window->isFullScreenByHost());
    }
    if (call.method == u"isFullScreen")
        return MethodResult::ok(window->isFullScreenByHost());
    return MethodResult::missing();
}

/// The strip's window flags go to the window system through its QWindow:
/// `QWidget::setWindowFlags` would hide the window to apply them. The
/// widget is told too, so that it does not undo them later.
void setFlag(SecondaryWindow *window, Qt::WindowType flag, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(flag, on);
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(flag, on);
}

void placeOuter(SecondaryWindow *window, const QRect &outer, double scale)
{
    // Qt places a window by its frame and sizes it by its client area.
    const QRect logical = logicalRect(outer, scale).toRect();
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->move(logical.topLeft());
    window->resize(logical.size() - frame);
}

Value stripPlacement(SecondaryWindow *window)
{
    const std::optional<HostDisplay> display = displayOfScreen(screenNearest(window));
    if (!display)
        return {};
    const QRect outer = physicalRect(QRectF(window->frameGeometry()), display->scale);
    const StripRectangle place = stripRectangleOn(outer, display->rectangle, display->scale);
    return Value::map({{u"display"_s, display->id},
                       {u"x"_s, place.x},
                       {u"y"_s, place.y},
                       {u"width"_s, place.width},
                       {u"height"_s, place.height}});
}

void setStripPlacement(SecondaryWindow *window, const Value &arguments)
{
    const auto displayId = arguments[u"display"].asText();
    const auto x = numberArgument(arguments, u"x");
    const auto y = numberArgument(arguments, u"y");
    const auto width = numberArgument(arguments, u"width");
    const auto height = numberArgument(arguments, u"height");
    if (!displayId || !x || !y || !width || !height)
        return;
    const std::optional<HostDisplay> display = displayWithId(*displayId);
    if (!display)
        return;
    const QRect outer = placeStrip({.x = *x, .y = *y, .width = *width, .height = *height}, display->rectangle,
                                   display->workArea, display->scale);
    if (display->screen)
        window->setScreen(display->screen);
    // Twice: the first move may take the window to a display of another
    // scale, which changes the frame the second one accounts for.
    placeOuter(window, outer, display->scale);
    placeOuter(window, outer, display->scale);
}

QCoro::Task<MethodResult> serveOverlay(std::weak_ptr<bool> hostAlive, WindowsChannelHost *host, QString id,
                                       MethodCall call)
{
    SecondaryWindow *window = openWindow(hostAlive, host, id);
    // A call that names another window is not this window's to answer.
    const auto named = call.arguments[u"id"].asText();
    if (!window || (named && *named != id))
        co_return MethodResult::ok();
    window->winId();
    const Value &arguments = call.arguments;
    const QString &method = call.method;

    if (method == u"enterOverlayMode") {
        // Layered becomes the window's alpha channel (it is ARGB from its
        // start), a tool window stays off the task bar, on top above others.
        setFlag(window, Qt::Tool, true);
        setFlag(window, Qt::WindowStaysOnTopHint, true);
        window->setMinimumInForce(kMinimumStripSize);
        window->raise();
        co_return MethodResult::ok(true);
    }
    if (method == u"exitOverlayMode") {
        setFlag(window, Qt::WindowTransparentForInput, false);
        co_return MethodResult::ok(true);
    }
    if (method == u"setOpacity") {
        const double opacity = std::clamp(numberArgument(arguments, u"opacity").value_or(1.0), 0.2, 1.0);
        window->setOverlayAlpha(int(opacity * 255), false);
        co_return MethodResult::ok(true);
    }
    if (method == u"setGroundKey") {
        // X11 has no colour key: the strip paints its key pixels fully
        // transparent on its ARGB window, so only the flag is kept.
        window->setOverlayAlpha(255, arguments[u"enabled"].asBool().value_or(false));
        co_return MethodResult::ok(true);
    }
    if (method == u"setClickThrough") {
        setFlag(window, Qt::WindowTransparentForInput, arguments[u"enabled"].asBool().value_or(false));
        co_return MethodResult::ok(true);
    }
    if (method == u"setInteractiveRegions")
        co_return MethodResult::ok(true);
    if (method == u"setAlwaysOnTop") {
        const bool onTop = arguments[u"enabled"].asBool().value_or(false);
        setFlag(window, Qt::WindowStaysOnTopHint, onTop);
        if (onTop)
            window->raise();
        co_return MethodResult::ok(true);
    }
    if (method == u"beginDragMove") {
        // The reply waits for the button's release; a host destroyed during
        // the move is touched no more, and the window's engine is gone.
        if (!host->beginDragMove(id))
            co_return MethodResult::missing();
        co_return MethodResult::ok(true);
    }
    if (method == u"resizeOverlayBy") {
        const double scale = window->devicePixelRatioF();
        const QRect outer = physicalRect(QRectF(window->frameGeometry()), scale);
        const QSize size = resizedStrip(outer.size(), numberArgument(arguments, u"dx").value_or(0),
                                        numberArgument(arguments, u"dy").value_or(0), scale);
        placeOuter(window, QRect(outer.topLeft(), size), scale);
        co_return MethodResult::ok(true);
    }
    if (method == u"getStripPlacement")
        co_return MethodResult::ok(stripPlacement(window));
    if (method == u"setStripPlacement") {
        setStripPlacement(window, arguments);
        co_return MethodResult::ok(true);
    }
    co_return MethodResult::missing();
}

} // namespace

void installWindowChannels(WindowsChannelHost &host, std::weak_ptr<bool> hostAlive, const QString &id,
                           const std::shared_ptr<ChannelEndpoint> &windowEnd)
{
    WindowsChannelHost *owner = &host;
    MethodChannel(windowEnd, windowHostChannel)
        .setMethodCallHandler([hostAlive, owner, id](MethodCall call) -> QCoro::Task<MethodResult> {
            co_return serveWindowHost(hostAlive, owner, id, call);
        });
    // The handler hands everything to the task by value: the move loop of
    // `beginDragMove` may outlive the handler's registration.
    MethodChannel(windowEnd, overlayChannel).setMethodCallHandler([hostAlive, owner, id](MethodCall call) {
        return serveOverlay(hostAlive, owner, id, std::move(call));
    });
}

void removeWindowChannels(const std::shared_ptr<ChannelEndpoint> &windowEnd)
{
    MethodChannel(windowEnd, overlayChannel).setMethodCallHandler({});
    MethodChannel(windowEnd, windowHostChannel).setMethodCallHandler({});
}

} // namespace kestrovale::host
