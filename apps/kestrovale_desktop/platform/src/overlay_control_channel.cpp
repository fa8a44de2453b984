#include "kestrovale/platform/overlay_control_channel.h"

#include "kestrovale/engine/method_channel.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString OverlayControlChannel::channelName(const QString &windowId)
{
    return u"kestrovale/overlayctl/"_s + windowId;
}

QCoro::Task<void> OverlayControlChannel::send(Endpoint endpoint, QString windowId, QString method,
                                              std::optional<Value> arguments)
{
    const MethodChannel channel(std::move(endpoint), channelName(windowId));
    const auto calling = channel.invoke(std::move(method), arguments.value_or(Value()));
    // A strip that is gone, does not listen or cannot take the command
    // changes nothing for the main window.
    const MethodResult ignored = co_await calling;
    Q_UNUSED(ignored);
}

void OverlayControlChannel::listen(const Endpoint &endpoint, const QString &windowId, OnControl onControl,
                                   OnCall onCall)
{
    const MethodChannel channel(endpoint, channelName(windowId));
    if (!onControl) {
        channel.setMethodCallHandler({});
        return;
    }
    channel.setMethodCallHandler([onControl = std::move(onControl),
                                  onCall = std::move(onCall)](MethodCall call) -> QCoro::Task<MethodResult> {
        if (onCall && call.arguments.isMap())
            onCall(call.method, call.arguments);
        else
            onControl(call.method);
        co_return MethodResult::ok();
    });
}

Value OverlayControlChannel::lookArgs(std::optional<Value> look, std::optional<bool> overlay)
{
    ValueMap arguments;
    if (look)
        arguments.append({u"look"_s, std::move(*look)});
    if (overlay)
        arguments.append({u"overlay"_s, Value(*overlay)});
    return Value(std::move(arguments));
}

} // namespace kestrovale
