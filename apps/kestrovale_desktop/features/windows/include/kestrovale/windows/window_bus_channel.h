#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

/// The name of a window's bus: "kestrovale/windowbus/" + its id. The host
/// relays its byte frames between the main engine and the window, in both
/// directions, and answers each at once with an empty reply.
QString windowBusChannel(const QString &windowId);

/// A window's bus carrying session messages, one per frame as the codec's
/// JSON in UTF-8. Frames that are not session messages (a lost-leader
/// note, for one) are dropped; once closed it sends nothing and has no
/// receiver.
class WindowBusChannel final
{
public:
    using OnFrame = std::function<void(const SessionMessage &message)>;

    WindowBusChannel(std::shared_ptr<ChannelEndpoint> endpoint, QString windowId);
    ~WindowBusChannel();
    WindowBusChannel(const WindowBusChannel &) = delete;
    WindowBusChannel &operator=(const WindowBusChannel &) = delete;

    const QString &name() const { return m_name; }
    bool isClosed() const { return m_closed; }

    /// Does not wait for the other end.
    void send(const SessionMessage &message);
    /// Replaces the receiver; an empty one removes it.
    void setOnFrame(OnFrame onFrame);
    /// Removes the receiver; sends do nothing from now on.
    void close();

private:
    std::shared_ptr<ChannelEndpoint> m_endpoint;
    QString m_name;
    bool m_closed = false;
};

} // namespace kestrovale
