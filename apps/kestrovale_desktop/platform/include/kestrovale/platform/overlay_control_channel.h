#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/value.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Short commands from the main engine to one strip window on
/// "kestrovale/overlayctl/" + the window's id, relayed by the host: the main
/// engine only sends ("reloadBindings", "adjust", "clickThrough",
/// "collapse", "place", "reloadLook"), the strip only listens. A command to
/// a window that is gone or does not listen is dropped.
class OverlayControlChannel
{
public:
    using Endpoint = std::shared_ptr<ChannelEndpoint>;
    using OnControl = std::function<void(const QString &method)>;
    using OnCall = std::function<void(const QString &method, const Value &arguments)>;

    static QString channelName(const QString &windowId);

    /// Ends once the host took the command; every outcome, a missing
    /// window included, is dropped silently.
    static QCoro::Task<void> send(Endpoint endpoint, QString windowId, QString method,
                                  std::optional<Value> arguments = std::nullopt);

    /// The strip's handler: a call whose arguments are a map goes to
    /// `onCall` when given, every other call to `onControl` with the method
    /// alone. An empty `onControl` removes the handler. Calls answer null.
    static void listen(const Endpoint &endpoint, const QString &windowId, OnControl onControl,
                       OnCall onCall = {});

    /// The arguments of "reloadLook": "look" and "overlay", each only when given.
    static Value lookArgs(std::optional<Value> look = std::nullopt,
                          std::optional<bool> overlay = std::nullopt);
};

} // namespace kestrovale
