#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// A secondary window's calls about itself on "kestrovale/windowhost"; the
/// host serves the window whose engine calls.
class WindowHostChannel
{
public:
    static constexpr QStringView channelName = u"kestrovale/windowhost";
    using Endpoint = std::shared_ptr<ChannelEndpoint>;

    /// Closes the calling window; never fails (a host that cannot close it
    /// leaves it open).
    static QCoro::Task<void> closeSelf(Endpoint endpoint);
    /// Every failure, a missing handler included, comes back, so that the
    /// full-screen switch can revert.
    static QCoro::Task<Result<void, MethodResult>> setFullScreen(Endpoint endpoint, bool on);
};

} // namespace kestrovale
